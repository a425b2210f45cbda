#include "actors/enemy_combat.h"

#include <cstdint>

#include "actors/enemy_combat_table.h"
#include "actors/player_hits.h"
#include "common/geometry.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "players/player.h"
#include "pools/particle_styles.h"
#include "pools/particles.h"
#include "world/assets.h"
#include "world/menu.h"
#include "world/scenes.h"

namespace {

constexpr int32_t kContactAge = 100;          // an enemy hurts by contact from this age on
constexpr int32_t kContactBlink = 100;        // frames without contact damage after a hit
constexpr int32_t kStompScore = 20;
constexpr int kStompDebrisCount = 10;
constexpr float kStompSpeed = 12.0f;          // the least fall speed that breaks hard blocks
constexpr float kSeparationStep = 0.1f;

void PlaySound(int sound) { PlaySoundMem(Assets.SoundHandles[sound], PLAYTYPE_BACK, TRUE); }

// Hit points after a loss, held within the 64-bit range whatever the attack powers grow to.
void LoseHp(Enemy& enemy, int64_t amount) { enemy.hp = SaturatingSub(enemy.hp, amount); }

// GetRand(drawRange) + power * multiplier / divisor; the division truncates toward zero.
int64_t DrawLoss(const PowerLoss& loss, int32_t power) {
  const int64_t scaled = SaturatingMul(power, loss.multiplier) / loss.divisor;
  return SaturatingAdd(GetRand(loss.drawRange), scaled);
}

// The loss of a launch at `step` from `table`; nothing (and no draw) outside steps 1 to 4.
void LoseByLaunchStep(Enemy& enemy, const PowerLoss (&table)[kMaxLaunchStep], int32_t step, int32_t power) {
  if (step < 1 || step > kMaxLaunchStep) return;
  LoseHp(enemy, DrawLoss(table[step - 1], power));
}

bool SolidAt(float x, float y) { return IsSolidCode(CellAtScreen(x, y)); }

// The enemy's hitbox in screen pixels: its 32 x 32 cell box widened by the side pads and raised
// by the top pad. The sums are made in 64 bits so that no position overflows them.
Box ComputeHitbox(const Enemy& enemy) {
  const int64_t x = int64_t{TruncToInt32(enemy.offsetX)} + TruncToInt32(enemy.cellX) - TruncToInt32(CameraX);
  const int64_t y = int64_t{TruncToInt32(enemy.cellY)} + TruncToInt32(enemy.offsetY);
  Box box;
  box.left = static_cast<float>(x - enemy.hitboxPadX);
  box.right = static_cast<float>(x + kCellSize + enemy.hitboxPadX);
  box.top = static_cast<float>(y - enemy.hitboxPadTop);
  box.bottom = static_cast<float>(y + kCellSize);
  return box;
}

void SpawnHitBurst(int32_t source, const Box& box, int32_t count) {
  for (int32_t i = 0; i < count; ++i) SpawnHitParticle(source, TruncToInt32(box.left), TruncToInt32(box.top));
}

// ---------------------------------------------------------------------------------------------
// Contact with a player's body.

bool BodyTouches(const Enemy& enemy, const Box& hit, const Box& body) {
  // Beyond the hitbox's own edges, a point 3 pads in from the right edge also counts, so that a
  // body narrower than a wide enemy still touches it from inside.
  const float inner = hit.right - static_cast<float>(int64_t{enemy.hitboxPadX} * 3);
  const bool across = StrictlyBetween(inner, body.left, body.right) ||
                      StrictlyBetween(hit.left, body.left, body.right) ||
                      StrictlyBetween(hit.right, body.left, body.right);
  const bool down = StrictlyBetween(hit.top, body.top, body.bottom) ||
                    StrictlyBetween(hit.bottom, body.top, body.bottom);
  return across && down;
}

void PlayDamageVoice(const Player& player) {
  const bool second = GetRand(1) != 0;
  if (player.character == CharacterApil) PlaySound(second ? VoDamage02 : VoDamage01);
  if (player.character == CharacterYome) PlaySound(second ? VoYomeDamage2 : VoYomeDamage1);
}

void ResolveContact(Enemy& enemy, const Box& hit, Player& player) {
  const Player& p1 = Players.PlayerSlots[0];
  if (enemy.hitStun > 0 || Progression.PlayerDown != 0) return;
  if (player.knockDownTimer > 0.0f || !IsAlive(player)) return;
  if (Progression.StageCleared != 0 || Scenes.ScreenWipe.closing != 0 || Scenes.ScreenWipe.opening != 0) return;
  if (enemy.hp <= 0 || p1.superActive != 0 || enemy.kind == EnemyKind58) return;
  if (!BodyTouches(enemy, hit, player.bodyBox)) return;
  // Apil's dash passes through enemies; Yome's does not.
  if (player.dashing != 0 && player.character != CharacterYome) return;
  if (player.airDodging != 0) return;

  const Box& body = player.bodyBox;
  if (player.blinkTimer == 0 && enemy.age >= kContactAge) {
    player.hp -= static_cast<float>(enemy.attackPower);
    player.overheadBarTimer = 100;
    player.blinkTimer = kContactBlink;
    PlaySound(SeNoHit1);
    PlayDamageVoice(player);
    player.dashing = 0;
    enemy.vx = 0.0f;
    player.vy = -5.0f;
    enemy.age = 0;  // it stands and cannot hurt again until it is old enough once more
    player.vx = 0.0f;
    player.knockDownTimer = static_cast<float>(int64_t{enemy.attackPower} * 10);
    if (body.left > hit.left) player.vx += 6.0f;
    if (body.right < hit.right) player.vx -= 6.0f;
  } else if (player.blinkTimer > 0) {
    // Still blinking from a hit: the two are only pushed apart.
    player.vx = 0.0f;
    if (body.left > hit.left) {
      player.vx = 1.0f;
      enemy.vx = -3.0f;
    }
    if (body.right < hit.right) {
      player.vx = -1.0f;
      enemy.vx = 3.0f;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// A player's attack.

const PlayerHitRule* RuleOf(const Player& player) {
  const int live = FirstLiveHit(player);
  return live < 0 || live >= kPlayerHitRuleCount ? nullptr : &kPlayerHitRules[live];
}

void ResolvePlayerAttack(Enemy& enemy, const Box& hit, Player& player, int pass) {
  uint8_t& mark = pass == 0 ? enemy.hitByP1 : enemy.hitByP2;
  if (player.hitStun > 0.0f || mark != 0) return;
  // The hitbox's edges are tested against the attack box: an attack box lying wholly inside the
  // hitbox does not hit.
  if (!Overlaps(hit, player.attackBox)) return;
  const PlayerHitRule* found = RuleOf(player);
  if (found == nullptr) return;
  const PlayerHitRule& rule = *found;
  const bool p1Super = Players.PlayerSlots[0].superActive != 0;
  const float away = player.facing == 0 ? 1.0f : -1.0f;

  PlaySound(SeHit1);
  LoseHp(enemy, DrawHitDamage(rule.power, rule.drawRange, player));
  mark = 1;

  // The attacker's hit-stop, and what the hit does to the attacker.
  player.hitStun = enemy.kind == EnemyKind55 ? rule.attackerHitStunKind55 : rule.attackerHitStun;
  if (player.superActive == 0) player.sp += rule.spGain;
  if (rule.bouncesAttacker) player.vy = rule.attackerVy;

  if (rule.hasEnemyVx) enemy.vx = away * rule.enemyVx;
  enemy.vy = p1Super ? rule.enemyVyDuringSuper : rule.enemyVy;
  switch (rule.launch) {
    case HitLaunch::Ends:
      enemy.launched = 0;
      break;
    case HitLaunch::Sideways:
      enemy.launched = 1;
      enemy.launchStep = p1Super ? kMaxLaunchStep : (enemy.launchStep < kMaxLaunchStep ? enemy.launchStep + 1 : kMaxLaunchStep);
      if (enemy.launchStep >= 1 && enemy.launchStep <= kMaxLaunchStep) {
        enemy.vx = away * kLaunchSpeeds[enemy.launchStep - 1];
        enemy.offsetX += away * kLaunchNudge;
      }
      break;
    case HitLaunch::Spike:
      enemy.launched = 1;
      enemy.launchHitLatch = 1;
      enemy.launchStep = enemy.launchStep < kMaxLaunchStep ? enemy.launchStep + 1 : kMaxLaunchStep;
      break;
    case HitLaunch::Unchanged:
      break;
  }

  enemy.burstCount = GetRand(10) + 5;
  SpawnHitBurst(MapEnemies.CurrentEnemyIndex, hit, enemy.burstCount);
  enemy.hitStun = rule.enemyHitStun;
}

// ---------------------------------------------------------------------------------------------
// The map.

// A wall at the side column `x`: a launched enemy flying into it crashes (unless it was spiked
// down), a walking one stops, steps back and turns away.
void ResolveWall(Enemy& enemy, const Box& hit, float x, float into, int32_t turnTo) {
  if (!SolidAt(x, hit.top + 5.0f) && !SolidAt(x, hit.bottom - 6.0f) && !SolidAt(x, hit.bottom - 15.0f)) return;
  if (enemy.launched != 0) {
    const bool flyingIn = into > 0.0f ? enemy.vx > 0.0f : enemy.vx < 0.0f;
    if (flyingIn && enemy.launchHitLatch == 0) {
      const int32_t power = Players.PlayerSlots[0].attackPowerB;
      PlaySound(SeHit1);
      LoseByLaunchStep(enemy, kWallImpactLosses, enemy.launchStep, power);
      if (enemy.kind == EnemyKind55) LoseHp(enemy, DrawLoss(kKind55ImpactLoss, power));
      enemy.launchStep = 0;
      enemy.offsetX -= into * 20.0f;
      enemy.vx = -enemy.vx / 3.0f;
      enemy.vy = -5.0f;
    }
    enemy.launched = 0;
    return;
  }
  enemy.vx = 0.0f;
  enemy.offsetX -= into * 2.0f;
  if (enemy.engagedP1 == 0) enemy.facing = turnTo;
}

void ResolveCeiling(Enemy& enemy, const Box& hit) {
  if (enemy.kind == EnemyKind63) return;  // it leaps up through ceilings
  if (!SolidAt(hit.left + 5.0f, hit.top) && !SolidAt(hit.right - 5.0f, hit.top)) return;
  enemy.vy = 0.0f;
  enemy.offsetY += 1.0f;
}

void SpawnStompDebris(const Box& hit) {
  ParticleThrow debris;
  debris.vyBase = -100;
  debris.gravityBase = 10;
  for (int i = 0; i < kStompDebrisCount; ++i) {
    ThrowStyleParticle(TruncToInt32(hit.left), int64_t{TruncToInt32(hit.bottom)} + 20, ParticleSourceDebrisB, debris);
  }
}

// The big boss of kind -55 breaks hard blocks when it lands on them fast enough.
void ResolveStomp(Enemy& enemy, const Box& hit) {
  if (enemy.kind != EnemyKindMinus55 || !(enemy.vy >= kStompSpeed)) return;
  const float leftX = hit.left + 5.0f;
  const float middleX = hit.right - 35.0f;
  const float rightX = hit.right - 5.0f;
  if (CellAtScreen(leftX, hit.bottom) != CellHardBlock && CellAtScreen(middleX, hit.bottom) != CellHardBlock &&
      CellAtScreen(rightX, hit.bottom) != CellHardBlock) {
    return;
  }
  // Only the cells under the two outer points break, whatever they held.
  SetCellAtPos(MapPosAtScreen(leftX, hit.bottom), CellEmpty);
  SetCellAtPos(MapPosAtScreen(rightX, hit.bottom), CellEmpty);
  enemy.vy = 3.0f;
  PlaySound(SeHit1);
  Progression.RunScore = ClampToInt32(int64_t{Progression.RunScore} + kStompScore);
  SpawnStompDebris(hit);
}

bool GroundAt(float x, float y) {
  const int32_t code = CellAtScreen(x, y);
  return IsStandableCode(code);
}

void ResolveFloor(Enemy& enemy, const Box& hit) {
  if (!(enemy.vy >= 0.0f)) return;
  if (!GroundAt(hit.left + 5.0f, hit.bottom) && !GroundAt(hit.right - 5.0f, hit.bottom)) return;
  if (enemy.launchHitLatch != 0) {
    // A spiked enemy hits the ground, bounces and is hurt by it.
    const int32_t power = Players.PlayerSlots[0].attackPowerB;
    enemy.launchHitLatch = 0;
    enemy.vy = -6.0f;
    PlaySound(SeHit1);
    LoseByLaunchStep(enemy, kSpikeLandingLosses, enemy.launchStep, power);
    if (enemy.kind == EnemyKind55) LoseHp(enemy, DrawLoss(kKind55ImpactLoss, power));
    // A spent enemy's launch ends sooner, so it dies sooner.
    if (enemy.hp <= 0) CountDown(enemy.hitStun, 40);
  } else {
    enemy.vy = 0.0f;
  }
  // Onto the grid: the cell box on top of the row it has sunk into.
  const int64_t sunk = int64_t{TruncToInt32(hit.bottom)} - TruncToInt32(enemy.cellY) - kCellSize;
  enemy.offsetY = static_cast<float>(kCellSize * (sunk / kCellSize));
}

// A walking enemy turns back where the ground ends: the cell below its feet at a side is empty.
void ResolveLedges(Enemy& enemy, const Box& hit) {
  const MapPos upperLeft = MapPosAtScreen(hit.left, hit.bottom - 6.0f);
  const MapPos lowerLeft = MapPosAtScreen(hit.left, hit.bottom - 15.0f);
  if (CellAtPos({upperLeft.row + 1, upperLeft.column}) == CellEmpty ||
      CellAtPos({lowerLeft.row + 1, lowerLeft.column}) == CellEmpty) {
    if (enemy.engagedP1 == 0) enemy.facing = 0;
  }
  const MapPos upperRight = MapPosAtScreen(hit.right, hit.bottom - 6.0f);
  const MapPos lowerRight = MapPosAtScreen(hit.right, hit.bottom - 15.0f);
  if (CellAtPos({upperRight.row + 1, upperRight.column}) == CellEmpty ||
      CellAtPos({lowerRight.row + 1, lowerRight.column}) == CellEmpty) {
    if (enemy.engagedP1 == 0) enemy.facing = 1;
  }
}

// ---------------------------------------------------------------------------------------------
// Engagement and other enemies.

bool Engages(const Enemy& enemy, const Box& hit, const Player& player) {
  const float range = static_cast<float>(enemy.sightRange);
  return StrictlyBetween(player.bodyBox.left, hit.left - range, hit.right + range) &&
         StrictlyBetween(player.bodyBox.top, hit.top - range, hit.bottom + range);
}

void ResolveEngagement(Enemy& enemy, const Box& hit) {
  enemy.engagedP1 = Engages(enemy, hit, Players.PlayerSlots[0]) ? 1 : 0;
  if (Menu.PlayerCount >= 2) enemy.engagedP2 = Engages(enemy, hit, Players.PlayerSlots[1]) ? 1 : 0;
}

void ChainHit(Enemy& enemy, const Box& hit, Enemy& other, int32_t otherIndex) {
  const int32_t power = Players.PlayerSlots[0].attackPowerB;
  PlaySound(SeHit1);
  const int32_t step = enemy.launchStep;
  if (step >= 1 && step <= kMaxLaunchStep) {
    LoseHp(other, DrawLoss(kChainHitLosses[step - 1].struck, power));
    LoseHp(enemy, DrawLoss(kChainHitLosses[step - 1].launched, power));
  }
  WaitTimer(4);  // the whole game stops for a moment at the crash
  other.vx = 0.0f;
  other.vy = -2.0f;
  other.vx = enemy.vx > 0.0f ? 3.0f : -3.0f;
  enemy.burstCount = GetRand(10) + 2;
  SpawnHitBurst(otherIndex, hit, enemy.burstCount);
  other.hitStun = 60;
}

void Separate(Enemy& enemy, const Box& hit, const Enemy& other) {
  const bool keepFacing = enemy.engagedP1 != 0 && enemy.engagedP2 != 0;
  if (other.hitbox.left > hit.left) {
    enemy.offsetX -= kSeparationStep;
    enemy.vx = -kSeparationStep;
    if (!keepFacing) enemy.facing = 1;
  } else if (other.hitbox.left < hit.left) {
    enemy.offsetX += kSeparationStep;
    enemy.vx = kSeparationStep;
    if (!keepFacing) enemy.facing = 0;
  }
}

void ResolveOtherEnemies(Enemy& enemy, const Box& hit) {
  for (int32_t j = 0; j < kEnemySlotCount; ++j) {
    if (j == MapEnemies.CurrentEnemyIndex) continue;
    Enemy& other = Enemies.EnemySlots[j];
    if (other.dead != 0) continue;
    // Another enemy is met up to 5 pixels above and below its box.
    const Box reach{other.hitbox.left, other.hitbox.right, other.hitbox.top - 5.0f, other.hitbox.bottom + 5.0f};
    if (!Overlaps(hit, reach)) continue;
    if (enemy.launched != 0) {
      if (other.hitStun <= 0) ChainHit(enemy, hit, other, j);
    } else if (other.launched == 0) {
      Separate(enemy, hit, other);
    }
  }
}

// One pass of the steps for player `pass`.
void RunPass(Enemy& enemy, int pass) {
  if (enemy.dead != 0) {
    enemy.hitbox = Box{-100.0f, -100.0f, -100.0f, -100.0f};
    return;
  }
  // Every step of the pass works on the hitbox placed here, even after it moves the enemy.
  const Box hit = ComputeHitbox(enemy);
  enemy.hitbox = hit;
  Player& player = Players.PlayerSlots[pass];

  ResolveContact(enemy, hit, player);
  ResolvePlayerAttack(enemy, hit, player, pass);
  ResolveWall(enemy, hit, hit.left, -1.0f, 0);
  ResolveWall(enemy, hit, hit.right, 1.0f, 1);
  ResolveCeiling(enemy, hit);
  ResolveStomp(enemy, hit);
  ResolveFloor(enemy, hit);
  ResolveLedges(enemy, hit);
  ResolveEngagement(enemy, hit);
  ResolveOtherEnemies(enemy, hit);
}

}  // namespace

void ResolveEnemyCombat(Enemy& record) {
  // One pass per player of the run; there are only two player records.
  const int passes = Clamp<int32_t>(Menu.PlayerCount, 0, kPlayerSlotCount);
  for (int pass = 0; pass < passes; ++pass) RunPass(record, pass);
}
