// The description of every stage that stagegen builds: the knobs of its terrain. What the stage
// holds, its counted and fixed cells, is its row of the stage inventory (stage_inventory.h). The
// tables it writes are committed as they come out (stagegen_test holds them to it): a stage is
// changed here or in the inventory, and stagegen run again.
#pragma once

#include <cstdint>

#include "cell_codes.h"

namespace stagegen {

// How the boss arena behind a gate is built.
enum class ArenaKind {
  None,
  Plain,   // a flat floor between the closing boss wall and the right wall
  Tiered,  // the same, with a platform tier at row 6 for bosses that drop in from far above
};

struct Recipe {
  int stageId = 0;
  const char* title = "";  // the first comment line of the file
  int32_t surface = CellStageBlock;  // the code of a surface's top cell
  int highestRow = 8;  // the highest surface row that free terrain climbs to
  int pitPercent = 0;  // chance of a pit at each segment of free terrain
  int platformPercent = 30;  // chance of a floating platform over a flat run
  ArenaKind arena = ArenaKind::None;
  int enemyLowestRow = 23;  // enemy cells are raised to this row when their spot lies lower
  int32_t platform = CellPlatform;  // the code of floating platforms
  int32_t fill = CellGroundTile;  // the code under a surface
};

// The description of a stage, or nullptr.
const Recipe* FindRecipe(int stageId);

}  // namespace stagegen
