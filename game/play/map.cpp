#include "play/map.h"

#include <cstdint>

#include "common/numbers.h"
#include "play/stage.h"
#include "players/player.h"

#define ZANDREL_MAP_CELL_ONE(name, code) {#name, code, code},
#define ZANDREL_MAP_CELL_RUN(name, first, last) {#name, first, last},
#define ZANDREL_MAP_CELL_MORE(name, first, last) {#name, first, last},
const MapCellName kMapCellNames[] = {
    ZANDREL_MAP_CELL_NAMES(ZANDREL_MAP_CELL_ONE, ZANDREL_MAP_CELL_RUN, ZANDREL_MAP_CELL_MORE)};
#undef ZANDREL_MAP_CELL_ONE
#undef ZANDREL_MAP_CELL_RUN
#undef ZANDREL_MAP_CELL_MORE
const int kMapCellNameCount = static_cast<int>(sizeof(kMapCellNames) / sizeof(kMapCellNames[0]));
static_assert(sizeof(kMapCellNames) / sizeof(kMapCellNames[0]) == 44);

namespace {

bool InIntRange(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

MapPos MapPosAtPixel(int64_t x, int64_t y) {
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
