// The characters in the world, end to end through the real frame loop: from the title into
// ARCADE stage 0 with one player, runs of Apil and of Yome that walk and jump to a goal and see
// the stage cleared and stage 1 begin, and a run that passes a checkpoint, falls into a pit and sees the player-down sequence
// continue the same stage from the checkpoint. Each run is recorded and replayed to the same state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/assets.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "program_harness.h"
#include "run_menu.h"

namespace {

using platform::KEY_C;
using platform::KEY_LEFT;
using platform::KEY_RIGHT;

// From the title into ARCADE stage 0 by keys alone, one player. Stops in the first frame in which
// the opening wipe is idle, with nothing held.
void PlayIntoStageZero(ProgramHarness& h, int32_t character = CharacterApil) {
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, PlanFor(Mode::Arcade, 1, character)));
  ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.covered == 0 && Scenes.ScreenWipe.opening == 0; }, 30));
  ASSERT_EQ(Stage.StageId, 0);
}

bool MapIsTable(int32_t stageId) {
  const StageTable* table = FindStageTable(stageId);
  return table != nullptr && std::memcmp(Stage.StageMap, table->cells, sizeof(Stage.StageMap)) == 0;
}

// Whether P1's body box (screen coordinates) holds one of the goal's four probe points for the
// goal cell at (row, column), as the touch rule tests it.
bool BodyTouchesGoal(int row, int column) {
  const Box& body = Players.PlayerSlots[0].bodyBox;
  const float sx = static_cast<float>(column * 32 - static_cast<int>(CameraX));
  const float sy = static_cast<float>(row * 32);
  for (float a : {10.0f, 54.0f}) {
    for (float b : {10.0f, 54.0f}) {
      const float px = sx + a;
      const float py = sy + b;
      if (body.left < px && px < body.right && body.top < py && py < body.bottom) return true;
    }
  }
  return false;
}

int CountLoggedSound(const std::string& file) {
  int count = 0;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    if (call.function == "PlaySoundMem" && call.file.size() >= file.size() &&
        call.file.compare(call.file.size() - file.size(), file.size(), file) == 0) {
      ++count;
    }
  }
  return count;
}

TEST(PlayThroughTest, ApilWalksAndJumpsToStageZerosGoalAndStageOneStarts) {
  // Stage 0's shipped table: its left goal (row 8, column 3) hangs above the floor, left of the
  // start, so Apil walks left under it and jumps into it.
  const int goalRow = 8;
  const int goalColumn = 3;
  ASSERT_EQ(FindStageTable(0)->cells[goalRow * kMapColumns + goalColumn], CellGoal);

  std::string digest;
  InputRecording recording;
  {
    ProgramHarness h;
    h.SeedRand(11);
    ASSERT_EQ(h.Start(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayIntoStageZero(h));
    ASSERT_TRUE(MapIsTable(0));
    const Player& p1 = Players.PlayerSlots[0];

    // Apil lands on the floor of row 13: the body's bottom on the floor's top edge.
    ASSERT_TRUE(h.RunUntil([&] { return p1.onGround != 0; }, 60));
    EXPECT_EQ(p1.y, 13 * 32 - 96.0f);
    const float startX = p1.x;

    // Walking left, with a hop on the way: on the ground again the hop is over.
    h.Hold(KEY_LEFT);
    ASSERT_TRUE(h.RunFrames(20));
    EXPECT_LT(p1.x, startX - 50.0f);
    const float walkX = p1.x;
    ASSERT_TRUE(h.RunFrame());
    EXPECT_EQ(p1.x, walkX - 4.5f);  // the walking speed
    h.PressFor(KEY_C, 3);
    EXPECT_EQ(p1.airborne, 1);
    EXPECT_LT(p1.y, 13 * 32 - 96.0f);
    ASSERT_TRUE(h.RunUntil([&] { return p1.onGround != 0; }, 120));
    EXPECT_EQ(p1.y, 13 * 32 - 96.0f);
    EXPECT_EQ(Progression.StageCleared, 0);

    // On along the floor until the goal is overhead (its probe at world x 106 over the body);
    // the camera has stopped at its left clamp on the way.
    ASSERT_TRUE(h.RunUntil([&] { return p1.x <= -195.0f; }, 400));
    EXPECT_EQ(Progression.StageCleared, 0);
    EXPECT_EQ(CameraX, 32.0f);
    EXPECT_EQ(p1.blockedLeft, 0);

    // A held jump, with Left let go, lifts the body into the goal: the frame it touches, the
    // stage is cleared.
    h.Release(KEY_LEFT);
    h.Hold(KEY_C);
    bool touchedWhenCleared = false;
    ASSERT_TRUE(h.RunUntil(
        [&] {
          if (Progression.StageCleared == 0) return false;
          touchedWhenCleared = BodyTouchesGoal(goalRow, goalColumn);
          return true;
        },
        60));
    EXPECT_TRUE(touchedWhenCleared);
    h.ReleaseAll();
    const int clearFrame = h.Frame();

    // The stage-clear sequence: Apil no longer acts though Right is held, the clear picture
    // shows, the jingle plays, and after 170 frames the wipe closes.
    h.Hold(KEY_RIGHT);
    const float clearX = p1.x;
    headless::ClearCallLog();
    ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.closing != 0; }, 200));
    // The sequence ran from the clearing frame on: its 170th frame starts the wipe.
    EXPECT_EQ(h.Frame() - clearFrame, 169);
    EXPECT_EQ(p1.x, clearX);
    EXPECT_EQ(CountLoggedSound("Clear.mp3"), 1);
    EXPECT_EQ(MapCells.CheckpointX, 0.0f);
    EXPECT_EQ(Stage.StageId, 0);

    // Under the covering wipe stage 1 starts from its own table, with Apil at its beginning.
    ASSERT_TRUE(h.RunUntil([] { return Stage.StageId != 0; }, 30));
    EXPECT_EQ(Stage.StageId, 1);
    EXPECT_EQ(Scenes.CurrentScene, SceneArcade);
    EXPECT_EQ(Progression.StageCleared, 0);
    EXPECT_TRUE(MapIsTable(1));
    EXPECT_EQ(p1.x, 350.0f);
    EXPECT_EQ(p1.hp, 150.0f);
    EXPECT_EQ(Progression.ExEligible, 1);
    h.ReleaseAll();
    ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.opening == 0; }, 30));
    // Stage 1 plays: Apil walks again.
    h.Hold(KEY_RIGHT);
    ASSERT_TRUE(h.RunFrames(30));
    EXPECT_GT(p1.x, 350.0f);
    EXPECT_EQ(Stage.StageId, 1);

    digest = h.StateDigest();
    recording = h.Recording();
  }
  ProgramHarness replay;
  ASSERT_TRUE(replay.Replay(recording));
  EXPECT_EQ(replay.StateDigest(), digest);
}

