// Every item of every stage can be picked up, and no spot of a stage traps the player, for both
// characters, from the stage start and from every checkpoint restart, through the real motion
// step on the stage's own terrain.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "front/title_menu.h"
#include "play/map.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "hand_table.h"
#include "stage_reach.h"

namespace {

// A hand-made table (floor at row 13, sealed ends) with a goal near the right end standing on
// the floor.
struct GoalTable : HandTable {
  explicit GoalTable(int32_t stageId) : HandTable(stageId) { Set(11, 300, 99); }
};

class StageReachTest : public ::testing::Test {
 protected:
  void TearDown() override { SetStageTableOverride(nullptr); }
};

const int32_t kCharacters[] = {CharacterApil, CharacterYome};

TEST_F(StageReachTest, ItemsWithinAJumpAreReachedAndOneFloatingTooHighIsReportedWithItsCell) {
  GoalTable t(3);
  t.Set(11, 40, 5);    // at walking height on the row-13 floor
  t.Set(9, 60, 40);    // a single jump up
  t.Set(7, 80, 41);    // a double jump up
  t.Set(4, 120, 5);    // nine rows over the floor: out of every jump's reach
  for (const int32_t character : kCharacters) {
    SCOPED_TRACE(character);
    const ReachReport r = CheckStageReach(3, character, &t.table);
    std::printf("%s\n", r.Describe().c_str());
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.items.size(), 4u);
    ASSERT_EQ(r.unreachedItems.size(), 1u) << r.Describe();
    EXPECT_EQ(r.unreachedItems[0].row, 4);
    EXPECT_EQ(r.unreachedItems[0].column, 120);
    EXPECT_FALSE(r.Clean());
    EXPECT_TRUE(r.traps.empty()) << r.Describe();
    EXPECT_TRUE(r.startProblems.empty()) << r.Describe();
    const std::string who = character == CharacterApil ? "stage 3, Apil: " : "stage 3, Yome: ";
    EXPECT_NE(r.Describe().find(who + "SP orb (5) at row 4, column 120 cannot be picked up"),
              std::string::npos);
  }
  // The same orb two rows lower is within a double jump of the floor.
  t.Set(4, 120, 0);
  t.Set(7, 120, 5);
  for (const int32_t character : kCharacters) {
    const ReachReport r = CheckStageReach(3, character, &t.table);
    EXPECT_TRUE(r.Clean()) << r.Describe();
  }
}

TEST_F(StageReachTest, TheHighestItemEachCharacterCanTakeIsItsOwn) {
  // Seven rows over the row-13 floor: beyond Apil's double jump, within Yome's.
  GoalTable t(3);
  t.Set(6, 80, 5);
  const ReachReport apil = CheckStageReach(3, CharacterApil, &t.table);
  const ReachReport yome = CheckStageReach(3, CharacterYome, &t.table);
  std::printf("%s\n%s\n", apil.Describe().c_str(), yome.Describe().c_str());
  ASSERT_EQ(apil.unreachedItems.size(), 1u) << apil.Describe();
  EXPECT_EQ(apil.unreachedItems[0].row, 6);
  EXPECT_TRUE(yome.Clean()) << yome.Describe();
}

