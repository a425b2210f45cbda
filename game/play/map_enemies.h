// Map-driven enemies, waves and bosses: the cursors that bind records to cells and the counters
// of the walks.
//
// Records are bound to cells by position, anew in every frame: the back layer's walk hands out
// the first enemy indices to its boss-spawn and minion cells, then UpdateMapEnemies continues in
// row-major order with every enemy, breakable, wave and boss cell. Index 0 of both record tables
// is never bound, so one frame binds at most 399 of each; a cell that finds too few records left
// takes none and does nothing.
#pragma once

#include <cstdint>

#include "actors/enemy.h"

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

// Whether `count` more enemy records can still be bound in this frame.
bool EnemyRecordsLeft(int count);
// Binds the next enemy record: advances CurrentEnemyIndex and gives the record at its new value.
// Only after EnemyRecordsLeft said there is one.
Enemy& NextEnemyRecord();
// Ten pop particles at the cell's screen position.
void SpawnPopBurst(int row, int column);
