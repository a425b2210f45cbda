/*
 * Holds the enemy table and moves one enemy record per call, alongside the combat pass elsewhere
 * that fills its hitbox and engagement flags. The caller sets MapEnemies.CurrentEnemyIndex, calls
 * ApplyEnemyStats once so the record gets its kind's numbers, then calls UpdateEnemy each step
 * with the driving cell's row and column. UpdateEnemy animates, applies gravity, ticks timers,
 * kills spent enemies and runs the kind-specific movers before moving the record by vx.
 * ClearHitFlags lets a player's next attack land again on every enemy and breakable.
 */
#include "actors/enemy.h"

#include "actors/breakable.h"
#include "actors/enemy_death.h"
#include "actors/enemy_kinds.h"
#include "actors/enemy_table.h"
#include "common/numbers.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/particles.h"
#include "world/menu.h"
#include "world/scenes.h"

EnemyState Enemies;

void ResetEnemyState() { Enemies = EnemyState{}; }

void ResetEnemy(Enemy& record) {
  record.kind = 0;
  record.hp = record.shownHp = record.maxHp = 0;
  record.attackPower = 0;
  record.sightRange = 0;
  record.scoreValue = 0;
  record.launchStep = 0;
  record.offsetX = record.offsetY = 0.0f;
  record.vx = record.vy = 0.0f;
  record.hitbox.left = 0.0f;
  record.hitbox.bottom = 0.0f;
  record.age = 0;
  record.hitStun = 0;
  record.spriteRow = 0;
  record.burstCount = 0;
  record.actionTimer = 0;
  record.lungeTimer = 0;
  record.extraSprayTimer = 0;
  record.respawnTimer = 0;
  record.frame = 0;
  record.animClock = 0.0f;
  record.statsApplied = record.dead = 0;
  record.hitByP1 = record.hitByP2 = 0;
  record.engagedP1 = record.engagedP2 = 0;
  record.launched = record.launchHitLatch = 0;
  record.facing = 1;
}

namespace {

// Falling past this offset counts as leaving the stage; the offset is held at this value.
constexpr float kFallOutY = 550.0f;
// Age at which a record starts walking; age grows by the behaviour's ageStep, or 1, each step.
constexpr int32_t kWalkAge = 100;

// Adds the same gain to all three HP fields, stopping at the ends of their range.
void GainHp(Enemy& record, int64_t gain) {
  record.hp = SaturatingAdd(record.hp, gain);
  record.shownHp = SaturatingAdd(record.shownHp, gain);
  record.maxHp = SaturatingAdd(record.maxHp, gain);
}

// A dead record animates only while a player is engaged. The clock gains 0.07 a step, so each
// frame lasts about 14 to 15 steps, and 4 frames loop in about 57. When engaged, kKeepRow leaves
// the current sprite row and the loop stays at 4 frames.
void Animate(Enemy& record, const EnemyBehaviour* behaviour) {
  const bool engaged = IsEngaged(record);
  if (record.dead != 0 && !engaged) return;
  int32_t lastFrame = 4;
  if (engaged) {
    if (behaviour != nullptr && behaviour->engagedRow != kKeepRow) {
      record.spriteRow = behaviour->engagedRow;
    }
  } else if (behaviour != nullptr) {
    record.spriteRow = behaviour->idleRow;
    lastFrame = behaviour->idleFrames;
  }
  record.animClock += 0.07f;
  record.frame = TruncToInt32(record.animClock);
  if (record.frame >= lastFrame) {
    record.frame = 0;
    record.animClock = 0.0f;
  }
}

// Turns toward the engaging player: P1 first, P2 only in a two-player game.
void FaceEngagedPlayer(Enemy& record) {
  const Player* target = nullptr;
  if (record.engagedP1 != 0) {
    target = &Players.PlayerSlots[0];
  } else if (record.engagedP2 != 0 && Menu.PlayerCount >= 2) {
    target = &Players.PlayerSlots[1];
  }
  if (target == nullptr) return;
  // Facing becomes 1 when the player's left edge is at or left of the enemy's: player at 100 and
  // enemy at 150 gives 1.
  record.facing = target->bodyBox.left <= record.hitbox.left ? 1 : 0;
}

// Column or row times kCellSize as a position, for any int the caller passes.
float CellPosition(int index) { return static_cast<float>(int64_t{index} * kCellSize); }

}  // namespace

