// The live map and the one way to read and write a cell: every lookup outside the 24 x 320 map
// reads as empty, and every write there is dropped. The cell codes' names and solid classes are
// the level files' own (cell_codes.h), shared with the tools that write and check them.
#pragma once

#include <cstdint>

#include "cell_codes.h"
#include "play/stage.h"

// The code at (row, column); CellEmpty outside the map. Inline: the map walks of every frame and
// every actor's collision read cells by the tens of thousands.
inline int32_t CellAt(int row, int column) {
  if (row < 0 || row >= kMapRows || column < 0 || column >= kMapColumns) return CellEmpty;
  return Stage.StageMap[row][column];
}
// Writes a cell; nothing outside the map.
inline void SetCellAt(int row, int column, int32_t code) {
  if (row < 0 || row >= kMapRows || column < 0 || column >= kMapColumns) return;
  Stage.StageMap[row][column] = code;
}
// A map cell's side in pixels: cell (row, column) covers world x from column * kCellSize and
// y from row * kCellSize.
constexpr int32_t kCellSize = 32;

// A map position that may lie far outside the map.
struct MapPos {
  int64_t row;
  int64_t column;
};
// The map cell under the whole screen pixel (x, y): column (x + trunc(CameraX)) / kCellSize and
// row y / kCellSize, every division truncating toward zero.
MapPos MapPosAtPixel(int64_t x, int64_t y);
// The same under screen point (x, y), each coordinate truncated toward zero first.
MapPos MapPosAtScreen(float x, float y);
// The code at a position; CellEmpty outside the map, however far.
int32_t CellAtPos(MapPos pos);
// Writes a cell; nothing outside the map, as a read there finds nothing.
void SetCellAtPos(MapPos pos, int32_t code);
// The code under a screen point.
inline int32_t CellAtScreen(float x, float y) { return CellAtPos(MapPosAtScreen(x, y)); }