TEST_F(StageReachTest, AWalledInHollowThePlayerCanDropIntoButNotLeaveIsASoftlock) {
  GoalTable t(3);
  // Columns 60..65 dug down to a floor at row 19: six rows of sheer wall on both sides.
  for (int c = 60; c <= 65; ++c) {
    for (int r = 13; r <= 18; ++r) t.Set(r, c, 0);
  }
  for (const int32_t character : kCharacters) {
    SCOPED_TRACE(character);
    const ReachReport r = CheckStageReach(3, character, &t.table);
    std::printf("%s\n", r.Describe().c_str());
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.Clean());
    ASSERT_FALSE(r.traps.empty()) << r.Describe();
    for (const ReachSpot& s : r.traps) {
      EXPECT_EQ(s.row, 19);
      EXPECT_GE(s.column, 60);
      EXPECT_LE(s.column, 65);
    }
    EXPECT_EQ(r.fallSpots, 0);
    EXPECT_TRUE(r.startProblems.empty()) << r.Describe();  // the goal is still reached
    EXPECT_NE(r.Describe().find("softlock: standing on row 19 at column 60 to 65"),
              std::string::npos);
    // The picture shows the trap over the hollow's floor, the walls and the reached floor beside.
    const std::string picture = r.Picture(58, 67);
    EXPECT_NE(picture.find("columns 58 to 67:\n"), std::string::npos) << picture;
    EXPECT_NE(picture.find("\n17 ##......##\n18 ##XXXXXX##\n19 ##########\n"), std::string::npos)
        << picture;
    const size_t above = picture.find("\n12 ");
    ASSERT_NE(above, std::string::npos) << picture;
    EXPECT_EQ(picture.substr(above + 4, 2), "**") << picture;   // the floor left of the hollow
    EXPECT_EQ(picture.substr(above + 12, 2), "**") << picture;  // and right of it
    // The report itself shows the map around the trap.
    EXPECT_NE(r.Describe().find(r.Picture(60 - 24, 60 + 24)), std::string::npos) << r.Describe();
  }
  // Filled back up to row 17, the hollow is two rows deep and can be climbed out of.
  for (int c = 60; c <= 65; ++c) {
    for (int r = 17; r <= 18; ++r) t.Set(r, c, 1);
  }
  for (int c = 61; c <= 64; ++c) t.Set(16, c, 1);  // and a step inside it
  for (const int32_t character : kCharacters) {
    const ReachReport r = CheckStageReach(3, character, &t.table);
    EXPECT_TRUE(r.Clean()) << r.Describe();
  }
}

TEST_F(StageReachTest, APitIsNotASoftlockNorIsALedgeWhoseOnlyWayOnIsThePit) {
  GoalTable t(3);
  t.Pit(100, 102);  // a pit to jump over, or to fall into
  // A shaft off the floor: a ledge at row 19 (columns 60..62) beside a drop to the bottom of the
  // map (columns 63..65): from the ledge the only way on is the fall.
  for (int c = 60; c <= 65; ++c) {
    for (int r = 13; r <= 18; ++r) t.Set(r, c, 0);
  }
  for (int c = 63; c <= 65; ++c) {
    for (int r = 19; r < kMapRows; ++r) t.Set(r, c, 0);
  }
  for (const int32_t character : kCharacters) {
    SCOPED_TRACE(character);
    const ReachReport r = CheckStageReach(3, character, &t.table);
    std::printf("%s\n", r.Describe().c_str());
    EXPECT_TRUE(r.Clean()) << r.Describe();
    EXPECT_GT(r.fallSpots, 0);
    ASSERT_FALSE(r.deathOnly.empty()) << r.Describe();
    EXPECT_NE(r.Describe().find("(allowed) standing on row 19 at column"), std::string::npos);
    for (const ReachSpot& s : r.deathOnly) {
      EXPECT_EQ(s.row, 19);
      EXPECT_GE(s.column, 59);
      EXPECT_LE(s.column, 63);
    }
  }
}

TEST_F(StageReachTest, AGoalBehindAFullHeightWallIsAProblemOfEveryStartAndEverySpot) {
  GoalTable t(3);
  for (int r = 0; r < 13; ++r) t.Set(r, 200, 1);
  t.Set(23, 120, 1111);  // a checkpoint: its restart (about column 141) is checked too
  const ReachReport r = CheckStageReach(3, CharacterYome, &t.table);
  std::printf("%s\n", r.Describe().c_str());
  EXPECT_EQ(r.starts, 2);
  ASSERT_EQ(r.startProblems.size(), 2u) << r.Describe();
  EXPECT_NE(r.startProblems[0].find("stage 3, Yome, from the start: the end cannot be reached"),
            std::string::npos) << r.startProblems[0];
  EXPECT_NE(r.startProblems[1].find("from checkpoint 1 (column 120)"), std::string::npos)
      << r.startProblems[1];
  EXPECT_FALSE(r.traps.empty());
}

