// The level design over the shipped stage tables: each table within its inventory, and laid out so
// that play can use it (start and restart zones, sealed ends, boss arenas, floors, pits, actors
// that land, goals on the ground). Every rule is also run on small hand-made maps: a sound one that
// passes them all, and for each rule a broken one that it must catch.
#include "stage_inventory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "map_walk_fixture.h"
#include "play/map_cells.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "stage_rules.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The inventory as data

TEST(StageInventoryTest, HasOneRowPerShippedTableInStageOrder) {
  ASSERT_EQ(kStageInventoryCount, kStageTableCount);
  for (int i = 0; i < kStageInventoryCount; ++i) {
    EXPECT_EQ(kStageInventory[i].stageId, kStageTables[i].stageId) << "row " << i;
    EXPECT_EQ(kStageInventory[i].width, kStageTables[i].width) << "stage " << kStageInventory[i].stageId;
    if (i > 0) {
      EXPECT_LT(kStageInventory[i - 1].stageId, kStageInventory[i].stageId);
    }
  }
}

TEST(StageInventoryTest, StagesThatShareATableShareItsInventory) {
  for (int i = 0; i < kStageInventoryCount; ++i) {
    const StageInventory& row = kStageInventory[i];
    if (row.sameAs < 0) continue;
    const StageInventory* original = FindStageInventory(row.sameAs);
    ASSERT_NE(original, nullptr);
    for (int32_t code : InventoryCodes()) {
      EXPECT_EQ(ExpectedCount(row, code), ExpectedCount(*original, code))
          << "stage " << row.stageId << " code " << code;
    }
  }
}

// The largest needs of the inventory: 133 enemy indices on stage 115 (125 enemies and eight -55
// bosses) and 46 breakables on stage 109, far inside the 399 records of each kind.
TEST(StageInventoryTest, LargestIndexNeedsAreThoseOfStages115And109) {
  int mostEnemies = 0;
  int mostBreakables = 0;
  int32_t enemyStage = -1;
  int32_t breakableStage = -1;
  for (int i = 0; i < kStageInventoryCount; ++i) {
    const StageInventory& row = kStageInventory[i];
    int enemies = 0;
    int breakables = 0;
    for (int32_t code : InventoryCodes()) {
      int n = ExpectedCount(row, code);
      bool enemy = (code >= 6 && code <= 10) || (code >= 55 && code <= 63) || code == 69 || code == 900 ||
                   code == 901 || code == 911 || code == -55 || code == -6;
      enemies += enemy ? n : code == 888 ? 6 * n : code == 910 ? 15 * n : 0;
      breakables += code >= 70 && code <= 73 ? n : 0;
    }
    if (enemies > mostEnemies) {
      mostEnemies = enemies;
      enemyStage = row.stageId;
    }
    if (breakables > mostBreakables) {
      mostBreakables = breakables;
      breakableStage = row.stageId;
    }
  }
  EXPECT_EQ(mostEnemies, 133);
  EXPECT_EQ(enemyStage, 115);
  EXPECT_EQ(mostBreakables, 46);
  EXPECT_EQ(breakableStage, 109);
}

// ---------------------------------------------------------------------------------------------
// The shipped tables, one case per stage and rule. The fixed cells, the last columns and the arena
// frames are checked by the stage data test with the same rules.

struct ShippedCase {
  int32_t stageId;
  StageRule rule;
};

std::vector<ShippedCase> ShippedCases() {
  std::vector<ShippedCase> cases;
  for (const StageRuleInfo& info : AllStageRules()) {
    if (info.rule == StageRule::FixedCells || info.rule == StageRule::LastColumn ||
        info.rule == StageRule::ArenaFrame) {
      continue;
    }
    for (int i = 0; i < kStageTableCount; ++i) cases.push_back({kStageTables[i].stageId, info.rule});
  }
  return cases;
}

class ShippedStageTest : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedStageTest, KeepsTheLevelRule) {
  const ShippedCase& c = GetParam();
  const StageTable* table = FindStageTable(c.stageId);
  const StageInventory* inventory = FindStageInventory(c.stageId);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(inventory, nullptr);
  std::vector<RuleViolation> violations = CheckStageRule(c.rule, *table, *inventory);
  EXPECT_TRUE(violations.empty()) << DescribeViolations(violations);
}

