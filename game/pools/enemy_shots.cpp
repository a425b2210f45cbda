#include "pools/enemy_shots.h"

#include "actors/enemy.h"
#include "common/numbers.h"
#include "common/pool.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/enemy_shot_tables.h"
#include "pools/particles.h"
#include "pools/shots.h"
#include "world/assets.h"
#include "world/menu.h"

namespace {

// The final boss fires with this owner in place of an enemy index: its shots are sprays.
constexpr int32_t kSprayOwner = 69;
constexpr int32_t kShotSize = 64;
constexpr int32_t kAnimColumns = 8;
constexpr double kAnimStep = 0.6;
// The shot's two test points on each axis, from its corner.
constexpr float kNearPoint = 22.0f;
constexpr float kFarPoint = 60.0f;
constexpr float kShotDamage = 10.0f;
constexpr int32_t kHitTimer = 100;
constexpr float kKnockDown = 100.0f;
constexpr float kKnockUp = -5.0f;
constexpr float kKnockBack = 6.0f;
constexpr float kParrySp = 5.0f;
constexpr float kParryStun = 3.0f;
constexpr int32_t kSparkOffset = 15;

void PlaySound(int sound) { PlaySoundMem(Assets.SoundHandles[sound], PLAYTYPE_BACK, TRUE); }

// base + GetRand(range) * scale, stored as a float; nothing drawn for a range below 0.
float Draw(int32_t range, double scale, double base) {
  if (range < 0) return static_cast<float>(base);
  return static_cast<float>(base + GetRand(range) * scale);
}

void ApplyStyle(EnemyShot& shot, const EnemyShotStyle& style) {
  shot.vx = Draw(style.vxRange, style.vxScale, style.vxBase);
  shot.vy = Draw(style.vyRange, style.vyScale, style.vyBase);
  shot.gravity = Draw(style.gravityRange, style.gravityScale, style.gravityBase);
  shot.life = style.life;
  shot.cellY = style.cellY;
}

// The aimed shot flies forward: +4 for an owner facing right, -4 facing left. An owner outside
// the enemy table, or one with any other facing, gives it no horizontal speed.
float AimedVx(int32_t owner) {
  if (owner < 0 || owner >= kEnemySlotCount) return 0.0f;
  const int32_t facing = Enemies.EnemySlots[owner].facing;
  if (facing == 0) return 4.0f;
  return facing == 1 ? -4.0f : 0.0f;
}

// The shot's offset from its spawn position to the current screen.
float ScrollOffset(const EnemyShot& shot) {
  return static_cast<float>(TruncToInt32(shot.spawnCameraX - CameraX));
}

// Whether one of the shot's two points lies strictly inside the box on each axis.
bool Touches(float sx, float y, const Box& box) {
  const bool across = StrictlyBetween(sx + kNearPoint, box.left, box.right) ||
                      StrictlyBetween(sx + kFarPoint, box.left, box.right);
  const bool down = StrictlyBetween(y + kNearPoint, box.top, box.bottom) ||
                    StrictlyBetween(y + kFarPoint, box.top, box.bottom);
  return across && down;
}

void PlayDamageVoice(const Player& player) {
  const bool second = GetRand(1) != 0;
  if (player.character == CharacterApil) PlaySound(second ? VoDamage02 : VoDamage01);
  if (player.character == CharacterYome) PlaySound(second ? VoYomeDamage2 : VoYomeDamage1);
}

void HitBody(EnemyShot& shot, Player& player) {
  player.hp -= kShotDamage;
  player.overheadBarTimer = kHitTimer;
  player.blinkTimer = kHitTimer;
  PlaySound(SeNoHit1);
  PlayDamageVoice(player);
  player.vy = kKnockUp;
  player.knockDownTimer = kKnockDown;
  // A rising shot pushes the player right, a falling one left, whichever way it flies.
  player.vx = shot.vy < 0.0f ? kKnockBack : -kKnockBack;
  shot.active = 0;
}

void Parry(EnemyShot& shot, Player& player, int32_t index) {
  PlaySound(SeHit1);
  player.sp += kParrySp;
  player.hitStun = kParryStun;
  const int64_t x =
      int64_t{TruncToInt32(shot.spawnCameraX - CameraX)} + TruncToInt32(shot.x) + kSparkOffset;
  const int64_t y = int64_t{TruncToInt32(shot.y)} + kSparkOffset;
  // One spark, then more while fewer have flown than a fresh 5 to 15: between 5 and 15 in all.
  int32_t spawned = 0;
  do {
    SpawnHitParticle(index, ClampToInt32(x), ClampToInt32(y));
    ++spawned;
  } while (spawned < GetRand(10) + 5);
  shot.active = 0;
}

// P1's record rules both players: no shot hits or is parried during P1's super or while P1 is
// dead.
bool ShotsCanHit() {
  const Player& p1 = Players.PlayerSlots[0];
  return IsAlive(p1) && p1.superActive == 0;
}

void StepShot(EnemyShot& shot) {
  CountDown(shot.life);
  shot.y += shot.vy;
  shot.x += shot.vx;
  shot.vy += shot.gravity;

  // A hit ends the shot but not this frame's tests: the same shot may still be parried, and hit
  // the other player.
  const int32_t players = Clamp(Menu.PlayerCount, 0, kPlayerSlotCount);
  for (int32_t i = 0; i < players; ++i) {
    Player& player = Players.PlayerSlots[i];
    if (player.dashing != 0 || player.airDodging != 0 || !ShotsCanHit()) continue;
    const float sx = ScrollOffset(shot) + shot.x;
    if (Touches(sx, shot.y, player.bodyBox)) HitBody(shot, player);
    if (Touches(sx, shot.y, player.attackBox)) Parry(shot, player, i);
  }
  if (shot.life < 0) shot.active = 0;
}

}  // namespace

