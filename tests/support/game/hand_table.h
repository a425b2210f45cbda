// A stage table of a test's own, 320 columns wide: a floor of code 1 in rows 13 to 23 and sealed
// ends (columns 0 and 319 solid above it); the test adds its cells, pits and walls.
//
//   HandTable t(3);            // plays as stage 3 (its stageId)
//   t.Pit(40, 42);             // three columns open to the bottom
//   t.Set(11, 90, 99);         // a goal standing on the floor
//   SetStageTableOverride(&t.table);
#pragma once

#include <cstdint>
#include <vector>

#include "play/stage.h"
#include "play/stage_tables.h"

struct HandTable {
  explicit HandTable(int32_t stageId) : cells(kMapRows * kMapColumns, 0) {
    table = StageTable{stageId, kMapColumns, cells.data()};
    for (int r = 13; r < kMapRows; ++r) {
      for (int c = 0; c < kMapColumns; ++c) Set(r, c, 1);
    }
    for (int r = 0; r < 13; ++r) {
      Set(r, 0, 1);
      Set(r, kMapColumns - 1, 1);
    }
  }
  HandTable(const HandTable&) = delete;
  HandTable& operator=(const HandTable&) = delete;

  void Set(int r, int c, int32_t code) { cells[r * kMapColumns + c] = code; }
  void Pit(int first, int last) {
    for (int c = first; c <= last; ++c) {
      for (int r = 13; r < kMapRows; ++r) Set(r, c, 0);
    }
  }

  std::vector<int32_t> cells;
  StageTable table;
};