INSTANTIATE_TEST_SUITE_P(Tables, ShippedStageTest, ::testing::ValuesIn(ShippedCases()),
                         [](const ::testing::TestParamInfo<ShippedCase>& info) {
                           return std::string(RuleInfo(info.param.rule).id) + "_" + RuleInfo(info.param.rule).name +
                                  "_stage" + std::to_string(info.param.stageId);
                         });

// ---------------------------------------------------------------------------------------------
// Hand-made maps

struct Fixture {
  int32_t stageId = 0;
  int width = 320;
  std::vector<int32_t> cells;
  StageInventory inventory;

  int32_t& at(int row, int column) { return cells[static_cast<size_t>(row * width + column)]; }
  StageTable Table() const { return {stageId, width, cells.data()}; }
  void Fill(int row0, int row1, int column0, int column1, int32_t code) {
    for (int row = row0; row <= row1; ++row) {
      for (int column = column0; column <= column1; ++column) at(row, column) = code;
    }
  }
  // Moves a cell, and the inventory's fixed cell with it.
  void MoveFixed(int row, int column, int toRow, int toColumn) {
    std::swap(at(row, column), at(toRow, toColumn));
    for (InventoryCell& cell : inventory.fixed) {
      if (cell.row == row && cell.column == column) cell = {toRow, toColumn, cell.code};
    }
  }
};

// A long stage with a floor of stage blocks in row 13 over filled ground, a wall in column 0, a
// three-column pit at 60 to 62, a checkpoint at column 100, and either a boss arena for a gate in
// column 310 (a 90 wall in column 280, a solid wall from column 301 on, a -55 boss at (23, 297))
// or a goal at (11, 200) and a wall in column 319.
Fixture LongStage(bool boss) {
  Fixture f;
  f.stageId = 2;
  f.width = 320;
  f.cells.assign(24 * 320, 0);
  f.Fill(13, 13, 0, 319, 3);
  f.Fill(14, 23, 0, 319, 2);
  f.Fill(0, 12, 0, 0, 2);
  f.Fill(13, 23, 60, 62, 0);
  f.at(23, 100) = 1111;
  f.at(12, 40) = 6;
  f.at(12, 150) = 6;
  f.at(12, 45) = 70;
  f.at(1, 90) = 63;
  f.at(0, 170) = 73;
  f.at(11, 50) = 5;
  f.at(11, 51) = 5;
  f.at(11, 52) = 5;
  f.at(11, 55) = 41;
  f.inventory = {2, 320, {{6, 2}, {70, 1}, {63, 1}, {73, 1}, {5, 3}, {41, 1}}, {{23, 100, 1111}}};
  if (boss) {
    f.Fill(0, 12, 280, 280, 90);
    f.Fill(0, 12, 301, 319, 1);
    f.Fill(14, 22, 297, 297, 2);
    f.at(23, 310) = 550;
    f.at(23, 297) = -55;
    f.inventory.fixed.push_back({23, 310, 550});
    f.inventory.fixed.push_back({23, 297, -55});
  } else {
    f.Fill(0, 12, 319, 319, 2);
    f.at(11, 200) = 99;
    f.inventory.fixed.push_back({11, 200, 99});
  }
  return f;
}

// The SURVIVAL arena: walls in columns 0 and 29, stage blocks in row 13, a wave cell and the heal
// spawner.
Fixture Arena() {
  Fixture f;
  f.stageId = 99;
  f.width = 30;
  f.cells.assign(24 * 30, 0);
  f.Fill(0, 12, 0, 0, 1);
  f.Fill(0, 12, 29, 29, 1);
  f.Fill(13, 13, 0, 29, 3);
  f.at(3, 9) = 888;
  f.at(8, 15) = 928;
  f.at(12, 5) = 5;
  f.at(12, 6) = 5;
  f.inventory = {99, 30, {{5, 2}}, {{3, 9, 888}, {8, 15, 928}}};
  return f;
}

std::vector<RuleViolation> AllViolations(const Fixture& f) {
  std::vector<RuleViolation> all;
  StageTable table = f.Table();
  for (const StageRuleInfo& info : AllStageRules()) {
    std::vector<RuleViolation> v = CheckStageRule(info.rule, table, f.inventory);
    all.insert(all.end(), v.begin(), v.end());
  }
  return all;
}

