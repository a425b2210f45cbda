#include "pools/yome_shots.h"

#include <initializer_list>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "common/geometry.h"
#include "common/numbers.h"
#include "common/pool.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/particle_styles.h"
#include "pools/shots.h"
#include "world/assets.h"
#include "world/menu.h"

namespace {

constexpr float kSpeed = 9.0f;
constexpr int32_t kLife = 50;
constexpr int32_t kSheetRow = 256;  // the shot's row in item.png
constexpr int32_t kPictureSize = 64;
constexpr float kSpawnLift = 32.0f;

// The spread of the super: vy = 8.9 - GetRand(180) * 0.1, curving back toward level flight.
constexpr float kSpreadTop = 8.9f;
constexpr int kSpreadDraw = 180;
constexpr float kSpreadCurve = 0.2f;

constexpr float kAnimStep = 0.6f;
constexpr int32_t kAnimFrames = 8;

constexpr int kTrailCount = 2;
constexpr int32_t kTrailOffsetX = 16;
constexpr int32_t kTrailOffsetY = 11;
constexpr int32_t kTrailAlpha = 200;

// The four points that hit: 22 and 60 px inside the picture on both axes.
constexpr float kNearPoint = 22.0f;
constexpr float kFarPoint = 60.0f;

// The homing window around the shot, relative to its picture's left and top edges.
constexpr float kWindowLeft = -18.0f;
constexpr float kWindowRight = 100.0f;
constexpr float kWindowTop = -68.0f;
constexpr float kWindowBottom = 150.0f;
constexpr float kHomingStep = 4.0f;

constexpr int32_t kMaxLaunchStep = 4;
constexpr int kSpreadLaunchDraw = 4;  // 1 to 5, held at 4
constexpr int kHitParticles = 10;

constexpr int64_t kEnemyDamage = 20;
constexpr float kEnemyKnockX = 2.0f;
constexpr float kEnemyKnockY = -4.0f;
constexpr int32_t kEnemyStun = 30;
constexpr int32_t kEnemyStunBySpread = 60;

constexpr int64_t kBreakableDamage = 10;
constexpr float kBreakableKnockX = 6.0f;
constexpr float kBreakableKnockY = -5.0f;
constexpr int32_t kBreakableLaunchFrames = 30;

bool IsSpread(const YomeShot& shot) { return shot.vy != 0.0f; }

// The shot's screen x now: it keeps to the ground it was fired over as the camera moves.
float ScreenX(const YomeShot& shot) {
  return shot.x + static_cast<float>(TruncToInt32(shot.spawnCameraX - CameraX));
}

// A hit: one of the shot's four points lies strictly inside the box.
bool Hits(const Box& box, float x, float y) {
  for (float p : {x + kNearPoint, x + kFarPoint}) {
    for (float q : {y + kNearPoint, y + kFarPoint}) {
      if (StrictlyBetween(p, box.left, box.right) && StrictlyBetween(q, box.top, box.bottom)) return true;
    }
  }
  return false;
}

// The launch step after a hit: one more, at most 4.
int32_t NextLaunchStep(int32_t step) {
  CountUp(step);
  return step < kMaxLaunchStep ? step : kMaxLaunchStep;
}

void SpawnHitBurst(int32_t source, const Box& box) {
  const int32_t left = TruncToInt32(box.left);
  const int32_t top = TruncToInt32(box.top);
  for (int i = 0; i < kHitParticles; ++i) SpawnHitParticle(source, left, top);
}

void PlayHitSound() { PlaySoundMem(Assets.SoundHandles[SeHit1], PLAYTYPE_BACK, TRUE); }

void SpawnTrail(const YomeShot& shot) {
  const int64_t x = int64_t{TruncToInt32(shot.x)} + TruncToInt32(shot.spawnCameraX - CameraX) + kTrailOffsetX;
  const int64_t y = int64_t{TruncToInt32(shot.y)} + kTrailOffsetY;
  ParticleThrow trail;
  trail.vyRange = 0;
  trail.gravityBase = 0;
  trail.gravityRange = 0;
  trail.alpha = kTrailAlpha;
  for (int i = 0; i < kTrailCount; ++i) ThrowStyleParticle(x, y, ParticleSourceShotTrail, trail);
}

void Animate(YomeShot& shot) {
  if (TruncToInt32(shot.animTime) < kAnimFrames) shot.animTime += kAnimStep;
  if (TruncToInt32(shot.animTime) >= kAnimFrames) shot.animTime = 0.0f;
  shot.cellX = kPictureSize * TruncToInt32(shot.animTime);
}

void HitEnemy(YomeShot& shot, Enemy& enemy, int32_t index) {
  enemy.hp = SaturatingSub(enemy.hp, kEnemyDamage);
  PlayHitSound();
  // A spread shot throws the enemy to a random height of the launch.
  enemy.launchStep = IsSpread(shot) ? GetRand(kSpreadLaunchDraw) + 1 : NextLaunchStep(enemy.launchStep);
  if (enemy.launchStep >= kMaxLaunchStep) enemy.launchStep = kMaxLaunchStep;
  enemy.launched = 1;
  enemy.vy = kEnemyKnockY;
  enemy.vx = shot.vx < 0.0f ? -kEnemyKnockX : kEnemyKnockX;
  // The shots carry no owner: either player's, they mark the enemy as P2's hit.
  enemy.hitByP2 = 1;
  SpawnHitBurst(index, enemy.hitbox);
  enemy.hitStun = IsSpread(shot) ? kEnemyStunBySpread : kEnemyStun;
  shot.active = 0;
}

// The first living enemy whose top-left corner enters the window becomes the target for good;
// while the target is in the window, the shot climbs or sinks 4 px a frame toward its top edge.
void Home(YomeShot& shot, const Enemy& enemy, int32_t index, float x) {
  if (enemy.dead != 0) return;
  const Box& box = enemy.hitbox;
  if (!StrictlyBetween(box.left, x + kWindowLeft, x + kWindowRight) ||
      !StrictlyBetween(box.top, shot.y + kWindowTop, shot.y + kWindowBottom)) {
    return;
  }
  if (shot.locked == 0) {
    shot.locked = 1;
    shot.target = index;
  }
  // The target is only ever compared with the index at hand, never used to index the table, so
  // a lock on any value is safe.
  if (shot.target != index) return;
  if (box.top < shot.y) shot.y -= kHomingStep;
  if (box.top > shot.y) shot.y += kHomingStep;
}

void HitBreakable(YomeShot& shot, Breakable& breakable, int32_t index) {
  breakable.hp = ClampToInt32(SaturatingSub(breakable.hp, kBreakableDamage));
  PlayHitSound();
  breakable.launchStep = NextLaunchStep(breakable.launchStep);
  breakable.launchCellFlag = true;
  breakable.vy = kBreakableKnockY;
  breakable.vx = shot.vx < 0.0f ? -kBreakableKnockX : kBreakableKnockX;
  breakable.hitByP2 = true;
  SpawnHitBurst(index, breakable.hitbox);
  breakable.launchTimer = kBreakableLaunchFrames;
  shot.active = 0;
}

void MoveShot(YomeShot& shot) {
  CountDown(shot.life);
  // The vertical move uses the speed of the frame before.
  shot.y += shot.vy;
  shot.x += shot.vx;
  shot.vy += shot.ay;

  // A shot spent on one target still meets every record after it in this frame.
  const float x = ScreenX(shot);
  for (int32_t i = 0; i < kEnemySlotCount; ++i) {
    Enemy& enemy = Enemies.EnemySlots[i];
    if (Hits(enemy.hitbox, x, shot.y)) HitEnemy(shot, enemy, i);
    Home(shot, enemy, i, x);
  }
  for (int32_t j = 0; j < kBreakableSlotCount; ++j) {
    Breakable& breakable = Breakables.BreakableSlots[j];
    if (Hits(breakable.hitbox, x, shot.y)) HitBreakable(shot, breakable, j);
  }
  if (shot.life < 0) shot.active = 0;
}

}  // namespace

