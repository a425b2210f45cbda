// The stage descriptions: the knobs that shape each stage's terrain (see stagegen.cpp for what
// they mean), one row per stage table in stage order. What each stage holds is its row of the
// stage inventory. An arena's frame is always the same, and a stage that plays another's table
// has no terrain of its own: their rows hold only a title.
#include "recipes.h"

#include "cell_codes.h"

namespace stagegen {
namespace {

constexpr ArenaKind kPlain = ArenaKind::Plain;
constexpr ArenaKind kTiered = ArenaKind::Tiered;
constexpr ArenaKind kNone = ArenaKind::None;

// stage, title, surface, highest row, pit %, platform %, boss arena, lowest enemy row, platforms
const Recipe kRecipes[] = {
    {0, "ARCADE stage 1: the tutorial road, three ways out", CellStageBlock, 9, 6, 30},
    // Every enemy cell comes before the 901 at (5, 290) in row-major order.
    {1, "ARCADE stage 2: rolling hills up to the kind -7 boss", CellStageBlock, 8, 10, 35, kPlain, 4},
    {2, "ARCADE stage 3: the cave, to the -55 boss", CellGroundStrip, 8, 12, 45, kPlain},
    {3, "ARCADE stage 4: the bomb fields", CellStageBlock, 8, 14, 30},
    {4, "ARCADE stage 5: the crates, to the -6 boss", CellGroundStrip, 8, 8, 40, kPlain},
    {5, "ARCADE stage 6: the crowded heights", CellStageBlock, 7, 10, 35},
    {6, "ARCADE final arena"},
    // Every enemy cell comes before the 910 at (11, 298) in row-major order.
    {10, "ARCADE extra stage: everything at once, to the final sequence", CellStageBlock, 8, 12, 35, kPlain, 10},
    {99, "SURVIVAL arena"},
    {100, "DARK MODE stage 1", CellStageBlock, 9, 8, 35},
    {101, "DARK MODE stage 2", CellGroundStrip, 8, 12, 40},
    {102, "DARK MODE stage 3", CellGroundTile, 7, 10, 40},
    {103, "DARK MODE stage 4", CellStageBlock, 8, 10, 35},
    {104, "DARK MODE stage 5", CellGroundStrip, 8, 12, 35},
    {105, "DARK MODE stage 6 plays the table of ARCADE stage 5"},
    // ARCADE stage 3 with a few more pits.
    {106, "DARK MODE stage 7: the cave again, to the -55 boss", CellGroundStrip, 8, 14, 45, kPlain},
    {107, "DARK MODE stage 8 plays the table of ARCADE stage 6"},
    {108, "DARK MODE arena"},
    {109, "DARK MODE stage 10: the long cave", CellGroundStrip, 8, 12, 50},
    {110, "DARK MODE stage 11: the orchard", CellStageBlock, 8, 10, 50, kNone, 23, CellPlatformStrip},
    {111, "DARK MODE stage 12", CellGroundTile, 8, 12, 45},
    {112, "DARK MODE stage 13", CellStageBlock, 8, 10, 30},
    {113, "DARK MODE stage 14: the bomb fields again", CellStageBlock, 8, 14, 30},
    {114, "DARK MODE stage 15: a goal on a ledge, or eight -55 bosses", CellGroundStrip, 9, 8, 30, kTiered},
    {115, "DARK MODE stage 16: the horde, a goal on a ledge, or eight -55 bosses", CellStageBlock, 9, 6, 60, kTiered},
    {116, "DARK MODE stage 17", CellGroundStrip, 8, 10, 40},
    {117, "DARK MODE stage 18: bombs from the sky", CellGroundTile, 9, 8, 25},
    // The extra stage again, with eight more falling bombs.
    {118, "DARK MODE stage 19: everything at once, to the final sequence", CellGroundStrip, 8, 12, 40, kPlain, 10},
    {119, "DARK MODE stage 20", CellStageBlock, 8, 12, 35},
    {120, "DARK MODE final arena (stage 20 on the full difficulty)"},
};

}  // namespace

const Recipe* FindRecipe(int stageId) {
  for (const Recipe& recipe : kRecipes) {
    if (recipe.stageId == stageId) return &recipe;
  }
  return nullptr;
}

}  // namespace stagegen
