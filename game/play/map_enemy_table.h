// What each actor cell of the map drives: the enemy kind or breakable type it writes, the window
// around the camera in which its record runs, how a dead record comes back, and the SURVIVAL wave
// cycle, the boss cells and the parts of the final boss.
#pragma once

#include <cstdint>

#include "actors/breakable.h"
#include "actors/enemy.h"

// A record runs while its x lies strictly between CameraX - left and CameraX + right, and in any
// case while StageFrame is at most startAllowance, so every cell places its record in the first
// frames of a stage wherever the camera is.
struct RunWindow {
  float left;
  float right;
  int32_t startAllowance;
};

constexpr RunWindow kStandardWindow{300.0f, 940.0f, 100};
constexpr RunWindow kWideWindow{2000.0f, 740.0f, 3};

// An enemy cell. A dead record of a cell with a respawn range comes back when GetRand(range)
// gives respawnDraw; the others stay dead for the rest of the stage.
struct EnemyCellRow {
  int32_t code;
  EnemyKind kind;
  RunWindow window;
  int32_t respawnRange;  // 0: never comes back
  int32_t respawnDraw;
};

constexpr int kEnemyCellRowCount = 16;
extern const EnemyCellRow kEnemyCellRows[];
// The row of an enemy cell code, or null for any other code.
const EnemyCellRow* FindEnemyCellRow(int32_t code);

// A breakable cell. Outside its window (after the start allowance) the record is not run: its
// hitbox becomes hiddenHitbox on every side, and a cell that marks it dead does so. A bomb is
// updated while dead too (its explosion clock runs on), and comes back when GetRand(range) gives
// respawnDraw once its blastTicks have reached respawnBlastTicks.
struct BreakableCellRow {
  int32_t code;
  BreakableType type;
  RunWindow window;
  float hiddenHitbox;
  bool hiddenMarksDead;
  bool updatedWhileDead;
  int32_t respawnRange;  // 0: never comes back
  int32_t respawnDraw;
  int32_t respawnBlastTicks;
  bool respawnPops;  // a pop burst at the cell when it comes back
};

constexpr int kBreakableCellRowCount = 4;
extern const BreakableCellRow kBreakableCellRows[];
const BreakableCellRow* FindBreakableCellRow(int32_t code);

// A SURVIVAL wave cell: the kind of its six records, and the code it turns into once
// WaveRespawnCount reaches its threshold.
struct WaveCellRow {
  int32_t code;
  EnemyKind kind;
  int32_t nextCode;
  int32_t respawnThreshold;
};

constexpr int kWaveRecordCount = 6;
constexpr int kWaveCellRowCount = 12;
extern const WaveCellRow kWaveCellRows[];
const WaveCellRow* FindWaveCellRow(int32_t code);

// A wave cell's dead record comes back on a draw of 0 or 1 from GetRand(10000 - K), with
// K = min(RunScore + 1000, 8000).
constexpr int32_t kWaveDrawBase = 10000;
constexpr int32_t kWaveScoreStart = 1000;
constexpr int32_t kWaveScoreCap = 8000;
constexpr int32_t kWaveRespawnHighestDraw = 1;
constexpr int32_t kWaveFirstCode = 80;

// A boss cell: its kind, how many rows above the cell its record runs, and whether it waits for
// the boss battle.
struct BossCellRow {
  int32_t code;
  EnemyKind kind;
  int32_t rowsAbove;
  bool runsOnlyInBattle;
};

constexpr int kBossCellRowCount = 3;
extern const BossCellRow kBossCellRows[];
const BossCellRow* FindBossCellRow(int32_t code);

// The final boss: groups of parts, each joining once BossDeathCount has reached joinAt. A group
// that shifts stands at column + shiftBase - BossDeathCount, counted as each part is handled.
struct FinalBossGroup {
  EnemyKind kind;
  int32_t count;
  int32_t joinAt;
  bool shiftsWithDeaths;
};

constexpr int32_t kFinalBossRowsAbove = 13;
constexpr int32_t kFinalBossShiftBase = 5;
constexpr int kFinalBossGroupCount = 4;
constexpr int kFinalBossPartCount = 15;  // all groups together
extern const FinalBossGroup kFinalBossGroups[];

// The boss minion of the first walk.
constexpr EnemyKind kMinionKind = EnemyKind1;
constexpr int32_t kMinionRespawnTimer = -400;

// The heal spawner fires when its timer reaches this.
constexpr int32_t kHealSpawnPeriod = 20000;

// A pop burst is this many particles.
constexpr int kPopBurstParticles = 10;
