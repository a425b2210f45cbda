#include "actors/enemy_kinds.h"

#include "actors/enemy_table.h"
#include "common/numbers.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/enemy_shots.h"

namespace {

// The final boss's shots carry this owner instead of an enemy index: they are spray shots.
constexpr int32_t kSprayOwner = 69;

bool Stunned(const Enemy& record) { return record.hitStun > 0; }

// +amount when facing right, -amount when facing left, nothing for a facing of any other value.
float Forward(const Enemy& record, float amount) {
  if (record.facing == 0) return amount;
  return record.facing == 1 ? -amount : 0.0f;
}

void FireShot(const Enemy& record, int32_t owner) {
  SpawnEnemyShot(owner, TruncToInt32(record.hitbox.left), TruncToInt32(record.hitbox.top));
}

void RunShooter(Enemy& record) {
  if (record.actionTimer <= 0 && record.engagedP1 != 0 && !Stunned(record) &&
      Progression.StageCleared == 0) {
    FireShot(record, MapEnemies.CurrentEnemyIndex);
    record.actionTimer = 100;
  }
}

// Kind 62 turns about while P1 does not engage it.
void RunFloaterTurn(Enemy& record) {
  if (record.actionTimer <= 0 && record.engagedP1 == 0 && !Stunned(record)) {
    if (record.facing == 0) {
      record.facing = 1;
    } else if (record.facing == 1) {
      record.facing = 0;
    }
    record.actionTimer = 100;
  }
}

void RunMinus6(Enemy& record) {
  if (record.actionTimer <= 0 && !Stunned(record)) {
    record.actionTimer = 110;
    record.vy = -10.0f;
  }
  if (record.lungeTimer <= 0 && !Stunned(record)) {
    record.vx += Forward(record, 5.0f);
    record.lungeTimer = 30;
  }
}

void RunMinus7(Enemy& record) {
  if (record.actionTimer <= 0 && !Stunned(record)) {
    record.vy = -8.0f;
    record.actionTimer = 90;
  }
}

// The first leap comes 100 steps after a reset, then one every 150.
void RunMinus55(Enemy& record) {
  if (record.actionTimer <= -100 && !Stunned(record)) {
    record.vy = -24.0f;
    record.actionTimer = 50;
  }
}

void RunFinalBoss(Enemy& record) {
  if (record.actionTimer <= 0 && !Stunned(record)) {
    record.vy = -8.0f;
    record.actionTimer = 120;
  }
  // The spray starts 300 steps after a reset and goes on with a shot every 20 steps.
  if (record.lungeTimer <= -300 && !Stunned(record)) {
    FireShot(record, kSprayOwner);
    record.lungeTimer = -280;
  }
  // On the last stage a second spray starts after 150 steps, a shot every 3 steps, stunned or not.
  if (Stage.StageId == StageDarkFullFinal && record.extraSprayTimer <= -150) {
    FireShot(record, kSprayOwner);
    record.extraSprayTimer = -147;
  }
}

}  // namespace

void RunEnemyLeap(Enemy& record) {
  if (record.kind == EnemyKind63 && record.lungeTimer == -10) {
    record.offsetX -= 200.0f;
    record.offsetY += 480.0f;
    record.vy = -10.0f;
  }
}

void AccelerateWalker(Enemy& record) {
  record.vx += Forward(record, 0.2f);
  if (record.kind == EnemyKind63) record.vx += Forward(record, 0.6f);
  if (record.kind == EnemyKind60 && record.engagedP1 == 0) record.vx = 0.0f;
}

void RunEnemyHops(Enemy& record) {
  const Player& p1 = Players.PlayerSlots[0];
  const float standY = record.cellY + record.offsetY;
  if (record.kind == EnemyKind62 && record.engagedP1 != 0 && standY >= p1.bodyBox.bottom) {
    record.vy -= 0.4f;
  }
  if (record.kind == EnemyKind4 && record.offsetY >= 0.0f) record.vy = -3.0f;
  if (record.kind == EnemyKind62 && record.offsetY >= 0.0f &&
      (record.engagedP1 == 0 || record.cellY + record.offsetY >= 400.0f)) {
    record.vy = -1.0f;
  }
}

void RunEnemyTimedActions(Enemy& record) {
  switch (record.kind) {
    case EnemyKind58: RunShooter(record); break;
    case EnemyKind62: RunFloaterTurn(record); break;
    case EnemyKindMinus6: RunMinus6(record); break;
    case EnemyKindMinus7: RunMinus7(record); break;
    case EnemyKindMinus55: RunMinus55(record); break;
    case EnemyKind69: RunFinalBoss(record); break;
    default: break;
  }
}

void LimitEnemySpeed(Enemy& record) {
  if (Stunned(record)) return;
  const EnemyBehaviour* behaviour = FindEnemyBehaviour(record.kind);
  const EnemySpeedRule rule = behaviour != nullptr ? behaviour->speedRule : SpeedWalk;
  if (rule == SpeedSnap) {
    if (record.vx >= 4.2f) record.vx = 5.6f;
    if (record.vx < -4.2f) record.vx = -5.6f;
    return;
  }
  // Right and left are tested differently (from the limit up, below minus the limit); the slowed
  // kind keeps -0.7 walking left, while walking right it alternates between 0.35 and 0.55.
  const float limit = IsEngaged(record) ? 1.4f : 0.7f;
  if (record.vx >= limit) record.vx = limit;
  if (record.vx < -limit) record.vx = -limit;
  if (rule == SpeedWalkSlowed) {
    if (record.vx >= 0.7f) record.vx = 0.35f;
    if (record.vx < -0.7f) record.vx = -0.35f;
  }
}
