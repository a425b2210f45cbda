// The live map's cell codes and the one way to read and write a cell: every lookup outside the
// 24 x 320 map reads as empty, and every write there is dropped.
#pragma once

#include <cstdint>

// Codes of StageMap cells that stand for one thing each. The ranges (enemies 6-10, 55-63, 69;
// breakables 70-73; waves 80-89, 91, 92; decorations; help signs 501-506) are told apart by
// their numbers where they are handled.
enum MapCell : int32_t {
  CellEmpty = 0,
  CellSoftBlock = -1,
  CellHardBlock = -2,
  CellSolid = 1,
  CellGroundTile = 2,
  CellStageBlock = 3,
  CellGroundStrip = 4,
  CellSpOrb = 5,
  CellPlatform = 11,
  CellPlatformStrip = 12,
  CellPlatformJoint = 22,
  CellSmallHeal = 40,
  CellBigHeal = 41,
  CellBossWall = 90,
  CellGoal = 99,
  CellBossGate = 550,
  CellWaveReserve = 888,
  CellBossSpawnMinus6 = 900,
  CellBossSpawnMinus7 = 901,
  CellFinalBossSpawn = 910,
  CellBossMinion = 911,
  CellHealSpawner = 928,
  CellRespawningEnemy59 = 999,
  CellCheckpoint = 1111,
  CellBossMinus6 = -6,
  CellBossMinus7 = -7,
  CellFinalBoss = -10,
  CellBossMinus55 = -55,
};

// The code at (row, column); CellEmpty outside the map.
int32_t CellAt(int row, int column);
// Writes a cell; nothing outside the map.
void SetCellAt(int row, int column, int32_t code);
// Solid classes for every actor: -4 to 4 but 0 is a wall and a floor, 11 to 20 a platform.
inline bool IsSolidCode(int32_t code) { return code >= -4 && code <= 4 && code != 0; }
inline bool IsPlatformCode(int32_t code) { return code >= 11 && code <= 20; }
