// The map layers: terrain, blocks, items, signs and triggers drawn and touched every frame.
#pragma once

#include <cstdint>

#include "play/map.h"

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
// Whether the cell at (row, column), taken to hold the code in CellCode, is touched by what that
// code reacts to; some codes also apply their effect. It never reads or writes StageMap.
bool TouchMapCell(int row, int column);
// The debris of a broken block at screen pixel (x, y).
void SpawnBlockDebris(int32_t x, int32_t y);
