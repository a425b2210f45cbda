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

// For tests: a table that FindStageTable gives for `table->stageId` in place of the shipped one,
// so that a stage can be started through SetupStage on a small map of the test's own. The table
// must stay alive while it is set, hold 24 rows and be 320 or 30 (arena) columns wide; any other
// width is refused (false). nullptr removes it; ResetStageState removes it too.
bool SetStageTableOverride(const StageTable* table);
