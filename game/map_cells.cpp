#include "map_cells.h"

MapCellState MapCells;

void ResetMapCellState() { MapCells = MapCellState{}; }

// The map layers are not built yet.
void UpdateMapBackLayer() {}
void UpdateMapFrontLayer() {}
