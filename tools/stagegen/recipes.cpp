// The stage descriptions. The counts and fixed cells are each stage's inventory; the knobs shape
// its terrain (see stagegen.cpp for what they mean).
#include "recipes.h"

#include <cstdlib>

#include "cell_codes.h"

namespace stagegen {
namespace {

// Stages 114 and 115 hold their gates, checkpoints and -55 bosses in eight rows of one column each.
const int kEightRows[] = {2, 3, 6, 9, 12, 15, 20, 23};

std::vector<FixedCell> EightRows(int column, int32_t code) {
  std::vector<FixedCell> cells;
  for (int row : kEightRows) cells.push_back({row, column, code});
  return cells;
}

std::vector<FixedCell> Join(std::vector<FixedCell> a, const std::vector<FixedCell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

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
  // The 30-column boss arenas: the kind-69 boss in the top row of column 15, and their counts.
  auto arena = [&add](int32_t id, const char* title, const char* counts) {
    Recipe r;
    r.stageId = id;
    r.width = 30;
    r.title = title;
    r.counts = counts;
    r.fixed = {{0, 15, 69}};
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
    r.counts = "6:16 63:1 70:3 71:1 72:1 5:27 41:3";
    r.fixed = {{5, 314, CellGoal, Stand::Ground},           {8, 3, CellGoal, Stand::Platform},
               {10, 159, CellGoal, Stand::Ground},          {5, 167, CellBossSpawnMinus6},
               {10, 20, CellHelpSign + 0, Stand::None},     {10, 32, CellHelpSign + 1, Stand::Platform},
               {10, 48, CellHelpSign + 2, Stand::Platform}, {7, 67, CellHelpSign + 3, Stand::Platform},
               {10, 87, CellHelpSign + 4, Stand::Ground},   {10, 104, CellHelpSign + 5, Stand::Ground}};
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
    r.counts = "6:26 63:1 70:2 72:1 73:7 5:81 41:3";
    r.fixed = {{23, 310, CellBossGate},
               {23, 209, CellCheckpoint},
               {5, 290, CellBossSpawnMinus7},
               {6, 286, CellBossMinion},
               {6, 294, CellBossMinion}};
    add(r);
  }
  {
    Recipe r;
    r.stageId = 2;
    r.title = "ARCADE stage 3: the cave, to the -55 boss";
    r.surface = CellGroundStrip;
    r.caveCeiling = true;
    r.highestRow = 8;
    r.pitPercent = 12;
    r.platformPercent = 45;
    r.arena = ArenaKind::Plain;
    r.counts = "6:13 7:5 8:2 10:2 58:1 59:1 62:3 63:1 72:4 5:183 41:4";
    r.fixed = {
        {23, 310, CellBossGate}, {23, 79, CellCheckpoint}, {23, 229, CellCheckpoint}, {23, 297, CellBossMinus55}};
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
    r.counts = "6:7 7:9 73:8 5:46";
    r.fixed = {{9, 220, CellGoal, Stand::Ground}, {23, 150, CellCheckpoint}};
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
    r.counts = "8:9 9:1 10:5 56:1 57:7 61:9 62:7 70:12 71:13 5:161 41:3 50:7";
    r.fixed = {{23, 314, CellBossGate}, {23, 222, CellCheckpoint}, {23, 299, CellBossMinus6}};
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
    r.counts = "10:3 58:25 59:19 60:15 62:16 5:16 41:1";
    r.fixed = {{6, 310, CellGoal, Stand::Ground}, {23, 182, CellCheckpoint}};
    add(r);
  }
  arena(6, "ARCADE final arena", "5:22");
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
    r.counts = "6:10 7:13 8:5 9:1 55:2 56:6 57:4 58:9 59:12 60:8 61:2 62:7 73:14 5:28";
    r.fixed = {{23, 310, CellBossGate}, {23, 262, CellCheckpoint}, {11, 298, CellFinalBossSpawn}};
    add(r);
  }
  {
    Recipe r;
    r.stageId = 99;
    r.width = 30;
    r.title = "SURVIVAL arena";
    r.fixed = {{3, 9, CellWaveReserve}, {3, 14, CellWaveReserve}, {3, 16, CellWaveReserve},  {3, 21, CellWaveReserve},
               {8, 4, CellWaveReserve}, {8, 26, CellWaveReserve}, {10, 15, CellWaveReserve}, {8, 15, CellHealSpawner}};
    add(r);
  }
  auto dark = [&add](int id, const char* title, int32_t surface, int last, int highest, int pits, int platforms,
                     const char* counts, std::vector<FixedCell> fixed) {
    Recipe r;
    r.stageId = id;
    r.title = title;
    r.surface = surface;
    r.lastColumn = last;
    r.highestRow = highest;
    r.pitPercent = pits;
    r.platformPercent = platforms;
    r.counts = counts;
    r.fixed = std::move(fixed);
    add(r);
  };
  dark(100, "DARK MODE stage 1", CellStageBlock, 158, 9, 8, 35, "6:17 7:3 56:36", {{8, 154, CellGoal, Stand::Ground}});
  dark(101, "DARK MODE stage 2", CellGroundStrip, 144, 8, 12, 40, "6:3 7:2 10:6 55:5 57:9 59:9 61:2 62:7",
       {{8, 124, CellGoal, Stand::Ground}});
  dark(102, "DARK MODE stage 3", CellGroundTile, 144, 7, 10, 40, "6:1 9:4 62:24", {{5, 118, CellGoal, Stand::Ground}});
  dark(103, "DARK MODE stage 4", CellStageBlock, 144, 8, 10, 35, "6:1 10:7 58:34 59:5",
       {{7, 125, CellGoal, Stand::Ground}});
  dark(104, "DARK MODE stage 5", CellGroundStrip, 165, 8, 12, 35, "6:7 8:8 58:17 60:9 62:6",
       {{8, 163, CellGoal, Stand::Ground}});
  {
    Recipe r;
    r.stageId = 105;
    r.sameAs = 4;
    r.title = "DARK MODE stage 6 plays the table of ARCADE stage 5";
    add(r);
  }
  {
    Recipe r = like(2);  // the same inventory as ARCADE stage 3, a few more pits
    r.stageId = 106;
    r.title = "DARK MODE stage 7: the cave again, to the -55 boss";
    r.pitPercent = 14;
    add(r);
  }
  {
    Recipe r;
    r.stageId = 107;
    r.sameAs = 5;
    r.title = "DARK MODE stage 8 plays the table of ARCADE stage 6";
    add(r);
  }
  arena(108, "DARK MODE arena", "57:10 58:10 5:22");
  {
    Recipe r;
    r.stageId = 109;
    r.title = "DARK MODE stage 10: the long cave";
    r.surface = CellGroundStrip;
    r.caveCeiling = true;
    r.highestRow = 8;
    r.pitPercent = 12;
    r.platformPercent = 50;
    r.counts = "6:9 8:14 10:28 55:5 56:4 62:9 70:20 71:26 5:197 41:8";
    r.fixed = {{5, 313, CellGoal, Stand::Ground}};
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
    r.counts = "6:23 56:1 63:2 70:14 71:17 5:152 40:54 41:6";
    r.fixed = {{5, 314, CellGoal, Stand::Ground}, {12, 40, CellPlatformJoint}};
    add(r);
  }
  dark(111, "DARK MODE stage 12", CellGroundTile, 218, 8, 12, 45, "6:11 7:1 5:134",
       {{8, 201, CellGoal, Stand::Ground}});
  dark(112, "DARK MODE stage 13", CellStageBlock, 144, 8, 10, 30, "6:1 9:23", {{9, 112, CellGoal, Stand::Ground}});
  dark(113, "DARK MODE stage 14: the bomb fields again", CellStageBlock, 319, 8, 14, 30, "6:7 7:9 56:6 73:28 5:2",
       {{9, 315, CellGoal, Stand::Ground}, {23, 150, CellCheckpoint}});
  {
    Recipe r;
    r.stageId = 114;
    r.title = "DARK MODE stage 15: a goal on a ledge, or eight -55 bosses";
    r.surface = CellGroundStrip;
    r.highestRow = 9;
    r.pitPercent = 8;
    r.platformPercent = 30;
    r.arena = ArenaKind::Tiered;
    r.counts = "60:25";
    r.fixed = Join(
        Join(Join({{8, 185, CellGoal, Stand::Platform}}, EightRows(310, CellBossGate)), EightRows(229, CellCheckpoint)),
        EightRows(297, CellBossMinus55));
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
    r.counts = "8:17 10:9 56:24 57:22 58:13 60:23 61:7 62:10";
    r.fixed = Join(Join({{8, 278, CellGoal, Stand::Platform}}, EightRows(310, CellBossGate)),
                   EightRows(297, CellBossMinus55));
    add(r);
  }
  dark(116, "DARK MODE stage 17", CellGroundStrip, 144, 8, 10, 40, "6:8 57:6 61:7 62:23",
       {{9, 120, CellGoal, Stand::Ground}});
  dark(117, "DARK MODE stage 18: bombs from the sky", CellGroundTile, 156, 9, 8, 25, "6:1 72:1 73:27",
       {{9, 153, CellGoal, Stand::Ground}});
  {
    Recipe r = like(10);  // the extra stage's inventory with eight more falling bombs
    r.stageId = 118;
    r.title = "DARK MODE stage 19: everything at once, to the final sequence";
    r.surface = CellGroundStrip;
    r.platformPercent = 40;
    r.counts = "6:10 7:13 8:5 9:1 55:2 56:6 57:4 58:9 59:12 60:8 61:2 62:7 73:22 5:28";
    add(r);
  }
  dark(119, "DARK MODE stage 20", CellStageBlock, 195, 8, 12, 35, "6:1 9:42 62:9", {{7, 192, CellGoal, Stand::Ground}});
  arena(120, "DARK MODE final arena (stage 20 on the full difficulty)", "5:22");
  return all;
}

}  // namespace

const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = Build();
  return recipes;
}

}  // namespace stagegen