// Yome takes the same way: left along the floor under the goal of row 8, column 3, and a jump
// into it clears the stage; stage 1 then starts with her.
TEST(PlayThroughTest, YomeReachesStageZerosGoalAndStageOneStarts) {
  std::string digest;
  InputRecording recording;
  {
    ProgramHarness h;
    h.SeedRand(12);
    ASSERT_EQ(h.Start(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayIntoStageZero(h, CharacterYome));
    const Player& p1 = Players.PlayerSlots[0];
    ASSERT_TRUE(h.RunUntil([&] { return p1.onGround != 0; }, 60));
    EXPECT_EQ(p1.character, CharacterYome);
    const float startX = p1.x;

    // Left along the floor until the goal is overhead: Yome's walk is 4 px a frame.
    h.Hold(KEY_LEFT);
    ASSERT_TRUE(h.RunFrames(20));
    const float walkX = p1.x;
    ASSERT_TRUE(h.RunFrame());
    EXPECT_EQ(p1.x, walkX - 4.0f);
    EXPECT_LT(p1.x, startX - 50.0f);
    ASSERT_TRUE(h.RunUntil([&] { return p1.x <= -195.0f || Progression.StageCleared != 0; }, 400));
    EXPECT_EQ(CameraX, 32.0f);

    // A held jump into the goal clears the stage in the frame the body touches it.
    h.Release(KEY_LEFT);
    h.Hold(KEY_C);
    bool touchedWhenCleared = false;
    ASSERT_TRUE(h.RunUntil(
        [&] {
          if (Progression.StageCleared == 0) return false;
          touchedWhenCleared = BodyTouchesGoal(8, 3);
          return true;
        },
        60));
    EXPECT_TRUE(touchedWhenCleared);
    h.ReleaseAll();

    // The stage-clear sequence runs, and stage 1 starts from its own table with Yome.
    ASSERT_TRUE(h.RunUntil([] { return Stage.StageId == 1; }, 300));
    EXPECT_TRUE(MapIsTable(1));
    ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.opening == 0; }, 30));
    h.Hold(KEY_RIGHT);
    ASSERT_TRUE(h.RunFrames(30));
    EXPECT_GT(p1.x, 350.0f);
    EXPECT_EQ(p1.character, CharacterYome);

    digest = h.StateDigest();
    recording = h.Recording();
  }
  ProgramHarness replay;
  ASSERT_TRUE(replay.Replay(recording));
  EXPECT_EQ(replay.StateDigest(), digest);
}

