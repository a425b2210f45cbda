// The constant stage tables, made at build time from the level files in stages/.
#pragma once

#include <cstdint>

// One stage's cell codes, row after row: 24 rows of `width` codes (320, or 30 for an arena).
struct StageTable {
  int32_t stageId;
  int32_t width;
  const int32_t* cells;
};

// Every table, by rising stage number. Stages that play another stage's table share its cells.
extern const StageTable kStageTables[];
extern const int kStageTableCount;

// The table of a stage, or nullptr when the stage has none.
const StageTable* FindStageTable(int32_t stageId);
