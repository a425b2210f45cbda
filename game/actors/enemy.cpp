#include "actors/enemy.h"

#include "actors/breakable.h"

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

// Not built yet: enemies have no stats, do not move and are not drawn.
void ApplyEnemyStats() {}
void UpdateEnemy(Enemy&, int, int) {}
void DrawEnemy(Enemy&) {}

void ClearHitFlags(int index) {
  if (index == 0) {
    for (Enemy& enemy : Enemies.EnemySlots) enemy.hitByP1 = 0;
    for (Breakable& breakable : Breakables.BreakableSlots) breakable.hitByP1 = false;
  } else if (index == 1) {
    for (Enemy& enemy : Enemies.EnemySlots) enemy.hitByP2 = 0;
    for (Breakable& breakable : Breakables.BreakableSlots) breakable.hitByP2 = false;
  }
}
