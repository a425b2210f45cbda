// Map-driven enemies, waves and bosses: the cursors that bind records to cells and the counters
// of the walks.
#pragma once

#include <cstdint>

struct MapEnemyState {
  int32_t CurrentEnemyIndex = 0;      // record being processed; 0 between frames
  int32_t CurrentBreakableIndex = 0;  // likewise for breakables
  int32_t StageFrame = 0;             // frames of play since the stage began
  int32_t WaveRespawnCount = 0;       // kept across stages and runs
  int32_t HealSpawnTimer = 0;         // kept across stages and runs
  int32_t BossDeathCount = 0;         // 0 between frames
};
extern MapEnemyState MapEnemies;
void ResetMapEnemyState();

// The walk over the map that binds and runs enemies, breakables, waves and bosses; once per frame
// of play.
void UpdateMapEnemies();
// The first walk's boss-spawn and minion cells (900, 901, 910, 911), run by the back layer at the
// cell's place in row-major order.
void RunBossSpawnCell(int row, int column);