void ApplyEnemyStats() {
  const int32_t index = MapEnemies.CurrentEnemyIndex;
  // A cursor outside the table names no record.
  if (index < 0 || index >= kEnemySlotCount) return;
  Enemy& record = Enemies.EnemySlots[index];
  // Once the flag is set, later calls return here, so the dark scaling below is applied only once.
  // A kind with no stats row is still marked and keeps whatever HP it had.
  if (record.statsApplied != 0) return;

  if (const EnemyStats* stats = FindEnemyStats(record.kind)) {
    record.hp = record.shownHp = record.maxHp = stats->hp;
    record.attackPower = stats->attackPower;
    record.sightRange = stats->sightRange;
    record.scoreValue = stats->scoreValue;
    record.hitboxPadX = stats->hitboxPadX;
    record.hitboxPadTop = stats->hitboxPadTop;
    record.gravity = stats->gravity;
    record.large = stats->large;
  }
  record.statsApplied = 1;

  if (Scenes.CurrentScene != SceneDarkMode) return;
  // The gains are worked out from the full 64-bit maximum and saturate, so that a record holding
  // HP beyond the table's can never wrap round.
  if (const EnemyDarkScale* scale = FindEnemyDarkScale(Menu.DarkDifficulty)) {
    GainHp(record, SaturatingMul(scale->hpGain, record.maxHp));
    // Scaled in 64 bits and clamped, so a large factor cannot wrap the int32 power.
    record.attackPower = ClampToInt32(int64_t{record.attackPower} * scale->attackFactor);
  }
  // Adds ten times the current maximum to each HP field: a full record at 100 HP ends at 1100.
  if (Stage.StageId == StageDarkFullFinal) GainHp(record, SaturatingMul(10, record.maxHp));
}

void UpdateEnemy(Enemy& record, int row, int column) {
  const EnemyBehaviour* behaviour = FindEnemyBehaviour(record.kind);
  Animate(record, behaviour);

  // Gravity is added only below a fall speed of 5, so a record falls at just under 5 plus one
  // gravity at most. Kind -55 gets a second addition until it reaches 15.
  if (record.vy < 5.0f) record.vy += record.gravity;
  if (record.kind == EnemyKindMinus55 && record.vy < 15.0f) record.vy += record.gravity;

  record.offsetY += record.vy;
  if (record.offsetY > kFallOutY) {
    // Fallen out of the stage: dead, with no reward.
    record.offsetY = kFallOutY;
    record.dead = 1;
  }

  // The timers tick even on the step a record dies, before the dead check returns.
  CountDown(record.lungeTimer);
  CountDown(record.actionTimer);
  CountDown(record.extraSprayTimer);
  CountDown(record.respawnTimer);
  if (record.dead != 0) return;

  RunEnemyLeap(record);

  // An enemy held in the air by a launch, or caught in P1's super, dies once that is over.
  if (record.hp <= 0 && record.launched == 0 && Players.PlayerSlots[0].superActive == 0) {
    KillEnemy(record);
  }

  CountUp(record.age, behaviour != nullptr ? behaviour->ageStep : 1);
  record.cellX = CellPosition(column);
  record.cellY = CellPosition(row);

  // When stun runs out, the launch and its step clear. The death test above then passes on the
  // next step.
  CountDown(record.hitStun, behaviour != nullptr ? behaviour->stunDecay : 1);
  if (record.hitStun <= 0) {
    record.launched = 0;
    record.launchStep = 0;
  }
  if (record.launched != 0) {
    SpawnHitParticle(MapEnemies.CurrentEnemyIndex, TruncToInt32(record.hitbox.left),
                     TruncToInt32(record.hitbox.top));
  }

  // Only a record past walking age, not stunned, and of a kind other than 4 walks. Hops need no
  // age.
  if (record.age >= kWalkAge && record.hitStun <= 0 && record.kind != EnemyKind4) {
    FaceEngagedPlayer(record);
    AccelerateWalker(record);
  }
  if (record.hitStun <= 0) {
    FaceEngagedPlayer(record);
    RunEnemyHops(record);
  }
  RunEnemyTimedActions(record);
  LimitEnemySpeed(record);
  record.offsetX += record.vx;
}

void ClearHitFlags(int index) {
  if (index == 0) {
    for (Enemy& enemy : Enemies.EnemySlots) enemy.hitByP1 = 0;
    for (Breakable& breakable : Breakables.BreakableSlots) breakable.hitByP1 = false;
  } else if (index == 1) {
    for (Enemy& enemy : Enemies.EnemySlots) enemy.hitByP2 = 0;
    for (Breakable& breakable : Breakables.BreakableSlots) breakable.hitByP2 = false;
  }
}
