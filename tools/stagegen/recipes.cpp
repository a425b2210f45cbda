// The stage descriptions: the knobs that shape each stage's terrain (see stagegen.cpp for what
// they mean). What each stage holds is its row of the stage inventory.
#include "recipes.h"

#include <cstdlib>
#include <vector>

#include "cell_codes.h"

namespace stagegen {
namespace {

std::vector<Recipe> Build() {
  std::vector<Recipe> all;
  auto add = [&all](Recipe recipe) { all.push_back(std::move(recipe)); };
  // A stage built like an earlier one: its recipe, to change what differs.
  auto like = [&all](int32_t id) {
    for (const Recipe& recipe : all) {
      if (recipe.stageId == id) return recipe;
    }
    std::abort();  // the recipes name only stages described above them
  };
  // A stage with no terrain of its own to shape: an arena (its frame is always the same) or one
  // that plays another's table.
  auto titled = [&add](int32_t id, const char* title) {
    Recipe r;
    r.stageId = id;
    r.title = title;
    add(r);
  };

  {
    Recipe r;
    r.stageId = 0;
    r.title = "ARCADE stage 1: the tutorial road, three ways out";
    r.surface = CellStageBlock;
    r.highestRow = 9;
    r.pitPercent = 6;
    r.platformPercent = 30;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 1;
    r.title = "ARCADE stage 2: rolling hills up to the kind -7 boss";
    r.surface = CellStageBlock;
    r.highestRow = 8;
    r.pitPercent = 10;
    r.platformPercent = 35;
    r.enemyLowestRow = 4;  // every enemy cell comes before the 901 at (5, 290) in row-major order
    r.arena = ArenaKind::Plain;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 2;
    r.title = "ARCADE stage 3: the cave, to the -55 boss";
    r.surface = CellGroundStrip;
    r.highestRow = 8;
    r.pitPercent = 12;
    r.platformPercent = 45;
    r.arena = ArenaKind::Plain;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 3;
    r.title = "ARCADE stage 4: the bomb fields";
    r.surface = CellStageBlock;
    r.highestRow = 8;
    r.pitPercent = 14;
    r.platformPercent = 30;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 4;
    r.title = "ARCADE stage 5: the crates, to the -6 boss";
    r.surface = CellGroundStrip;
    r.highestRow = 8;
    r.pitPercent = 8;
    r.platformPercent = 40;
    r.arena = ArenaKind::Plain;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 5;
    r.title = "ARCADE stage 6: the crowded heights";
    r.surface = CellStageBlock;
    r.highestRow = 7;
    r.pitPercent = 10;
    r.platformPercent = 35;
    add(r);
  }
  titled(6, "ARCADE final arena");
  {
    Recipe r;
    r.stageId = 10;
    r.title = "ARCADE extra stage: everything at once, to the final sequence";
    r.surface = CellStageBlock;
    r.highestRow = 8;
    r.pitPercent = 12;
    r.platformPercent = 35;
    r.enemyLowestRow = 10;  // every enemy cell comes before the 910 at (11, 298) in row-major order
    r.arena = ArenaKind::Plain;
    add(r);
  }
  titled(99, "SURVIVAL arena");
  auto dark = [&add](int id, const char* title, int32_t surface, int highest, int pits, int platforms) {
    Recipe r;
    r.stageId = id;
    r.title = title;
    r.surface = surface;
    r.highestRow = highest;
    r.pitPercent = pits;
    r.platformPercent = platforms;
    add(r);
  };
  dark(100, "DARK MODE stage 1", CellStageBlock, 9, 8, 35);
  dark(101, "DARK MODE stage 2", CellGroundStrip, 8, 12, 40);
  dark(102, "DARK MODE stage 3", CellGroundTile, 7, 10, 40);
  dark(103, "DARK MODE stage 4", CellStageBlock, 8, 10, 35);
  dark(104, "DARK MODE stage 5", CellGroundStrip, 8, 12, 35);
  titled(105, "DARK MODE stage 6 plays the table of ARCADE stage 5");
  {
    Recipe r = like(2);  // ARCADE stage 3 with a few more pits
    r.stageId = 106;
    r.title = "DARK MODE stage 7: the cave again, to the -55 boss";
    r.pitPercent = 14;
    add(r);
  }
  titled(107, "DARK MODE stage 8 plays the table of ARCADE stage 6");
  titled(108, "DARK MODE arena");
  {
    Recipe r;
    r.stageId = 109;
    r.title = "DARK MODE stage 10: the long cave";
    r.surface = CellGroundStrip;
    r.highestRow = 8;
    r.pitPercent = 12;
    r.platformPercent = 50;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 110;
    r.title = "DARK MODE stage 11: the orchard";
    r.surface = CellStageBlock;
    r.platform = CellPlatformStrip;
    r.highestRow = 8;
    r.pitPercent = 10;
    r.platformPercent = 50;
    add(r);
  }
  dark(111, "DARK MODE stage 12", CellGroundTile, 8, 12, 45);
  dark(112, "DARK MODE stage 13", CellStageBlock, 8, 10, 30);
  dark(113, "DARK MODE stage 14: the bomb fields again", CellStageBlock, 8, 14, 30);
  {
    Recipe r;
    r.stageId = 114;
    r.title = "DARK MODE stage 15: a goal on a ledge, or eight -55 bosses";
    r.surface = CellGroundStrip;
    r.highestRow = 9;
    r.pitPercent = 8;
    r.platformPercent = 30;
    r.arena = ArenaKind::Tiered;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 115;
    r.title = "DARK MODE stage 16: the horde, a goal on a ledge, or eight -55 bosses";
    r.surface = CellStageBlock;
    r.highestRow = 9;
    r.pitPercent = 6;
    r.platformPercent = 60;
    r.arena = ArenaKind::Tiered;
    add(r);
  }
  dark(116, "DARK MODE stage 17", CellGroundStrip, 8, 10, 40);
  dark(117, "DARK MODE stage 18: bombs from the sky", CellGroundTile, 9, 8, 25);
  {
    Recipe r = like(10);  // the extra stage with eight more falling bombs
    r.stageId = 118;
    r.title = "DARK MODE stage 19: everything at once, to the final sequence";
    r.surface = CellGroundStrip;
    r.platformPercent = 40;
    add(r);
  }
  dark(119, "DARK MODE stage 20", CellStageBlock, 8, 12, 35);
  titled(120, "DARK MODE final arena (stage 20 on the full difficulty)");
  return all;
}

}  // namespace

const Recipe* FindRecipe(int stageId) {
  static const std::vector<Recipe> recipes = Build();
  for (const Recipe& recipe : recipes) {
    if (recipe.stageId == stageId) return &recipe;
  }
  return nullptr;
}

}  // namespace stagegen
