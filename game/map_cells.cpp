#include "map_cells.h"

MapCellState MapCells;

void ResetMapCellState() { MapCells = MapCellState{}; }
