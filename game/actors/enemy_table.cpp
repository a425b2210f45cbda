#include "actors/enemy_table.h"

#include <iterator>

#include "actors/enemy.h"
#include "world/menu.h"

const EnemyStats kEnemyStats[] = {
    // kind, hp, attack power, sight range, score, pad x, pad top, gravity, large
    {EnemyKind1, 60, 16, 100, 60, 1, 1, 0.2f, 0},
    {EnemyKind2, 90, 25, 120, 90, 3, 15, 0.21f, 0},
    {EnemyKind3, 70, 20, 120, 80, 4, 20, 0.18f, 0},
    {EnemyKind4, 1, 16, 100, 1, 1, 1, 0.1f, 0},
    {EnemyKind5, 70, 20, 120, 80, 4, 20, 0.18f, 0},
    {EnemyKind55, 200, 15, 150, 600, 7, 20, 0.3f, 1},
    {EnemyKind56, 220, 10, 250, 200, 7, 20, 0.25f, 1},
    {EnemyKind57, 300, 8, 250, 250, 7, 35, 0.26f, 1},
    {EnemyKind58, 100, 10, 270, 300, 7, 35, 0.2f, 1},
    {EnemyKind59, 300, 12, 220, 320, 7, 30, 0.2f, 1},
    {EnemyKind60, 300, 25, 150, 320, 7, 35, 0.35f, 1},
    {EnemyKind61, 300, 15, 150, 320, 7, 35, 0.35f, 1},
    {EnemyKind62, 60, 3, 200, 90, 7, 1, 0.15f, 0},
    {EnemyKind63, 100, 5, 4500, 900, 7, 25, 0.25f, 1},
    {EnemyKind69, 1500, 30, 2020, 6900, 7, 20, 0.28f, 1},
    {EnemyKindMinus6, 900, 20, 600, 600, 1, 1, 0.4f, 0},
    {EnemyKindMinus7, 700, 10, 1500, 200, 7, 20, 0.25f, 1},
    {EnemyKindMinus55, 1200, 30, 3000, 4200, 7, 20, 0.6f, 1},
};
static_assert(std::size(kEnemyStats) == kEnemyStatsCount);

// Only kinds 1, 2, 55 and 60 change their row when a player engages them; the others go on
// showing the row they had, which is their idle row once they have run a step. Kind -55 leaps
// first 100 steps after a reset, then every 150; kind 69 sprays from 300 steps after a reset, a
// shot every 20, and on the last stage also from 150 steps on, a shot every 3.
const EnemyBehaviour kEnemyBehaviours[] = {
    // kind, idle row, engaged row, idle frames, age step, stun decay, speed rule,
    //   action due / reset, jump speed, lunge due / reset, extra spray due / reset
    {EnemyKind1, 0, 0, 4, 1, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind2, 2, 3, 4, 1, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind3, 6, kKeepRow, 4, 1, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind4, 0, kKeepRow, 4, 1, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind5, 12, kKeepRow, 4, 1, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind55, 4, 4, 4, 1, 3, SpeedWalkSlowed, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind56, 8, kKeepRow, 4, 1, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind57, 10, kKeepRow, 4, 3, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind58, 13, kKeepRow, 4, 3, 1, SpeedWalk, 0, 100, 0.0f, 0, 0, 0, 0},
    {EnemyKind59, 15, kKeepRow, 4, 3, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind60, 21, 19, 1, 3, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind61, 23, kKeepRow, 4, 3, 1, SpeedWalk, 0, 0, 0.0f, 0, 0, 0, 0},
    {EnemyKind62, 25, kKeepRow, 4, 3, 1, SpeedWalk, 0, 100, 0.0f, 0, 0, 0, 0},
    {EnemyKind63, 26, kKeepRow, 4, 3, 1, SpeedSnap, 0, 0, -10.0f, -10, 0, 0, 0},
    {EnemyKind69, 17, kKeepRow, 4, 3, 2, SpeedSnap, 0, 120, -8.0f, -300, -280, -150, -147},
    {EnemyKindMinus6, 1, kKeepRow, 4, 1, 3, SpeedSnap, 0, 110, -10.0f, 0, 30, 0, 0},
    {EnemyKindMinus7, 8, kKeepRow, 4, 1, 2, SpeedWalk, 0, 90, -8.0f, 0, 0, 0, 0},
    {EnemyKindMinus55, 28, kKeepRow, 4, 1, 3, SpeedWalk, -100, 50, -24.0f, 0, 0, 0, 0},
};
static_assert(std::size(kEnemyBehaviours) == kEnemyBehaviourCount);

const EnemyDarkScale kEnemyDarkScales[] = {
    // difficulty, HP gain, attack factor
    {DifficultyEasy, 5, 3},
    {DifficultyNormal, 16000, 5},
    {DifficultyFull, 100000, 16},
};
static_assert(std::size(kEnemyDarkScales) == kEnemyDarkScaleCount);

// The lengths are the whole parts of 64, 57.6, 51.2, ... 12.8 (and 6.4 below the last share).
const EnemyHpBarStep kEnemyHpBarSteps[] = {
    {1.0, 64}, {0.9, 57}, {0.8, 51}, {0.7, 44}, {0.6, 38},
    {0.5, 32}, {0.4, 25}, {0.3, 19}, {0.2, 12},
};
static_assert(std::size(kEnemyHpBarSteps) == kEnemyHpBarStepCount);

const EnemyStats* FindEnemyStats(int32_t kind) {
  for (const EnemyStats& row : kEnemyStats) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

const EnemyBehaviour* FindEnemyBehaviour(int32_t kind) {
  for (const EnemyBehaviour& row : kEnemyBehaviours) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

const EnemyDarkScale* FindEnemyDarkScale(int32_t difficulty) {
  for (const EnemyDarkScale& row : kEnemyDarkScales) {
    if (row.difficulty == difficulty) return &row;
  }
  return nullptr;
}
