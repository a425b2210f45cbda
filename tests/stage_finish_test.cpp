// Every stage can be finished by both characters from its start and from every checkpoint, the
// way the stage is meant to end, through the real frame of play.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "front/title_menu.h"
#include "front/scenes.h"
#include "hand_table.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "play_state.h"
#include "stage_finish.h"

namespace {

class StageFinishTest : public ::testing::Test {
 protected:
  void TearDown() override { SetStageTableOverride(nullptr); }
};

TEST_F(StageFinishTest, AGoalBeyondStepsAndAPitIsReachedAndTheRouteReplays) {
  HandTable t(3);
  t.Pit(40, 42);              // three empty columns to jump
  for (int c = 60; c < 70; ++c) t.Set(12, c, 1);  // a one-row step up
  for (int c = 70; c < 80; ++c) {
    t.Set(12, c, 1);
    t.Set(11, c, 1);          // and another
  }
  t.Set(9, 90, 99);           // the goal stands on the row-11 floor (two rows above it)
  for (int c = 80; c < kMapColumns; ++c) {
    t.Set(12, c, 1);
    t.Set(11, c, 1);
  }
  for (const int32_t character : {CharacterApil, CharacterYome}) {
    SCOPED_TRACE(character);
    const RouteResult r = FindRoute(3, character, 0, &t.table);
    std::printf("%s\n", r.Describe().c_str());
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_NE(r.how.find("goal at row 9, column 90"), std::string::npos) << r.how;
    EXPECT_FALSE(r.inputs.empty());
    std::string why;
    EXPECT_TRUE(ReplayRoute(r, &t.table, &why)) << why;
    // The same inputs with the right arrow taken away no longer finish: the replay checks the
    // end, it does not take the route's word for it.
    RouteResult still = r;
    for (auto& [frame, keys] : still.inputs) keys &= ~(RouteRight);
    EXPECT_FALSE(ReplayRoute(still, &t.table, &why));
  }
}

TEST_F(StageFinishTest, AGoalBehindAFullHeightWallIsReportedWithTheSpotReached) {
  HandTable t(3);
  for (int r = 0; r < 13; ++r) t.Set(r, 60, 1);
  t.Set(11, 90, 99);
  RouteLimits limits;
  limits.maxExpansions = 1500;
  const RouteResult r = FindRoute(3, CharacterYome, 0, &t.table, limits);
  std::printf("%s\n", r.Describe().c_str());
  EXPECT_FALSE(r.finished);
  EXPECT_NE(r.why.find("furthest toward the end: column 59"), std::string::npos) << r.why;
  EXPECT_NE(r.Describe().find("stage 3, Yome, from the start: NOT finished"), std::string::npos);
  // A search that stops coming closer gives up long before its whole allowance is spent.
  RouteLimits stalled;
  stalled.maxExpansions = 100000;
  stalled.maxStalledExpansions = 300;
  const RouteResult s = FindRoute(3, CharacterYome, 0, &t.table, stalled);
  std::printf("%s\n", s.Describe().c_str());
  EXPECT_FALSE(s.finished);
  EXPECT_NE(s.why.find("furthest toward the end: column 59"), std::string::npos) << s.why;
  EXPECT_LT(s.framesSimulated, r.framesSimulated);
}

TEST_F(StageFinishTest, ABossThatFallsOutOfTheMapIsNotAFinish) {
  HandTable t(2);
  t.Set(23, 310, 550);        // the gate
  for (int r = 0; r < 13; ++r) t.Set(r, 300, 1);  // the arena's right wall
  t.Set(10, 297, -55);        // the boss, over a pit
  t.Pit(294, 299);
  const RouteResult r = FindRoute(2, CharacterApil, 0, &t.table);
  std::printf("%s\n", r.Describe().c_str());
  EXPECT_FALSE(r.finished);
  EXPECT_FALSE(r.Sound());
  EXPECT_NE(r.broken.find("fell out of the map"), std::string::npos) << r.Describe();
}

TEST_F(StageFinishTest, ABossOnAFloorIsFoughtAndKilled) {
  HandTable t(2);
  t.Set(23, 310, 550);
  for (int r = 0; r < 13; ++r) t.Set(r, 300, 1);
  t.Set(10, 297, -55);
  for (const int32_t character : {CharacterApil, CharacterYome}) {
    const RouteResult r = FindRoute(2, character, 0, &t.table);
    std::printf("%s\n", r.Describe().c_str());
    EXPECT_TRUE(r.finished) << r.Describe();
    EXPECT_EQ(r.how, "boss killed in the fight");
  }
}

TEST_F(StageFinishTest, ACheckpointRestartsTheSearchFromItsZone) {
  HandTable t(3);
  t.Set(23, 100, 1111);
  t.Set(11, 200, 99);
  ASSERT_EQ(CheckpointColumns(t.table), std::vector<int>{100});
  const RouteResult r = FindRoute(3, CharacterApil, 1, &t.table);
  EXPECT_TRUE(r.finished) << r.Describe();
  EXPECT_EQ(r.checkpointX, 3200.0f);
  const RouteResult fromStart = FindRoute(3, CharacterApil, 0, &t.table);
  EXPECT_TRUE(fromStart.finished) << fromStart.Describe();
  // Restarting 100 columns further on leaves a shorter way to the goal.
  EXPECT_LT(r.frames, fromStart.frames);
  EXPECT_FALSE(FindRoute(3, CharacterApil, 2, &t.table).finished);
}

// Every compiled stage, both characters, from the start and every checkpoint zone.
// From a stage under way, the search looks for P1 going down (the pit is the way), leaves the game
// as it found it, and its keys, held frame by frame through the frame of play, end where the
// search said: P1 down on the route's last frame, in the state it reported.
TEST_F(StageFinishTest, FromAStageUnderWayAFallIsFoundAndTheStateIsLeftAsItWas) {
  HandTable t(3);
  t.Pit(30, 32);
  t.Set(11, 200, 99);
  ASSERT_TRUE(FindRoute(3, CharacterYome, 0, &t.table).finished);  // the program is started
  PrepareStageStart(3, CharacterYome, 0.0f);
  ASSERT_TRUE(SetStageTableOverride(&t.table));
  SetupStage();
  Scenes.ScreenWipe = ScreenWipeState{};
  for (int i = 0; i < 30; ++i) {
    HoldRouteKeys(0);
    ProcessMessage();
    RunGameplay();
  }
  const std::string before = RouteEndState();
  const RouteResult fall = FindRouteFromHere(RouteGoal::Fall);
  std::printf("%s\n", fall.Describe().c_str());
  ASSERT_TRUE(fall.finished) << fall.Describe();
  EXPECT_TRUE(fall.fromHere);
  const bool inThePit = fall.how.find("went down at column 30,") != std::string::npos ||
                        fall.how.find("went down at column 31,") != std::string::npos ||
                        fall.how.find("went down at column 32,") != std::string::npos;
  EXPECT_TRUE(inThePit) << fall.how;
  EXPECT_EQ(RouteEndState(), before);
  for (int f = 0; f < fall.frames; ++f) {
    ASSERT_EQ(Progression.PlayerDown, 0) << "down before the route's end, at its frame " << f;
    HoldRouteKeys(fall.KeysAt(f));
    ProcessMessage();
    RunGameplay();
  }
  EXPECT_NE(Progression.PlayerDown, 0);
  EXPECT_EQ(RouteEndState(), fall.endState);
}

// One stage and one character: the cases are small enough that CTest spreads them over the cores.
struct StageCharacter {
  int32_t stageId;
  int32_t character;
};

class CompiledStageFinishTest : public ::testing::TestWithParam<StageCharacter> {
 protected:
  void TearDown() override { SetStageTableOverride(nullptr); }
};

TEST_P(CompiledStageFinishTest, FinishesFromEveryStartPoint) {
  const auto [stageId, character] = GetParam();
  const StageTable* table = FindStageTable(stageId);
  ASSERT_NE(table, nullptr);
  const int starts = 1 + static_cast<int>(CheckpointColumns(*table).size());
  const auto started = std::chrono::steady_clock::now();
  for (int start = 0; start < starts; ++start) {
    const RouteResult r = FindRoute(stageId, character, start);
    std::printf("%s\n", r.Describe().c_str());
    if (!r.Sound()) ADD_FAILURE() << r.Describe();
  }
  std::printf("stage %d: %.2f s\n", stageId,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Every stage that ends: SURVIVAL's arena never does, and its runs end by the player going down
// (the SURVIVAL whole runs play that).
std::vector<StageCharacter> EveryStageAndCharacter() {
  std::vector<StageCharacter> cases;
  for (int i = 0; i < kStageTableCount; ++i) {
    if (StageEndOf(kStageTables[i].stageId) == StageEnd::None) continue;
    for (const int32_t character : {CharacterApil, CharacterYome}) cases.push_back({kStageTables[i].stageId, character});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Stages, CompiledStageFinishTest, ::testing::ValuesIn(EveryStageAndCharacter()),
                         [](const ::testing::TestParamInfo<StageCharacter>& info) {
                           return "Stage" + std::to_string(info.param.stageId) +
                                  CharacterName(info.param.character);
                         });

}  // namespace
