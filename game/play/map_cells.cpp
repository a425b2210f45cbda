#include "play/map_cells.h"

MapCellState MapCells;

void ResetMapCellState() { MapCells = MapCellState{}; }

// Not built yet: nothing of the map is drawn or touched.
void UpdateMapBackLayer() {}
void UpdateMapFrontLayer() {}
bool TouchMapCell(int, int) { return false; }
void SpawnBlockDebris(int32_t, int32_t) {}