// Stage 0 with a checkpoint and then a pit on the way right: the checkpoint in row 23, column 25
// (it fires once the camera has reached 736 with the cell in the wide window), and the floor of
// row 13 missing from column 60 to 71 (world x 1920 to 2303).
struct PitTable {
  static constexpr int kCheckpointColumn = 25;
  static constexpr int kFirstGapColumn = 60;
  std::vector<int32_t> cells;
  StageTable table;
  PitTable() : cells(FindStageTable(0)->cells, FindStageTable(0)->cells + kMapRows * kMapColumns) {
    for (int column = kFirstGapColumn; column < kFirstGapColumn + 12; ++column) {
      cells[13 * kMapColumns + column] = CellEmpty;
    }
    cells[23 * kMapColumns + kCheckpointColumn] = CellCheckpoint;
    table = StageTable{0, kMapColumns, cells.data()};
  }
};

TEST(PlayThroughTest, ApilFallsIntoAPitAndTheStageStartsAgainAtTheCheckpoint) {
  const PitTable pit;
  std::string digest;
  InputRecording recording;
  {
    ProgramHarness h;
    h.SeedRand(5);
    ASSERT_TRUE(SetStageTableOverride(&pit.table));
    ASSERT_EQ(h.Start(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayIntoStageZero(h));
    ASSERT_EQ(Stage.StageMap[13][PitTable::kFirstGapColumn], CellEmpty);
    const Player& p1 = Players.PlayerSlots[0];
    ASSERT_TRUE(h.RunUntil([&] { return p1.onGround != 0; }, 60));
    ASSERT_EQ(Progression.ExEligible, 1);

    // Right past the checkpoint, which fires and empties its cell, and into the pit; once the
    // floor is gone, the keys are let go and Apil drops.
    h.Hold(KEY_RIGHT);
    ASSERT_TRUE(h.RunUntil([&] { return p1.airborne != 0; }, 400));
    h.ReleaseAll();
    EXPECT_GT(p1.x + 320.0f, PitTable::kFirstGapColumn * 32.0f);
    EXPECT_EQ(MapCells.CheckpointX, PitTable::kCheckpointColumn * 32.0f);
    EXPECT_EQ(Stage.StageMap[23][PitTable::kCheckpointColumn], CellEmpty);
    ASSERT_TRUE(h.RunUntil([] { return Progression.PlayerDown != 0; }, 120));
    const int downFrame = h.Frame();
    // The fall killed P1 at once: the hp is at its floor and the sprite row is the dead one.
    EXPECT_GT(p1.y, 550.0f);
    EXPECT_EQ(p1.hp, 10.0f);
    EXPECT_EQ(p1.animRow, 9999);
    EXPECT_EQ(Progression.StageCleared, 0);

    // The player-down sequence: 100 frames, then the wipe closes; the run loses its score and
    // its extra stage.
    ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.closing != 0; }, 150));
    EXPECT_EQ(h.Frame() - downFrame, 99);  // the fall's own frame is the sequence's first
    EXPECT_EQ(Progression.RunScore, 0);
    EXPECT_EQ(Progression.ExEligible, 0);

    // The continue: stage 0 again from the same (test) table, Apil alive at the checkpoint.
    ASSERT_TRUE(h.RunUntil([] { return Progression.PlayerDown == 0; }, 30));
    EXPECT_EQ(Stage.StageId, 0);
    EXPECT_EQ(Scenes.CurrentScene, SceneArcade);
    EXPECT_EQ(std::memcmp(Stage.StageMap, pit.cells.data(), sizeof(Stage.StageMap)), 0);
    EXPECT_EQ(MapCells.CheckpointX, PitTable::kCheckpointColumn * 32.0f);
    EXPECT_EQ(p1.x, PitTable::kCheckpointColumn * 32.0f + 350.0f);
    EXPECT_EQ(p1.y, 160.0f);
    EXPECT_EQ(p1.hp, 150.0f);
    ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.opening == 0; }, 30));
    ASSERT_TRUE(h.RunUntil([&] { return p1.onGround != 0; }, 60));
    EXPECT_NE(p1.animRow, 9999);
    // And it plays on: Apil walks again.
    const float restartX = p1.x;
    h.Hold(KEY_LEFT);
    ASSERT_TRUE(h.RunFrames(10));
    EXPECT_LT(p1.x, restartX);

    digest = h.StateDigest();
    recording = h.Recording();
  }
  ProgramHarness replay;
  ASSERT_TRUE(SetStageTableOverride(&pit.table));
  ASSERT_TRUE(replay.Replay(recording));
  EXPECT_EQ(replay.StateDigest(), digest);
}

}  // namespace