TEST_F(StageReachTest, OnABossStageTheEndIsTheGateFiringNotAGoal) {
  GoalTable t(2);            // stage 2 ends at its boss gate; the hand table's goal does not count
  t.Set(23, 200, 550);       // fires once the camera has come within its wide window
  const ReachReport open = CheckStageReach(2, CharacterApil, &t.table);
  std::printf("%s\n", open.Describe().c_str());
  EXPECT_TRUE(open.Clean()) << open.Describe();
  // A full-height wall before the gate's window: the goal beyond it is out of reach as well, and
  // the gate, not the goal, is what the stage misses.
  for (int r = 0; r < 13; ++r) t.Set(r, 150, 1);
  const ReachReport walled = CheckStageReach(2, CharacterApil, &t.table);
  std::printf("%s\n", walled.Describe().c_str());
  ASSERT_EQ(walled.startProblems.size(), 1u) << walled.Describe();
  EXPECT_NE(walled.startProblems[0].find("from the start: the end cannot be reached"),
            std::string::npos);
  // With the wall moved past the gate's window the gate fires again, though the goal stays
  // walled off.
  for (int r = 0; r < 13; ++r) {
    t.Set(r, 150, 0);
    t.Set(r, 250, 1);
  }
  const ReachReport late = CheckStageReach(2, CharacterApil, &t.table);
  EXPECT_TRUE(late.Clean()) << late.Describe();
  // On a goal stage the same map has no end within reach.
  t.table.stageId = 3;
  const ReachReport goalStage = CheckStageReach(3, CharacterApil, &t.table);
  EXPECT_FALSE(goalStage.startProblems.empty()) << goalStage.Describe();
}

TEST_F(StageReachTest, InAnArenaASpotWithNoWayBackToTheFloorIsATrap) {
  // Stage 6's own arena (a floor of one row at row 13 with open air under it), with a shaft dug
  // through the floor at columns 10..12 down to a sealed bottom at row 19.
  const StageTable* shipped = FindStageTable(6);
  ASSERT_NE(shipped, nullptr);
  ASSERT_EQ(shipped->width, 30);
  std::vector<int32_t> cells(shipped->cells, shipped->cells + kMapRows * 30);
  auto set = [&](int r, int c, int32_t code) { cells[r * 30 + c] = code; };
  for (int c = 10; c <= 12; ++c) {
    ASSERT_TRUE(IsSolidCode(cells[13 * 30 + c])) << c;  // the arena's floor
    set(13, c, 0);
    set(19, c, 1);
  }
  for (int r = 13; r <= 19; ++r) {
    set(r, 9, 1);
    set(r, 13, 1);
  }
  const StageTable table{6, 30, cells.data()};
  for (const int32_t character : kCharacters) {
    SCOPED_TRACE(character);
    const ReachReport r = CheckStageReach(6, character, &table);
    std::printf("%s\n", r.Describe().c_str());
    EXPECT_TRUE(r.arena);
    EXPECT_TRUE(r.startProblems.empty()) << r.Describe();
    ASSERT_FALSE(r.traps.empty()) << r.Describe();
    for (const ReachSpot& s : r.traps) {
      EXPECT_EQ(s.row, 19);
      EXPECT_GE(s.column, 10);
      EXPECT_LE(s.column, 12);
    }
    EXPECT_NE(r.Describe().find("reach neither the arena floor nor a fall"), std::string::npos);
  }
}

}  // namespace

namespace {

struct StageCase {
  int32_t stageId;
  int32_t character;
};

std::vector<StageCase> AllStages() {
  std::vector<StageCase> cases;
  for (int i = 0; i < kStageTableCount; ++i) {
    for (const int32_t character : kCharacters) cases.push_back({kStageTables[i].stageId, character});
  }
  return cases;
}

class CompiledStageReachTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(CompiledStageReachTest, EveryItemIsReachableAndNoSpotTrapsThePlayer) {
  const StageCase c = GetParam();
  const ReachReport r = CheckStageReach(c.stageId, c.character);
  std::printf("%s\n", r.Describe().c_str());
  EXPECT_TRUE(r.Clean()) << r.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    AllStages, CompiledStageReachTest, ::testing::ValuesIn(AllStages()),
    [](const ::testing::TestParamInfo<StageCase>& info) {
      return "Stage" + std::to_string(info.param.stageId) +
             (info.param.character == CharacterApil ? "Apil" : "Yome");
    });

}  // namespace
