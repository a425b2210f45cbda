#include "play/map.h"

#include "play/stage.h"

int32_t CellAt(int row, int column) {
  if (row < 0 || row >= kMapRows || column < 0 || column >= kMapColumns) return CellEmpty;
  return Stage.StageMap[row][column];
}

void SetCellAt(int row, int column, int32_t code) {
  if (row < 0 || row >= kMapRows || column < 0 || column >= kMapColumns) return;
  Stage.StageMap[row][column] = code;
}