void SpawnEnemyShot(int32_t owner, int32_t x, int32_t y) {
  EnemyShot* found = TakeFreeRecord(Shots.EnemyShots);
  if (found == nullptr) return;
  EnemyShot& shot = *found;
  shot.x = static_cast<float>(x);
  shot.y = static_cast<float>(int64_t{y} - 32);
  shot.animTime = 0.0f;
  shot.cellX = 0;
  shot.spawnCameraX = CameraX;
  shot.active = 1;

  if (owner != kSprayOwner) {
    ApplyStyle(shot, kEnemyShotStyles[ShotStyleAimed]);
    shot.vx = AimedVx(owner);
    return;
  }
  ApplyStyle(shot, kEnemyShotStyles[ShotStyleSpray]);
  if (Stage.StageId == StageDarkFullFinal) ApplyStyle(shot, kEnemyShotStyles[ShotStyleSprayFinal]);
}

void UpdateEnemyShots() {
  if (Gameplay.Paused != 0) return;
  for (EnemyShot& shot : Shots.EnemyShots) {
    // Every record's picture turns, live or not.
    if (TruncToInt32(shot.animTime) < kAnimColumns) shot.animTime = static_cast<float>(shot.animTime + kAnimStep);
    if (TruncToInt32(shot.animTime) >= kAnimColumns) shot.animTime = 0.0f;
    shot.cellX = TruncToInt32(shot.animTime) * kShotSize;
    if (shot.active != 0) StepShot(shot);
  }
}

void DrawEnemyShots() {
  const int sheet = Assets.PictureHandles[PicItem];
  for (const EnemyShot& shot : Shots.EnemyShots) {
    if (shot.active != 1) continue;
    DrawRectGraph(TruncToInt32(shot.spawnCameraX - CameraX + shot.x), TruncToInt32(shot.y), shot.cellX,
                  shot.cellY, kShotSize, kShotSize, sheet, TRUE, FALSE);
  }
}
