/*
 * Maps screen coordinates to map cells through the camera, and narrows 64-bit positions to int
 * only once they fit the int range.
 */
#include "play/map.h"

#include <cstdint>

#include "common/numbers.h"
#include "play/stage.h"
#include "players/player.h"

namespace {

bool InIntRange(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

MapPos MapPosAtPixel(int64_t x, int64_t y) {
  // Example: x 10, y 70 and CameraX 100.7 give column (10 + 100) / 32 = 3 and row 70 / 32 = 2.
  return MapPos{y / kCellSize, (x + TruncToInt32(CameraX)) / kCellSize};
}

MapPos MapPosAtScreen(float x, float y) { return MapPosAtPixel(TruncToInt32(x), TruncToInt32(y)); }

int32_t CellAtPos(MapPos pos) {
  if (!InIntRange(pos.row) || !InIntRange(pos.column)) return CellEmpty;
  return CellAt(static_cast<int>(pos.row), static_cast<int>(pos.column));
}

void SetCellAtPos(MapPos pos, int32_t code) {
  if (!InIntRange(pos.row) || !InIntRange(pos.column)) return;
  SetCellAt(static_cast<int>(pos.row), static_cast<int>(pos.column), code);
}
