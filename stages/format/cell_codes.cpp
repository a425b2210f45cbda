// The table of the cell codes' names, made from the one list in cell_codes.h.
#include "cell_codes.h"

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
