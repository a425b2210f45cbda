// The map layers: terrain, blocks, items, signs and triggers drawn and touched every frame.
#pragma once

#include <cstdint>

#include "play/map.h"

struct MapCellState {
  int32_t CellCode = 0;  // code of the cell being visited; the only cell input of TouchMapCell
  float TileAnimPhase = 0.0f;      // 0 <= phase < 4; the fast tile frame is its whole part
  float SlowTileAnimPhase = 0.0f;  // likewise, at half the speed
  // Alpha of the help panels: 255 on a touch, 10 less every frame; below 0 hides them. It stops
  // falling far below 0, so a long pause can never wrap it round into sight.
  int32_t HelpPanelAlpha = 0;
  uint8_t BossBattle = 0;  // the boss gate has fired; cleared at every stage start
  float CheckpointX = 0.0f;  // world x of the last checkpoint reached; kept across restarts
};
extern MapCellState MapCells;
void ResetMapCellState();

// One walk over the map in row-major order, as each of the frame's three walks goes: CellCode
// holds the code of the cell being visited, and `visit`(row, column, code) gets every cell that
// holds something (an empty cell does nothing in any walk, so it is passed over). A cell a visit
// changes further on is found changed when the walk comes to it. When the walk ends, CellCode
// holds the code the walk found in the last cell.
template <typename Visit>
void WalkMapCells(Visit&& visit) {
  int32_t code = CellEmpty;
  for (int row = 0; row < kMapRows; ++row) {
    for (int column = 0; column < kMapColumns; ++column) {
      code = CellAt(row, column);
      if (code == CellEmpty) continue;
      MapCells.CellCode = code;
      visit(row, column, code);
    }
  }
  MapCells.CellCode = code;
}

// The map's back layer (terrain, blocks, triggers) and front layer (drawn over the actors), each
// once per frame of play, the back layer before the map's enemies, the front layer after the
// actors are drawn.
void UpdateMapBackLayer();
void UpdateMapFrontLayer();

// Whether the cell at (row, column), taken to hold the code in CellCode, is touched by what that
// code reacts to; items, blocks and their breakers also take their effect here. It never reads or
// writes StageMap: the caller sets CellCode and changes the cell.
bool TouchMapCell(int row, int column);
// The four debris particles of a broken block whose cell lies at screen pixel (x, y), drawn
// from the effect.png cell (cellX, cellY).
void SpawnBlockDebris(int32_t x, int32_t y, int32_t cellX, int32_t cellY);
