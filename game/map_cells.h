// Map cells: the meaning of the codes of the live map, and the state of the map layers.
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

struct MapCellState {
  int32_t CellCode = 0;  // code of the cell being visited
  float TileAnimPhase = 0.0f;
  float SlowTileAnimPhase = 0.0f;
  int32_t HelpPanelAlpha = 0;
  uint8_t BossBattle = 0;  // the boss gate has fired; cleared at every stage start
  float CheckpointX = 0.0f;  // world x of the last checkpoint reached; kept across restarts
};
extern MapCellState MapCells;
void ResetMapCellState();

// The map's back layer (terrain, blocks, triggers) and front layer (drawn over the actors), each
// once per frame of play.
void UpdateMapBackLayer();
void UpdateMapFrontLayer();