// A long stage whose row 0 is a cave ceiling of ground strip.
Fixture Cave() {
  Fixture f = LongStage(true);
  f.Fill(0, 0, 0, 319, 4);
  f.at(1, 170) = 73;
  f.inventory.caveCeiling = true;
  return f;
}

TEST(StageRulesTest, SoundMapsKeepEveryRule) {
  for (const Fixture& f : {LongStage(true), LongStage(false), Cave(), Arena()}) {
    std::vector<RuleViolation> violations = AllViolations(f);
    EXPECT_TRUE(violations.empty()) << DescribeViolations(violations);
  }
}

// The -55 cells of stages 114 and 115 in rows 2, 3 and 6 run their bosses 13 rows higher, above
// the screen. Over a floor in row 13 such a boss falls out of the map and its death clears the
// stage; a ledge close enough under it catches it.
TEST(StageRulesTest, BossThatWouldFallOutOfTheMapIsFlaggedUnlessALedgeCatchesIt) {
  Fixture f = LongStage(true);
  f.MoveFixed(23, 297, 2, 297);
  std::vector<RuleViolation> v = CheckStageRule(StageRule::BossArena, f.Table(), f.inventory);
  ASSERT_EQ(v.size(), 1u) << DescribeViolations(v);
  EXPECT_EQ(v[0].ToString(),
            "stage 2, cell (2, 297), D5 BossArena: the -55 boss runs in row -11, 736 px above its resting place on the "
            "floor of row 13: it falls out of the map and its death clears the stage");
  f.Fill(7, 7, 295, 299, 11);  // a ledge 18 rows below the run row: still too far
  EXPECT_EQ(CheckStageRule(StageRule::BossArena, f.Table(), f.inventory).size(), 1u);
  f.Fill(7, 7, 295, 299, 0);
  f.Fill(6, 6, 285, 299, 11);  // 17 rows: it lands; the ledge over the middle leaves the floor as it is
  v = CheckStageRule(StageRule::BossArena, f.Table(), f.inventory);
  EXPECT_TRUE(v.empty()) << DescribeViolations(v);
  // The same boss from row 23 runs in row 10, over the arena floor.
  f.MoveFixed(2, 297, 23, 297);
  f.Fill(6, 6, 285, 299, 0);
  v = CheckStageRule(StageRule::BossArena, f.Table(), f.inventory);
  EXPECT_TRUE(v.empty()) << DescribeViolations(v);
}

// A falling bomb blasts where it lands: a ledge of platforms under its path is fine, ground that
// the blast breaks is not.
TEST(StageRulesTest, FallingBombMayLandOnAPlatformLedge) {
  Fixture f = LongStage(true);
  f.Fill(9, 9, 164, 168, 11);
  std::vector<RuleViolation> v = CheckStageRule(StageRule::ActorsLand, f.Table(), f.inventory);
  EXPECT_TRUE(v.empty()) << DescribeViolations(v);
  f.at(9, 168) = -1;
  v = CheckStageRule(StageRule::ActorsLand, f.Table(), f.inventory);
  ASSERT_EQ(v.size(), 1u) << DescribeViolations(v);
  EXPECT_EQ(v[0].ToString(),
            "stage 2, cell (0, 170), D8 ActorsLand: the falling bomb lands on breakable ground at (9, 168)");
}

// The limit of the boss rule is the game's own: a -55 boss dropped from the run row of a cell over
// a floor in row 13 dies by falling exactly when the rule flags its cell (cells in rows 2 to 8 fall
// out, rows 9 and below land).
class BossFallTest : public MapWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(BossFallTest, RuleFlagsTheBossExactlyWhenItFallsOutInPlay) {
  ASSERT_TRUE(EnemyUpdatesObservable());
  const int row = GetParam();
  for (int column = 270; column < 320; ++column) Put(13, column, CellStageBlock);
  Put(row, 297, CellBossMinus55);
  MapCells.BossBattle = 1;
  for (int frame = 0; frame < 90; ++frame) Frame();
  const bool fellOut = EnemyAt(1).dead != 0;
  EXPECT_EQ(fellOut, row <= 8);
  StageTable table{2, kMapColumns, &Stage.StageMap[0][0]};
  StageInventory inventory{2, kMapColumns, {}, {}};
  std::vector<RuleViolation> v = CheckStageRule(StageRule::BossArena, table, inventory);
  EXPECT_EQ(!v.empty(), fellOut) << DescribeViolations(v);
}

