#include "actors/breakable_combat.h"

#include <cstdint>

#include "actors/breakable_table.h"
#include "actors/enemy.h"
#include "actors/player_hits.h"
#include "common/geometry.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "players/player.h"
#include "pools/particles.h"
#include "world/assets.h"
#include "world/menu.h"
#include "world/scenes.h"

namespace {

constexpr float kContactPush = 5.1f;       // a walking body shoves the object this far per frame
constexpr float kWallStepOut = 10.0f;
constexpr float kWallBounce = 20.0f;
constexpr float kSeparationStep = 3.1f;
constexpr int32_t kHitLaunchTimer = 60;    // frames a hit object is not pushed by bodies
constexpr int32_t kEnemyHitStun = 60;

void PlayHit() { PlaySoundMem(Assets.SoundHandles[SeHit1], PLAYTYPE_BACK, TRUE); }

// Hit points after a loss. The loss may exceed any int (Dark Mode's attack powers grow without
// bound), so it is taken in 64 bits and the result held within the field's range.
void LoseHp(Breakable& record, int64_t amount) {
  record.hp = ClampToInt32(SaturatingSub(record.hp, amount));
}

bool IsBomb(const Breakable& record) { return record.type == BreakableType3 || record.type == BreakableType4; }

int32_t P1PowerB() { return Players.PlayerSlots[0].attackPowerB; }

// What a launched object loses when it crashes: GetRand(10) + launchStep * P1's attackPowerB;
// nothing (and no draw) outside steps 1 to 4.
void LoseByLaunchStep(Breakable& record) {
  if (record.launchStep < 1 || record.launchStep > kMaxLaunchStep) return;
  const int64_t loss = SaturatingAdd(GetRand(10), SaturatingMul(record.launchStep, P1PowerB()));
  LoseHp(record, loss);
}

// The map cell under whole screen pixel x and screen height y.
int32_t CellAtPoint(int64_t x, float y) { return CellAtPos(MapPosAtPixel(x, TruncToInt32(y))); }

bool SolidAt(int64_t x, float y) { return IsSolidCode(CellAtPoint(x, y)); }

bool GroundAt(int64_t x, float y) {
  const int32_t code = CellAtPoint(x, y);
  return IsStandableCode(code);
}

// 22 x 32 pixels inside the object's 32-pixel cell box.
Box ComputeHitbox(const Breakable& record) {
  const int64_t x = int64_t{TruncToInt32(record.offsetX)} + TruncToInt32(record.cellX) - TruncToInt32(CameraX);
  const int64_t top = int64_t{TruncToInt32(record.offsetY)} + TruncToInt32(record.cellY);
  return Box{static_cast<float>(x + 5), static_cast<float>(x + 27), static_cast<float>(top),
             static_cast<float>(top + kCellSize)};
}

// Another actor is met up to 5 pixels above and below its box.
bool MeetsWidened(const Box& hit, const Box& other) {
  return Overlaps(hit, Box{other.left, other.right, other.top - 5.0f, other.bottom + 5.0f});
}

void SpawnHitBurst(int32_t source, const Box& box, int32_t count) {
  for (int32_t i = 0; i < count; ++i) SpawnHitParticle(source, TruncToInt32(box.left), TruncToInt32(box.top));
}

// ---------------------------------------------------------------------------------------------
// A player's body and attack.

// Beyond the hitbox's own edges, a point 3 pads in from its right edge also counts.
bool BodyTouches(const Breakable& record, const Box& body) {
  const Box& hit = record.hitbox;
  if (Overlaps(hit, body)) return true;
  const float inner = static_cast<float>(static_cast<double>(hit.right) - 3.0 * record.contactPad);
  const bool down =
      StrictlyBetween(hit.top, body.top, body.bottom) || StrictlyBetween(hit.bottom, body.top, body.bottom);
  return down && StrictlyBetween(inner, body.left, body.right);
}

void ResolveContact(Breakable& record, const Player& player) {
  if (record.launchTimer > 0 || Progression.PlayerDown != 0) return;
  if (player.knockDownTimer > 0.0f || !IsAlive(player)) return;
  if (Scenes.ScreenWipe.closing != 0 || Scenes.ScreenWipe.opening != 0) return;
  if (!BodyTouches(record, player.bodyBox)) return;
  if (player.dashing != 0 || player.airDodging != 0) return;
  if (player.bodyBox.left > record.hitbox.left) record.offsetX -= kContactPush;
  if (player.bodyBox.left < record.hitbox.left) record.offsetX += kContactPush;
}

const BreakableHitRule* RuleOf(const Player& player) {
  const int live = FirstLiveHit(player);
  return live < 0 || live >= kBreakableHitRuleCount ? nullptr : &kBreakableHitRules[live];
}

int32_t NextLaunchStep(int32_t step) { return step < kMaxLaunchStep ? step + 1 : kMaxLaunchStep; }

void ResolvePlayerAttack(Breakable& record, Player& player, int pass) {
  bool& mark = pass == 0 ? record.hitByP1 : record.hitByP2;
  if (player.hitStun > 0.0f || mark) return;
  if (!Overlaps(record.hitbox, player.attackBox)) return;
  const BreakableHitRule* found = RuleOf(player);
  if (found == nullptr) return;
  const BreakableHitRule& rule = *found;
  const bool p1Super = Players.PlayerSlots[0].superActive != 0;
  const float away = player.facing == 0 ? 1.0f : -1.0f;

  PlayHit();
  LoseHp(record, DrawHitDamage(rule.power, rule.drawRange, player));

  record.vy = p1Super ? rule.vyDuringSuper : rule.vy;
  if (rule.hasVx) record.vx = away * rule.vx;
  switch (rule.launch) {
    case BreakableLaunch::Ends:
      record.launchCellFlag = false;
      break;
    case BreakableLaunch::Sideways:
      record.launchStep = p1Super ? kMaxLaunchStep : NextLaunchStep(record.launchStep);
      record.launchCellFlag = true;
      if (record.launchStep >= 1 && record.launchStep <= kMaxLaunchStep) {
        record.offsetX += away * kBreakableLaunchNudge;
        record.vx = away * kBreakableLaunchSpeeds[record.launchStep - 1];
      }
      break;
    case BreakableLaunch::Smash:
      record.launchStep = NextLaunchStep(record.launchStep);
      record.launchCellFlag = true;
      record.launched = true;
      break;
    case BreakableLaunch::Unchanged:
      break;
  }

  player.sp += rule.spGain;
  player.hitStun = rule.attackerHitStun;
  if (rule.bouncesAttacker) player.vy = rule.attackerVy;

  mark = true;
  record.burstCount = GetRand(10) + 5;
  SpawnHitBurst(MapEnemies.CurrentBreakableIndex, record.hitbox, record.burstCount);
  record.launchTimer = kHitLaunchTimer;
}

// ---------------------------------------------------------------------------------------------
// The map.

// A wall at the side column `x`: an object resting or pushed steps out of it; one flying into it
// crashes, bounces back and (a bomb) explodes. `into` is -1 for the left wall and +1 for the right.
void ResolveWall(Breakable& record, float x, float into) {
  const Box& hit = record.hitbox;
  const int64_t column = TruncToInt32(x);
  if (!SolidAt(column, hit.top + 5.0f) && !SolidAt(column, hit.bottom - 6.0f) &&
      !SolidAt(column, hit.bottom - 15.0f)) {
    return;
  }
  if (!record.launchCellFlag) {
    record.vx = 0.0f;
    record.offsetX -= into * kWallStepOut;
  } else if (into < 0.0f ? record.vx < 0.0f : record.vx > 0.0f) {
    PlayHit();
    LoseByLaunchStep(record);
    record.launchStep = 0;
    if (IsBomb(record)) record.hp = 0;
    record.offsetX -= into * kWallBounce;
    record.vx = -record.vx / 3.0f;
    record.vy = -5.0f;
  }
  record.launchCellFlag = false;
}

void ResolveCeilingAndFloor(Breakable& record) {
  const Box& hit = record.hitbox;
  const int64_t leftX = int64_t{TruncToInt32(hit.left)} + 5;
  const int64_t rightX = int64_t{TruncToInt32(hit.right)} - 5;
  bool ceiling = false;
  if (SolidAt(leftX, hit.top) || SolidAt(rightX, hit.top)) {
    record.vy = 0.0f;
    record.offsetY += 1.0f;
    ceiling = true;
  }
  if (!(record.vy >= 0.0f) && !ceiling) return;
  if (!GroundAt(leftX, hit.bottom) && !GroundAt(rightX, hit.bottom)) return;

  const bool smashed = record.launched;
  record.launched = false;
  if (smashed) {
    // The landing of a smash is an impact: it bounces, is hurt and (a bomb) explodes.
    record.vy = -8.0f;
    record.launchCellFlag = false;
    PlayHit();
    LoseByLaunchStep(record);
    record.launchStep = 0;
    if (IsBomb(record)) record.hp = 0;
  } else {
    record.vy = 0.0f;
  }
  if (!record.launchCellFlag) record.vx = 0.0f;
  // Onto the grid: the cell box on top of the row it has sunk into.
  const int64_t sunk = int64_t{TruncToInt32(hit.bottom)} - TruncToInt32(record.cellY) - kCellSize;
  record.offsetY = static_cast<float>(kCellSize * (sunk / kCellSize));
}

// ---------------------------------------------------------------------------------------------
// Enemies and other objects.

void StrikeEnemy(Breakable& record, Enemy& enemy, int32_t enemyIndex) {
  PlayHit();
  if (record.launchStep >= 1 && record.launchStep <= kMaxLaunchStep) {
    const int64_t loss = SaturatingAdd(GetRand(5), SaturatingMul(int64_t{record.launchStep} + 3, P1PowerB()));
    enemy.hp = SaturatingSub(enemy.hp, loss);
  }
  WaitTimer(4);  // the whole game stops for a moment at the crash
  enemy.vy = -6.0f;
  enemy.vx = record.vx > 0.0f ? 1.0f : -1.0f;
  record.burstCount = GetRand(10) + 2;
  SpawnHitBurst(enemyIndex, record.hitbox, record.burstCount);
  record.launchCellFlag = false;
  record.hp = 0;  // it breaks in its next update
  enemy.hitStun = kEnemyHitStun;
}

void PushApart(Breakable& record, const Box& other) {
  if (other.left > record.hitbox.left) record.offsetX -= kSeparationStep;
  if (other.left < record.hitbox.left) record.offsetX += kSeparationStep;
}

void ResolveEnemies(Breakable& record) {
  // A falling bomb passes through enemies.
  if (record.dead || record.type == BreakableType4) return;
  for (int32_t j = 0; j < kEnemySlotCount; ++j) {
    Enemy& enemy = Enemies.EnemySlots[j];
    if (enemy.dead != 0 || !MeetsWidened(record.hitbox, enemy.hitbox)) continue;
    if (record.launchCellFlag && enemy.hitStun <= 0) StrikeEnemy(record, enemy, j);
    if (enemy.launched == 0 && !record.launchCellFlag) PushApart(record, enemy.hitbox);
  }
}

void ResolveOtherBreakables(Breakable& record) {
  if (record.dead) return;
  for (int32_t k = 0; k < kBreakableSlotCount; ++k) {
    if (k == MapEnemies.CurrentBreakableIndex) continue;
    const Breakable& other = Breakables.BreakableSlots[k];
    if (other.dead || !MeetsWidened(record.hitbox, other.hitbox)) continue;
    if (!record.launchCellFlag && !other.launchCellFlag) PushApart(record, other.hitbox);
  }
}

void RunPass(Breakable& record, int pass) {
  // Every step of the pass works on the hitbox placed here, even after it moves the object.
  record.hitbox = ComputeHitbox(record);
  Player& player = Players.PlayerSlots[pass];
  ResolveContact(record, player);
  ResolvePlayerAttack(record, player, pass);
  ResolveWall(record, record.hitbox.left, -1.0f);
  ResolveWall(record, record.hitbox.right, 1.0f);
  ResolveCeilingAndFloor(record);
  ResolveEnemies(record);
  ResolveOtherBreakables(record);
}

}  // namespace

void ResolveBreakableCombat(Breakable& record) {
  // One pass per player of the run; there are only two player records.
  const int passes = Clamp<int32_t>(Menu.PlayerCount, 0, kPlayerSlotCount);
  for (int pass = 0; pass < passes; ++pass) RunPass(record, pass);
}