void SpawnYomeShot(int32_t x, int32_t y, int index) {
  // Only the two players fire shots.
  if (index < 0 || index >= kPlayerSlotCount) return;
  YomeShot* found = TakeFreeRecord(Shots.YomeShots);
  if (found == nullptr) return;
  YomeShot& shot = *found;
  shot.x = static_cast<float>(x);
  // Lifted in float, so that no y near the int's end overflows.
  shot.y = static_cast<float>(y) - kSpawnLift;
  shot.vx = Players.PlayerSlots[index].facing == 1 ? -kSpeed : kSpeed;
  shot.vy = 0.0f;
  shot.ay = 0.0f;
  // While a Yome's super runs, each shot flies off at a height of its own and curves back.
  const int players = Clamp<int32_t>(Menu.PlayerCount, 0, kPlayerSlotCount);
  for (int i = 0; i < players; ++i) {
    const Player& player = Players.PlayerSlots[i];
    if (player.superActive == 0 || player.character != CharacterYome) continue;
    shot.vy = kSpreadTop - static_cast<float>(GetRand(kSpreadDraw) * 0.1);
    if (shot.vy > 0.0f) shot.ay = -kSpreadCurve;
    if (shot.vy < 0.0f) shot.ay = kSpreadCurve;
  }
  shot.life = kLife;
  shot.active = 1;
  shot.cellX = 0;
  shot.cellY = kSheetRow;
  shot.animTime = 0.0f;
  shot.spawnCameraX = CameraX;
  shot.locked = 0;
  shot.target = 0;
}

void UpdateYomeShots() {
  if (Gameplay.Paused != 0) return;
  for (YomeShot& shot : Shots.YomeShots) {
    if (shot.active != 0) SpawnTrail(shot);
    Animate(shot);
    if (shot.active == 0) continue;
    MoveShot(shot);
  }
}

void DrawYomeShots() {
  const int handle = Assets.PictureHandles[PicItem];
  for (const YomeShot& shot : Shots.YomeShots) {
    if (shot.active != 1) continue;
    DrawRectGraph(TruncToInt32(shot.x + shot.spawnCameraX - CameraX), TruncToInt32(shot.y), shot.cellX, shot.cellY,
                  kPictureSize, kPictureSize, handle, TRUE, FALSE);
  }
}