INSTANTIATE_TEST_SUITE_P(CellRows, BossFallTest, ::testing::Range(2, 15));

struct BrokenCase {
  const char* name;
  bool arena;
  bool boss;  // for the long stage: the boss arena, else the goal
  std::function<void(Fixture&)> change;
  StageRule rule;
  int row;
  int column;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenMapTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMapTest, IsCaughtByItsRuleAtTheCell) {
  const BrokenCase& c = GetParam();
  Fixture f = c.arena ? Arena() : LongStage(c.boss);
  ASSERT_TRUE(CheckStageRule(c.rule, f.Table(), f.inventory).empty()) << "the sound map already breaks the rule";
  c.change(f);
  std::vector<RuleViolation> v = CheckStageRule(c.rule, f.Table(), f.inventory);
  bool found = false;
  for (const RuleViolation& violation : v) {
    found = found || (violation.row == c.row && violation.column == c.column);
    EXPECT_EQ(violation.stageId, f.stageId);
    EXPECT_EQ(violation.rule.rfind(RuleInfo(c.rule).id + std::string(" "), 0), 0u) << violation.ToString();
  }
  EXPECT_TRUE(found) << "no fault at (" << c.row << ", " << c.column << "); found:\n" << DescribeViolations(v);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMapTest,
    ::testing::Values(
        BrokenCase{"S2_UnknownCode", false, true, [](Fixture& f) { f.at(5, 5) = 13; }, StageRule::CodeAlphabet, 5, 5},
        BrokenCase{"S2_WaveCellInATable", true, false,
                   [](Fixture& f) { f.at(3, 9) = 80; }, StageRule::CodeAlphabet, 3, 9},
        BrokenCase{"S3_AnOrbTooFew", false, true, [](Fixture& f) { f.at(11, 50) = 0; }, StageRule::ExactCounts, -1, -1},
        BrokenCase{"S3_AnEnemyTooMany", false, true,
                   [](Fixture& f) { f.at(12, 250) = 6; }, StageRule::ExactCounts, -1, -1},
        BrokenCase{"S4_CheckpointMoved", false, true, [](Fixture& f) { std::swap(f.at(23, 100), f.at(23, 101)); },
                   StageRule::FixedCells, 23, 100},
        BrokenCase{"S6_CellsRightOfTheLastColumn", false, false, [](Fixture& f) { f.inventory.lastColumn = 300; },
                   StageRule::LastColumn, 13, 301},
        BrokenCase{"S6_EndsBeforeTheLastColumn", false, false,
                   [](Fixture& f) { f.inventory.lastColumn = 319; f.Fill(0, 23, 319, 319, 0); },
                   StageRule::LastColumn, -1, 319},
        BrokenCase{"S7_BreakableArenaWall", true, false,
                   [](Fixture& f) { f.at(5, 0) = -1; }, StageRule::ArenaFrame, 5, 0},
        BrokenCase{"S7_HoleInTheArenaFloor", true, false,
                   [](Fixture& f) { f.at(13, 7) = 2; }, StageRule::ArenaFrame, 13, 7},
        BrokenCase{"S8_FallingBombInRow2", false, true, [](Fixture& f) { std::swap(f.at(0, 170), f.at(2, 170)); },
                   StageRule::FallingBombRows, 2, 170},
        BrokenCase{"S9_BossSpawnBeforeAnEnemy", false, true,
                   [](Fixture& f) { f.at(0, 10) = 901; }, StageRule::BindingOrder, 1, 90},
        BrokenCase{"S9_FinalSpawnBeforeTheBoss", false, true,
                   [](Fixture& f) { f.at(11, 298) = 910; }, StageRule::BindingOrder, 23, 297},
        BrokenCase{"S10_SpawnCellWithAGate", false, true,
                   [](Fixture& f) { f.at(5, 200) = 900; }, StageRule::SoloBossSpawn, 5, 200},
        BrokenCase{"S11_TooManyEnemies", false, true,
                   [](Fixture& f) { f.Fill(2, 3, 100, 299, 6); }, StageRule::IndexBudget, -1, -1},
        BrokenCase{"S11_TooManyBreakables", false, true,
                   [](Fixture& f) { f.Fill(2, 3, 100, 299, 70); }, StageRule::IndexBudget, -1, -1},
        BrokenCase{"S12_HealSpawnerInTheBottomRow", true, false,
                   [](Fixture& f) { std::swap(f.at(8, 15), f.at(23, 15)); },
                   StageRule::HealSpawnerRow, 23, 15},
        BrokenCase{"S13_InertCellOutOfItsRow", false, true,
                   [](Fixture& f) { f.inventory.inertRow = 11; f.at(11, 70) = 50; f.at(10, 71) = 50; },
                   StageRule::InertAndJoint, 10, 71},
        BrokenCase{"S13_PlatformJointElsewhere", false, true,
                   [](Fixture& f) { f.at(12, 41) = 22; }, StageRule::InertAndJoint, 12, 41},
        BrokenCase{"S14_GapInTheCaveCeiling", false, true,
                   [](Fixture& f) { f.inventory.caveCeiling = true; f.Fill(0, 0, 0, 319, 4); f.at(0, 7) = 0; },
                   StageRule::CaveCeiling, 0, 7},
        BrokenCase{"D1_GroundInTheDropZone", false, true,
                   [](Fixture& f) { f.at(8, 19) = 2; }, StageRule::StartZone, 8, 19},
        BrokenCase{"D1_FloorTooHighForYome", false, true,
                   [](Fixture& f) { f.Fill(10, 12, 21, 21, 3); }, StageRule::StartZone, 10, 21},
        BrokenCase{"D1_EnemyBesideTheStart", false, true,
                   [](Fixture& f) { f.at(12, 28) = 6; }, StageRule::StartZone, 12, 28},
        BrokenCase{"D1_PitBesideTheStart", false, true,
                   [](Fixture& f) { f.Fill(13, 23, 24, 24, 0); }, StageRule::StartZone, -1, 24},
        BrokenCase{"D1_ArenaStartOverAPlatformTooHigh", true, false,
                   [](Fixture& f) { f.Fill(9, 9, 14, 16, 11); }, StageRule::StartZone, 9, 15},
        BrokenCase{"D2_PitInTheRestartZone", false, true,
                   [](Fixture& f) { f.Fill(13, 23, 122, 123, 0); }, StageRule::RestartZones, -1, 122},
        BrokenCase{"D3_OpenLeftEnd", false, true, [](Fixture& f) { f.at(5, 0) = 0; }, StageRule::SealedLeftEnd, 5, 0},
        BrokenCase{"D3_SoftBlockInTheLeftWall", false, true,
                   [](Fixture& f) { f.at(12, 0) = -1; }, StageRule::SealedLeftEnd, 12, 0},
        BrokenCase{"D3_OpenUnderACaveCeiling", false, true,
                   [](Fixture& f) { f.Fill(0, 0, 0, 319, 4); f.at(9, 0) = 0; }, StageRule::SealedLeftEnd, 9, 0},
        BrokenCase{"D4_OpenRightEnd", false, false,
                   [](Fixture& f) { f.at(6, 319) = 0; }, StageRule::SealedRightEnd, 6, 319},
        BrokenCase{"D4_NoWallAtTheLastColumn", false, false,
                   [](Fixture& f) { f.inventory.lastColumn = 250; f.Fill(0, 23, 251, 319, 0); },
                   StageRule::SealedRightEnd, 0, 250},
        BrokenCase{"D5_HardBlockInTheArenaFloor", false, true,
                   [](Fixture& f) { f.at(13, 290) = -2; }, StageRule::BossArena, 13, 290},
        BrokenCase{"D5_StepInTheArenaFloor", false, true,
                   [](Fixture& f) { f.at(12, 285) = 3; }, StageRule::BossArena, 13, 285},
        BrokenCase{"D5_NoLeftBossWall", false, true,
                   [](Fixture& f) { f.Fill(0, 12, 280, 280, 0); }, StageRule::BossArena, -1, 280},
        BrokenCase{"D5_NoRightWall", false, true,
                   [](Fixture& f) { f.Fill(0, 12, 301, 319, 0); }, StageRule::BossArena, -1, 301},
        BrokenCase{"D5_BossOverAPit", false, true,
                   [](Fixture& f) { f.Fill(13, 22, 296, 298, 0); }, StageRule::BossArena, 23, 297},
        BrokenCase{"D5_MinusSixBossInsideTheGround", false, true,
                   [](Fixture& f) { f.at(23, 297) = 0; f.at(22, 297) = -6; f.Fill(7, 7, 297, 297, 2); },
                   StageRule::BossArena, 22, 297},
        BrokenCase{"D6_PlatformAboveRow6", false, true,
                   [](Fixture& f) { f.Fill(4, 4, 70, 72, 11); }, StageRule::SurfaceRows, 4, 70},
        BrokenCase{"D6_PlatformBelowTheScreenUnderAPit", false, true,
                   [](Fixture& f) { f.at(18, 61) = 11; }, StageRule::SurfaceRows, 18, 61},
        BrokenCase{"D6_LooseGroundBelowTheScreen", false, true,
                   [](Fixture& f) { f.at(20, 61) = 2; }, StageRule::SurfaceRows, 20, 61},
        BrokenCase{"D7_PitThatCatchesAFaller", false, true,
                   [](Fixture& f) { f.at(21, 60) = 2; }, StageRule::OpenPits, 21, 60},
        BrokenCase{"D7_ItemInThePitsFloorRow", false, true,
                   [](Fixture& f) { f.at(13, 61) = 5; }, StageRule::OpenPits, 13, 61},
        BrokenCase{"D8_EnemyOverAPit", false, true,
                   [](Fixture& f) { f.at(12, 61) = 6; }, StageRule::ActorsLand, 12, 61},
        BrokenCase{"D8_WidePadEnemyOverAPit", false, true,
                   [](Fixture& f) { f.at(12, 61) = 58; }, StageRule::ActorsLand, 12, 61},
        BrokenCase{"D8_BreakableOverAPit", false, true,
                   [](Fixture& f) { f.at(5, 60) = 72; }, StageRule::ActorsLand, 5, 60},
        BrokenCase{"D8_FallingBombOverSoftGround", false, true,
                   [](Fixture& f) { f.at(13, 167) = -1; }, StageRule::ActorsLand, 0, 170},
        BrokenCase{"D8_FallingBombOverAHardBlockOnALedge", false, true,
                   [](Fixture& f) { f.Fill(9, 9, 164, 168, 11); f.at(9, 166) = -2; },
                   StageRule::ActorsLand, 0, 170},
        BrokenCase{"D8_FallingBombOverAPit", false, true,
                   [](Fixture& f) { f.at(0, 64) = 73; }, StageRule::ActorsLand, 0, 64},
        BrokenCase{"D8_MinionOverAPit", false, true,
                   [](Fixture& f) { f.at(6, 61) = 911; }, StageRule::ActorsLand, 6, 61},
        BrokenCase{"D8_WaveCellOverAPlatformEdge", true, false,
                   [](Fixture& f) { f.Fill(9, 9, 8, 8, 11); f.Fill(9, 9, 10, 10, 11); f.Fill(13, 13, 9, 9, 0); },
                   StageRule::ActorsLand, 3, 9},
        BrokenCase{"D8_LeaperOverHighGround", false, true,
                   [](Fixture& f) { f.Fill(8, 12, 83, 84, 2); }, StageRule::ActorsLand, 1, 90},
        BrokenCase{"D8_LeaperTooLow", false, true,
                   [](Fixture& f) { std::swap(f.at(1, 90), f.at(3, 90)); }, StageRule::ActorsLand, 3, 90},
        BrokenCase{"D11_GoalOverAPit", false, false,
                   [](Fixture& f) { f.Fill(13, 23, 201, 201, 0); }, StageRule::GoalsOnSurfaces, 11, 200},
        BrokenCase{"D11_GoalInsideTheGround", false, false,
                   [](Fixture& f) { f.at(12, 200) = 2; }, StageRule::GoalsOnSurfaces, 11, 200},
        BrokenCase{"D11_HelpSignWithoutFloor", false, false,
                   [](Fixture& f) { f.at(8, 120) = 503; }, StageRule::GoalsOnSurfaces, 8, 120}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
