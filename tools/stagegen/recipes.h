// The description of every stage that stagegen builds: its inventory of counted cells, its fixed
// cells and the knobs of its terrain. The tables it writes are committed and may then be edited
// by hand; this file is what a fresh generation starts from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell_codes.h"

namespace stagegen {

// What a goal or a help sign stands on: a stretch of ground at its row + 2, a short platform at
// that row (so the way underneath stays open), or nothing (it hangs where the start needs air).
enum class Stand { None, Ground, Platform };

struct FixedCell {
  int row;
  int column;
  int32_t code;
  Stand stand = Stand::None;
};

// How the boss arena behind a gate is built.
enum class ArenaKind {
  None,
  Plain,   // a flat floor between the closing boss wall and the right wall
  Tiered,  // the same, with a platform tier at row 6 for bosses that drop in from far above
};

struct Recipe {
  int stageId = 0;
  int width = 320;
  int sameAs = -1;        // a stage that plays the table of another has no grid of its own
  int lastColumn = 319;   // the wall at the map's right end (the last used column)
  int32_t surface = CellStageBlock;  // the code of a surface's top cell
  int32_t fill = CellGroundTile;     // the code under it
  int32_t platform = CellPlatform;   // the code of floating platforms
  bool caveCeiling = false;
  int highestRow = 8;     // the highest surface row that free terrain climbs to
  int pitPercent = 0;     // chance of a pit at each segment of free terrain
  int platformPercent = 30;
  int enemyLowestRow = 23;  // enemy cells are raised to this row when their spot lies lower
  ArenaKind arena = ArenaKind::None;
  std::string counts;     // "code:number ..." of the cells placed freely
  std::vector<FixedCell> fixed;
  std::string title;      // the first comment line of the file
};

// Every stage table, in the order the files are written.
const std::vector<Recipe>& Recipes();

}  // namespace stagegen
