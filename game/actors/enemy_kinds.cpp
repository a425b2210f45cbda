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
constexpr float kLungePush = 5.0f;  // kind -6's lunge, in its facing
// Kind 63's leap from below: where it reappears against where it vanished.
constexpr float kLeapBack = 200.0f;
constexpr float kLeapDrop = 480.0f;

bool Stunned(const Enemy& record) { return record.hitStun > 0; }

// +amount when facing right, -amount when facing left, nothing for a facing of any other value.
float Forward(const Enemy& record, float amount) {
  if (record.facing == 0) return amount;
  return record.facing == 1 ? -amount : 0.0f;
}

void FireShot(const Enemy& record, int32_t owner) {
  SpawnEnemyShot(owner, TruncToInt32(record.hitbox.left), TruncToInt32(record.hitbox.top));
}

bool ActionDue(const Enemy& record, const EnemyBehaviour& kind) {
  return record.actionTimer <= kind.actionDue && !Stunned(record);
}
bool LungeDue(const Enemy& record, const EnemyBehaviour& kind) {
  return record.lungeTimer <= kind.lungeDue && !Stunned(record);
}

void RunShooter(Enemy& record, const EnemyBehaviour& kind) {
  if (ActionDue(record, kind) && record.engagedP1 != 0 && Progression.StageCleared == 0) {
    FireShot(record, MapEnemies.CurrentEnemyIndex);
    record.actionTimer = kind.actionReset;
  }
}

// Kind 62 turns about while P1 does not engage it.
void RunFloaterTurn(Enemy& record, const EnemyBehaviour& kind) {
  if (ActionDue(record, kind) && record.engagedP1 == 0) {
    if (record.facing == 0) {
      record.facing = 1;
    } else if (record.facing == 1) {
      record.facing = 0;
    }
    record.actionTimer = kind.actionReset;
  }
}

void RunJump(Enemy& record, const EnemyBehaviour& kind) {
  if (ActionDue(record, kind)) {
    record.actionTimer = kind.actionReset;
    record.vy = kind.jumpSpeed;
  }
}

void RunMinus6(Enemy& record, const EnemyBehaviour& kind) {
  RunJump(record, kind);
  if (LungeDue(record, kind)) {
    record.vx += Forward(record, kLungePush);
    record.lungeTimer = kind.lungeReset;
  }
}

void RunFinalBoss(Enemy& record, const EnemyBehaviour& kind) {
  RunJump(record, kind);
  if (LungeDue(record, kind)) {
    FireShot(record, kSprayOwner);
    record.lungeTimer = kind.lungeReset;
  }
  // The last stage's second spray goes on stunned or not.
  if (Stage.StageId == StageDarkFullFinal && record.extraSprayTimer <= kind.extraDue) {
    FireShot(record, kSprayOwner);
    record.extraSprayTimer = kind.extraReset;
  }
}

}  // namespace

void RunEnemyLeap(Enemy& record) {
  if (record.kind != EnemyKind63) return;
  const EnemyBehaviour* kind = FindEnemyBehaviour(record.kind);
  if (kind != nullptr && record.lungeTimer == kind->lungeDue) {
    record.offsetX -= kLeapBack;
    record.offsetY += kLeapDrop;
    record.vy = kind->jumpSpeed;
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
  const EnemyBehaviour* kind = FindEnemyBehaviour(record.kind);
  if (kind == nullptr) return;
  switch (record.kind) {
    case EnemyKind58: RunShooter(record, *kind); break;
    case EnemyKind62: RunFloaterTurn(record, *kind); break;
    case EnemyKindMinus6: RunMinus6(record, *kind); break;
    case EnemyKindMinus7:
    case EnemyKindMinus55: RunJump(record, *kind); break;
    case EnemyKind69: RunFinalBoss(record, *kind); break;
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
