// Enemy records: every enemy and boss is one record, driven by a map cell.
#pragma once

#include <cstdint>

#include "common/geometry.h"

enum EnemyKind : int32_t {
  EnemyKind1 = 1,
  EnemyKind2 = 2,
  EnemyKind3 = 3,
  EnemyKind4 = 4,
  EnemyKind5 = 5,
  EnemyKind55 = 55,
  EnemyKind56 = 56,
  EnemyKind57 = 57,
  EnemyKind58 = 58,
  EnemyKind59 = 59,
  EnemyKind60 = 60,
  EnemyKind61 = 61,
  EnemyKind62 = 62,
  EnemyKind63 = 63,
  EnemyKind69 = 69,
  EnemyKindMinus6 = -6,
  EnemyKindMinus7 = -7,
  EnemyKindMinus55 = -55,
};

struct Enemy {
  int32_t kind = 0;
  int64_t hp = 0;
  int64_t shownHp = 0;
  int64_t maxHp = 0;
  int32_t facing = 0;  // 0 right, 1 left
  int32_t attackPower = 0;
  int32_t sightRange = 0;
  int32_t scoreValue = 0;
  int32_t hitboxPadX = 0;
  int32_t hitboxPadTop = 0;
  float gravity = 0.0f;
  uint8_t large = 0;
  uint8_t statsApplied = 0;
  uint8_t dead = 0;
  uint8_t hitByP1 = 0;
  uint8_t hitByP2 = 0;
  uint8_t engagedP1 = 0;
  uint8_t engagedP2 = 0;
  uint8_t launched = 0;
  int32_t launchStep = 0;
  uint8_t launchHitLatch = 0;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float cellX = 0.0f;  // column * kCellSize of the driving cell
  float cellY = 0.0f;  // row * kCellSize of the driving cell
  Box hitbox;          // screen coordinates
  int32_t age = 0;
  int32_t hitStun = 0;
  int32_t spriteRow = 0;
  int32_t burstCount = 0;
  int32_t actionTimer = 0;
  int32_t lungeTimer = 0;
  int32_t extraSprayTimer = 0;
  int32_t respawnTimer = 0;
  int32_t frame = 0;
  float animClock = 0.0f;
};

// Engaged: a player's body is within the enemy's sight range.
inline bool IsEngaged(const Enemy& record) { return record.engagedP1 != 0 || record.engagedP2 != 0; }

constexpr int kEnemySlotCount = 400;

struct EnemyState {
  // Index 0 is never bound to a map cell.
  Enemy EnemySlots[kEnemySlotCount];
};
extern EnemyState Enemies;
void ResetEnemyState();

// Makes a record fresh: no kind, no stats, alive, facing left. The cell position, the hitbox
// pads, gravity, size and the right and top hitbox edges keep their values.
void ResetEnemy(Enemy& record);

// Applies the stats of the kind of EnemySlots[CurrentEnemyIndex] once (nothing while its stats
// are applied).
void ApplyEnemyStats();
// One step of behaviour of the record driven by the cell at (row, column); CurrentEnemyIndex holds
// its index.
void UpdateEnemy(Enemy& record, int row, int column);
// Draws the record and spawns its damage numbers.
void DrawEnemy(Enemy& record);
// Lets every enemy and breakable be hit again by player `index` (0 or 1; any other does nothing).
void ClearHitFlags(int index);
