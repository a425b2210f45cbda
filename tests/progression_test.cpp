// The stage-clear and player-down sequences: their timing, where the run goes next, best scores,
// the DARK MODE clear marks and the save file written in every frame.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/assets.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "world/save.h"

namespace {

// The fixture adds four helpers to PlayTest: it counts frames until a wipe starts, marks the
// screen as covered, loads real stage music, and gives byte views of the save file and of the
// record in memory so the two can be compared.
class ProgressionTest : public PlayTest {
 protected:
  // Frames of `sequence` until it starts the closing wipe; -1 if it does not within `limit`.
  template <typename Sequence>
  int FramesUntilWipe(Sequence sequence, int limit = 1000) {
    // Counting starts at 1, so the result is the frame on which the wipe opened. With a limit of
    // 169 and a wipe due on the 170th call, all 169 calls run and -1 comes back, which leaves the
    // caller's next call as frame 170.
    for (int frame = 1; frame <= limit; ++frame) {
      sequence();
      // The check runs after each call, so counting stops on the frame that started the wipe and
      // the caller sees the state just after it.
      if (Scenes.ScreenWipe.closing != 0) return frame;
    }
    return -1;
  }
  // Puts the wipe in the state that the sequences read as covered, so the next call takes the step
  // that normally waits for the wipe to finish closing.
  void CoverScreen() { Scenes.ScreenWipe = ScreenWipeState{0, 1, 0, 680}; }
  // A real sound as the stage music (the data tree lies above the program's folder, the current
  // directory since LoadAll), so that stopping it shows.
  void LoadStageMusic() {
    Assets.StageBgm = LoadSoundMem((dir / "data/bgm/Stage2.mp3").c_str(), 3, -1);
    // ASSERT_GT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test when loading fails.
    ASSERT_GT(Assets.StageBgm, 0);
  }

  std::vector<uint8_t> SaveFileBytes() const {
    // The file is read in binary so its bytes compare exactly with SaveDataBytes; a missing file
    // gives an empty vector.
    std::ifstream in(SaveFilePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<uint8_t> SaveDataBytes() {
    // This copies the global record byte for byte, a snapshot that later frames cannot change.
    std::vector<uint8_t> bytes(sizeof(SaveData));
    std::memcpy(bytes.data(), &SaveData, sizeof(SaveData));
    return bytes;
  }
};

// ---------------------------------------------------------------------------------------------
// Timing

TEST_F(ProgressionTest, TheFirstClearWaitsOneHundredSeventyFramesALaterOneOneHundredFiftyThree) {
  StartStage(SceneArcade, 2);
  // The checkpoint gets a value so that its reset on the wipe frame can be seen.
  MapCells.CheckpointX = 4000.0f;
  Progression.ScreenTimer = 0;
  // For 169 frames there is no wipe and the checkpoint stays as it is, so the reset belongs to the
  // wipe frame.
  EXPECT_EQ(FramesUntilWipe([] { RunStageClear(); }, 169), -1);
  EXPECT_EQ(MapCells.CheckpointX, 4000.0f);
  EXPECT_EQ(FramesUntilWipe([] { RunStageClear(); }), 1);  // the 170th frame
  // The timer goes back to zero as the wipe starts, and the checkpoint is cleared so the next
  // stage begins from its start.
  EXPECT_EQ(Progression.ScreenTimer, 0);
  EXPECT_EQ(MapCells.CheckpointX, 0.0f);

  // The timer runs on while the wipe closes (17 frames), so the next sequence starts at 17.
  for (int frame = 1; frame <= 16; ++frame) EXPECT_FALSE(RunStageClear());
  CoverScreen();
  // Once the screen is covered, the clear moves on: the call returns true and stage 2 becomes 3.
  EXPECT_TRUE(RunStageClear());
  EXPECT_EQ(Stage.StageId, 3);
  EXPECT_EQ(Progression.ScreenTimer, 17);

  Scenes.ScreenWipe = ScreenWipeState{};
  // The second wipe comes at 170 - 17 = 153 frames, because the timer already stood at 17.
  EXPECT_EQ(FramesUntilWipe([] { RunStageClear(); }), 153);
}

TEST_F(ProgressionTest, AFallWaitsOneHundredFramesALaterOneEightyThree) {
  for (int scene : {SceneArcade, SceneDarkMode}) {
    SCOPED_TRACE(scene);
    // ARCADE starts at 2 and DARK MODE at 104; both modes must show the same timing for a fall.
    StartStage(scene, scene == SceneArcade ? 2 : 104);
    Scenes.ScreenWipe = ScreenWipeState{};
    MapCells.CheckpointX = 2500.0f;
    Progression.RunScore = 900;
    Progression.ExEligible = 1;
    Progression.ScreenTimer = 0;
    // The score lives through the first 99 frames and is lost only as the wipe starts on frame
    // 100.
    EXPECT_EQ(FramesUntilWipe([] { RunPlayerDown(); }, 99), -1);
    EXPECT_EQ(Progression.RunScore, 900);
    EXPECT_EQ(FramesUntilWipe([] { RunPlayerDown(); }), 1);
    EXPECT_EQ(Progression.RunScore, 0);
    // The route test below shows what losing ExEligible costs: after a continue, ARCADE goes from
    // 6 to 7 instead of 10.
    EXPECT_EQ(Progression.ExEligible, 0);
    for (int frame = 1; frame <= 16; ++frame) EXPECT_FALSE(RunPlayerDown());
    Progression.RunScore = 30;  // whatever was gathered meanwhile is lost with the continue
    CoverScreen();
    // The covered screen completes the continue: the call returns true, and the stage stays the
    // same.
    EXPECT_TRUE(RunPlayerDown());
    EXPECT_EQ(Progression.RunScore, 0);
    EXPECT_EQ(Progression.ScreenTimer, 17);
    EXPECT_EQ(MapCells.CheckpointX, 2500.0f);  // a continue starts at the last checkpoint
    EXPECT_EQ(Stage.StageId, scene == SceneArcade ? 2 : 104);

    Scenes.ScreenWipe = ScreenWipeState{};
    // As with the clear, the timer carried over shortens the wait: 100 - 17 = 83.
    EXPECT_EQ(FramesUntilWipe([] { RunPlayerDown(); }), 83);
  }
}

TEST_F(ProgressionTest, TheJingleStartsOnTheThirtyFirstFrameOrTheFourteenth) {
  headless::ClearCallLog();
  ASSERT_NO_FATAL_FAILURE(LoadStageMusic());
  // A start of 0 is a fresh sequence, and 17 is one that carries the wipe frames over. The jingle
  // frame moves by the same amount: 31 - 17 = 14.
  for (int start : {0, 17}) {
    SCOPED_TRACE(start);
    Progression.ScreenTimer = start;
    std::vector<int> jingleFrames;
    for (int frame = 1; frame <= 60; ++frame) {
      headless::ClearCallLog();
      RunStageClear();
      int stops = 0;
      // Only this frame's stop calls are counted. The stage music is matched by name and handle,
      // the other three pieces by name alone.
      for (const PlayCall& s : LoggedCalls({"StopSoundMem"})) {
        stops += (s.what == "Stage2.mp3" && s.args[0] == Assets.StageBgm) || s.what == "Battle1.mp3" ||
                 s.what == "Survival.mp3" || s.what == "ex_stage.mp3";
      }
      // Every frame stops all four pieces, not only the first frame.
      EXPECT_EQ(stops, 4) << frame;
      for (const PlayCall& s : LoggedCalls({"PlaySoundMem"})) {
        if (s.what != "Clear.mp3") continue;
        jingleFrames.push_back(frame);
        // args[1] is the play type: the jingle plays once in the background and does not loop.
        EXPECT_EQ(s.args[1], PLAYTYPE_BACK);
      }
    }
    // Exactly one frame plays the jingle.
    EXPECT_EQ(jingleFrames, std::vector<int>{start == 0 ? 31 : 14});
  }
}

TEST_F(ProgressionTest, EachFrameOfBothSequencesStopsTheFourPiecesOfMusicButNotTheJingleOrTheEnding) {
  struct Case {
    const char* name;
    bool clear;
    int scene;
    int stageId;
  };
  const Case cases[] = {{"ARCADE clear", true, SceneArcade, 2},
                        {"DARK MODE clear", true, SceneDarkMode, 103},
                        {"ARCADE fall", false, SceneArcade, 2},
                        {"SURVIVAL fall", false, SceneSurvival, 99},
                        {"DARK MODE fall", false, SceneDarkMode, 103}};
  ASSERT_NO_FATAL_FAILURE(LoadStageMusic());  // the cases below load no other
  // These are the handles each frame must stop; `kept` holds the jingle and the ending music,
  // which both sequences must leave playing.
  const int stopped[] = {Assets.StageBgm, Assets.SoundHandles[BgmBattle1], Assets.SoundHandles[BgmSurvival],
                         Assets.SoundHandles[BgmExStage]};
  const int kept[] = {Assets.SoundHandles[BgmClear], Assets.SoundHandles[BgmApil]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStage(c.scene, c.stageId);
    Scenes.ScreenWipe = ScreenWipeState{};
    Menu.DarkDifficulty = DifficultyNormal;
    Progression.ScreenTimer = 0;
    // Everything starts before the single frame, so each CheckSoundMem afterwards shows whether
    // that one frame stopped the sound.
    for (int h : stopped) ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_LOOP, TRUE), 0);
    for (int h : kept) ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
    c.clear ? (void)RunStageClear() : (void)RunPlayerDown();
    for (int h : stopped) EXPECT_EQ(CheckSoundMem(h), 0) << h;
    for (int h : kept) EXPECT_EQ(CheckSoundMem(h), 1) << h;
    // The kept sounds are stopped here so the next case starts with nothing playing.
    for (int h : kept) StopSoundMem(h);
  }
}

TEST_F(ProgressionTest, TheClearPictureShowsInEveryFrameOfTheSequence) {
  headless::ClearCallLog();
  // The log is cleared first, so DrawCalls holds only the draws of these three frames.
  for (int frame = 0; frame < 3; ++frame) RunStageClear();
  const auto draws = DrawCalls();
  ASSERT_EQ(draws.size(), 3u);
  for (const PlayCall& d : draws) {
    EXPECT_EQ(d.what, "Game_Clear.png");
    // Each frame makes one draw, at the top-left corner, with transparency on.
    EXPECT_EQ(d.args, (std::vector<long long>{0, 0, Assets.PictureHandles[PicGameClear], TRUE}));
  }
}

// ---------------------------------------------------------------------------------------------
// Where the run goes

TEST_F(ProgressionTest, EachModeRunsThroughItsStagesToItsEnd) {
  struct Case {
    const char* name;
    int scene;
    int difficulty;
    uint8_t exEligible;
    int start;
    std::vector<int> stages;  // StageId after each clear that goes on
    int endScene;             // the scene once the run is over
  };
  const std::vector<Case> cases = {
      {"ARCADE, no continue", SceneArcade, 0, 1, 0, {1, 2, 3, 4, 5, 6, 10, 11}, SceneArcade},
      {"ARCADE after a continue", SceneArcade, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7}, SceneArcade},
      {"DARK MODE Easy from 105", SceneDarkMode, DifficultyEasy, 0, 105, {106, 107, 108, 109}, SceneTitle},
      {"DARK MODE Easy from 109", SceneDarkMode, DifficultyEasy, 0, 109, {}, SceneTitle},
      {"DARK MODE Normal from 116", SceneDarkMode, DifficultyNormal, 0, 116, {117, 118, 119}, SceneTitle},
      {"DARK MODE Normal from 119", SceneDarkMode, DifficultyNormal, 0, 119, {}, SceneTitle},
      {"DARK MODE Full from 117", SceneDarkMode, DifficultyFull, 0, 117, {118, 119}, SceneTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStage(c.scene, c.start);
    Menu.DarkDifficulty = c.difficulty;
    Progression.ExEligible = c.exEligible;
    // With the screen covered, each call is a stage change, so one RunStageClear per stage walks
    // the whole route.
    CoverScreen();
    std::vector<int> stages;
    // The guard stops a route that never ends after 20 clears instead of looping forever.
    for (int guard = 0; guard < 20; ++guard) {
      // The flag is reset before each clear so the check below sees only this clear's load.
      Assets.StageBgmLoaded = 0;
      // A false return means there is no next stage: the run has ended and the scene has changed.
      if (!RunStageClear()) break;
      EXPECT_EQ(Assets.StageBgmLoaded, 1);  // the new stage's music is loaded
      stages.push_back(Stage.StageId);
      // The ARCADE run hands over to the ending at 7 and 11.
      if (Stage.StageId == StageArcadeEnd || Stage.StageId == StageExtraEnd) break;
      // Stage setup plays 119 as the arena 120 on Full.
      if (Stage.StageId == StageDarkLast && c.difficulty == DifficultyFull) Stage.StageId = 120;
    }
    EXPECT_EQ(stages, c.stages);
    // ARCADE stays in its scene after it hands over to an end stage; DARK MODE returns to the
    // title.
    EXPECT_EQ(Scenes.CurrentScene, c.endScene);
  }
}

TEST_F(ProgressionTest, NothingMovesOnUntilTheScreenIsCovered) {
  StartStage(SceneDarkMode, 119);
  Menu.DarkDifficulty = DifficultyNormal;
  // Without CoverScreen, even the wipe frame returns false; the loop stops as soon as the wipe
  // starts.
  for (int frame = 0; frame < 400; ++frame) {
    EXPECT_FALSE(RunStageClear());
    if (Scenes.ScreenWipe.closing != 0) break;
  }
  // Even at the last DARK MODE stage, neither the stage nor the scene changes before the screen is
  // covered.
  EXPECT_EQ(Stage.StageId, 119);
  EXPECT_EQ(Scenes.CurrentScene, SceneDarkMode);
}

TEST_F(ProgressionTest, SurvivalEndsAtTheTitleAfterTheBanner) {
  StartStage(SceneSurvival, 99);
  Progression.ScreenTimer = 0;
  Progression.RunScore = 123;
  // The banner waits: no wipe, whatever the time.
  EXPECT_EQ(FramesUntilWipe([] { EXPECT_FALSE(RunPlayerDown()); }, 500), -1);
  EXPECT_EQ(Progression.RunScore, 123);
  CoverScreen();
  // SURVIVAL ends without a continue, so the covered screen returns false and switches to the
  // title.
  EXPECT_FALSE(RunPlayerDown());
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
}

TEST_F(ProgressionTest, TheSurvivalBannerAcceptsButtonTwoOnly) {
  StartStage(SceneSurvival, 99);
  SaveData.keyBindings.attack = PAD_INPUT_1;  // attack on Z: the banner still wants X
  Progression.ScreenTimer = 100;
  Progression.RunScore = 77;
  HoldKey(platform::KEY_Z, true);
  // Z alone, the attack key here, does not close the banner.
  RunPlayerDown();
  EXPECT_EQ(Scenes.ScreenWipe.closing, 0);
  HoldKey(platform::KEY_Z, false);
  HoldKey(platform::KEY_X, true);
  // X closes the banner. The wipe starts and the timer and score are reset, but the score is first
  // kept as the 1P SURVIVAL best.
  RunPlayerDown();
  EXPECT_EQ(Scenes.ScreenWipe.closing, 1);
  EXPECT_EQ(Progression.ScreenTimer, 0);
  EXPECT_EQ(Progression.RunScore, 0);
  EXPECT_EQ(SaveData.bestSurvival1P, 77);
}

TEST_F(ProgressionTest, TheSurvivalBannerShowsTheScore) {
  StartStage(SceneSurvival, 99);
  headless::ClearCallLog();
  // Starting at 98, the first call is frame 99 and the second is frame 100, the first frame with
  // the banner.
  Progression.ScreenTimer = 98;
  Progression.RunScore = 4321;
  RunPlayerDown();  // the 99th frame: no banner yet
  EXPECT_TRUE(DrawCalls().empty());
  RunPlayerDown();
  const auto draws = DrawCalls();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].function, "DrawBox");
  // A black box as wide as the screen sits behind the text.
  EXPECT_EQ(draws[0].args, (std::vector<long long>{0, 250, 640, 290, GetColor(0, 0, 0), TRUE}));
  // The score is padded to five digits, so 4321 becomes 04321.
  EXPECT_EQ(draws[1].what, "Score : 04321");
  EXPECT_EQ(draws[1].args, (std::vector<long long>{200, 260, GetColor(255, 255, 255)}));
}

TEST_F(ProgressionTest, TheBannersTimerStopsFarBelowOverflow) {
  StartStage(SceneSurvival, 99);
  // Starting next to INT32_MAX, five more frames must not wrap round to a negative value; the
  // timer stays at 100 or more.
  Progression.ScreenTimer = std::numeric_limits<int32_t>::max() - 1;
  for (int frame = 0; frame < 5; ++frame) RunPlayerDown();
  EXPECT_GE(Progression.ScreenTimer, 100);
  Progression.ScreenTimer = 999999998;
  for (int frame = 0; frame < 5; ++frame) RunPlayerDown();
  // From 999999998 the timer rises by one per frame, reaches 1000000000 on the second frame and
  // stays there for the other three.
  EXPECT_EQ(Progression.ScreenTimer, 1000000000);
}

TEST_F(ProgressionTest, OtherScenesHaveNoDownSequence) {
  // The ending scene has no down sequence: even with the screen covered, nothing changes and the
  // call returns false.
  StartStage(SceneEnding, 7);
  Progression.ScreenTimer = 5;
  CoverScreen();
  EXPECT_FALSE(RunPlayerDown());
  EXPECT_EQ(Progression.ScreenTimer, 5);
  EXPECT_EQ(Scenes.CurrentScene, SceneEnding);
}

// ---------------------------------------------------------------------------------------------
// Best scores

TEST_F(ProgressionTest, BestScoresFollowTheModeAndThePlayerCount) {
  // None marks the case in which no best changes.
  enum Field { Arcade1P, Survival1P, Arcade2P, Survival2P, None };
  struct Case {
    const char* name;
    bool clear;
    int scene;
    int players;
    Field raised;
  };
  const Case cases[] = {
      {"ARCADE clear, 1P", true, SceneArcade, 1, Arcade1P},
      {"ARCADE clear, 2P", true, SceneArcade, 2, Arcade2P},
      {"DARK MODE clear, 1P", true, SceneDarkMode, 1, Arcade1P},
      {"DARK MODE clear, 2P", true, SceneDarkMode, 2, Arcade2P},
      {"ARCADE fall, 1P", false, SceneArcade, 1, Arcade1P},
      {"ARCADE fall, 2P", false, SceneArcade, 2, Arcade2P},
      {"SURVIVAL fall, 1P", false, SceneSurvival, 1, Survival1P},
      {"SURVIVAL fall, 2P", false, SceneSurvival, 2, Survival2P},
      {"DARK MODE fall", false, SceneDarkMode, 1, None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stages are 103 for DARK MODE, 99 for SURVIVAL and 3 for ARCADE.
    StartStage(c.scene, c.scene == SceneDarkMode ? 103 : c.scene == SceneSurvival ? 99 : 3);
    Scenes.ScreenWipe = ScreenWipeState{};
    Menu.PlayerCount = c.players;
    // All four bests start at 100, below the run's 500, so at most one of them rises.
    SaveData.bestArcade1P = SaveData.bestSurvival1P = SaveData.bestArcade2P = SaveData.bestSurvival2P = 100;
    Progression.RunScore = 500;
    Progression.ScreenTimer = 0;
    if (c.clear) {
      for (int frame = 0; frame < 169; ++frame) RunStageClear();
      EXPECT_EQ(SaveData.bestArcade1P + SaveData.bestArcade2P, 200);  // raised only as the wipe starts
      RunStageClear();
    } else {
      // A fall raises the best on its very first frame.
      RunPlayerDown();
    }
    const int32_t fields[] = {SaveData.bestArcade1P, SaveData.bestSurvival1P, SaveData.bestArcade2P,
                              SaveData.bestSurvival2P};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(fields[f], f == c.raised ? 500 : 100) << f;

    // A lower score never lowers a best.
    Progression.RunScore = 50;
    // At 169, the next clear frame is the wipe frame, the one where a clear updates the bests.
    Progression.ScreenTimer = 169;
    c.clear ? (void)RunStageClear() : (void)RunPlayerDown();
    const int32_t after[] = {SaveData.bestArcade1P, SaveData.bestSurvival1P, SaveData.bestArcade2P,
                             SaveData.bestSurvival2P};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(after[f], fields[f]) << f;
  }
}

TEST_F(ProgressionTest, TheScoreAtTheFallCountsBeforeItIsLost) {
  StartStage(SceneArcade, 4);
  SaveData.bestArcade1P = 0;
  Progression.RunScore = 2500;
  Progression.ScreenTimer = 0;
  // The first frame of the fall already records 2500, long before frame 100 clears the score.
  RunPlayerDown();
  EXPECT_EQ(SaveData.bestArcade1P, 2500);
  for (int frame = 2; frame <= 100; ++frame) RunPlayerDown();
  EXPECT_EQ(Progression.RunScore, 0);
  EXPECT_EQ(SaveData.bestArcade1P, 2500);
}

// ---------------------------------------------------------------------------------------------
// DARK MODE clear marks

TEST_F(ProgressionTest, AClearMarkSetsOneDigitWithoutCarrying) {
  struct Case {
    int32_t entry;
    int32_t place;
    int32_t marked;
  };
  const int32_t max = std::numeric_limits<int32_t>::max();
  const int32_t min = std::numeric_limits<int32_t>::min();
  // Each case holds the entry, the place value of the digit to set, and the expected result.
  const Case cases[] = {
      // Entries of 0 and 1 digits, as the game writes them.
      {0, 1, 1}, {0, 10, 10}, {0, 100, 100}, {10, 1, 11}, {11, 100, 111}, {111, 100, 111},
      {101, 10, 111}, {1, 1, 1},
      // Foreign entries: only the one digit changes.
      {2, 1, 1}, {9, 10, 19}, {19, 1, 11}, {90, 10, 10}, {999, 100, 199}, {5000, 1, 5001},
      {max, 1, 2147483641}, {max, 100, 2147483147}, {max - 47, 10, 2147483610},
      // A negative entry holds no marks: only the one just set reads as a mark.
      {-5, 1, 1}, {-110, 1, 1}, {-123, 10, 10}, {-111, 100, 100}, {min, 1, 1}, {min, 100, 100},
  };
  for (const Case& c : cases) {
    const int32_t marked = MarkClearDigit(c.entry, c.place);
    EXPECT_EQ(marked, c.marked) << c.entry << " at " << c.place;
    // Setting a digit that already reads 1 returns the same value.
    EXPECT_EQ(MarkClearDigit(c.marked, c.place), c.marked) << "marking again changes nothing";
    if (c.entry < 0) {
      // Read as the menu reads a mark.
      for (int32_t place : {1, 10, 100}) {
        // Each digit is read by integer division and remainder; only the place just set may read
        // 1.
        EXPECT_EQ(marked / place % 10 == 1, place == c.place)
            << c.entry << " at " << c.place << ", digit " << place;
      }
    }
  }
}

TEST_F(ProgressionTest, ADarkModeClearMarksItsStageAndDifficulty) {
  struct Case {
    int stageId;
    int difficulty;
    int32_t entryBefore;
    int entryIndex;
    int32_t entryAfter;
    int stageAfter;
  };
  const Case cases[] = {
      {103, DifficultyEasy, 0, 3, 1, 103},
      {103, DifficultyNormal, 1, 3, 11, 103},
      {100, DifficultyFull, 10, 0, 110, 100},
      {120, DifficultyFull, 11, 19, 111, 119},   // stage 120 marks stage 119's hundreds
      {120, DifficultyFull, 111, 19, 111, 119},
      {119, DifficultyNormal, 0, 19, 10, 119},
      {104, 0, 0, 4, 0, 104},                    // no difficulty chosen: no mark
      {103, DifficultyEasy, 2, 3, 1, 103},       // a foreign digit does not carry
      {105, DifficultyEasy, -110, 5, 1, 105},    // a negative entry holds no marks
  };
  for (const Case& c : cases) {
    // Stage and difficulty are packed into one number for the trace.
    SCOPED_TRACE(c.stageId * 10 + c.difficulty);
    std::memset(SaveData.clearTable, 0, sizeof(SaveData.clearTable));
    // The difficulty is chosen before the stage starts (on Full, a start of 119 plays 120).
    Menu.DarkDifficulty = c.difficulty;
    StartStage(SceneDarkMode, c.stageId);
    SaveData.clearTable[c.entryIndex] = c.entryBefore;
    // Fifty frames leave the same mark as one, because marking a digit that is already set changes
    // nothing.
    for (int frame = 0; frame < 50; ++frame) RunStageClear();  // marked in every frame
    EXPECT_EQ(SaveData.clearTable[c.entryIndex], c.entryAfter);
    EXPECT_EQ(Stage.StageId, c.stageAfter);
    // Only the cleared stage's entry changes; all of the other 20 entries stay zero.
    for (int i = 0; i < 20; ++i) {
      if (i != c.entryIndex) {
        EXPECT_EQ(SaveData.clearTable[i], 0) << i;
      }
    }
  }
}

TEST_F(ProgressionTest, OnlyADarkModeClearMarks) {
  Menu.DarkDifficulty = DifficultyEasy;
  for (int scene : {SceneArcade, SceneSurvival}) {
    StartStage(scene, 105);  // a StageId of the clear table, played in another mode
    for (int frame = 0; frame < 5; ++frame) RunStageClear();
    // Neither an ARCADE nor a SURVIVAL clear writes a mark.
    for (int32_t entry : SaveData.clearTable) EXPECT_EQ(entry, 0);
    for (int frame = 0; frame < 5; ++frame) RunPlayerDown();
  }
  StartStage(SceneDarkMode, 105);
  // A DARK MODE fall marks nothing either.
  for (int frame = 0; frame < 5; ++frame) RunPlayerDown();
  for (int32_t entry : SaveData.clearTable) EXPECT_EQ(entry, 0);
}

// ---------------------------------------------------------------------------------------------
// save.ini

TEST_F(ProgressionTest, EveryFrameOfBothSequencesSavesTheRecordFirst) {
  struct Case {
    const char* name;
    bool clear;
    int scene;
    int stageId;
    int32_t timer;
  };
  // A clear starts at 167, so the third of its five frames is the 170th, which raises the best.
  // SURVIVAL starts at 300, with the banner already showing.
  const Case cases[] = {{"ARCADE clear", true, SceneArcade, 2, 167},
                        {"DARK MODE clear", true, SceneDarkMode, 102, 167},
                        {"ARCADE fall", false, SceneArcade, 2, 0},
                        {"SURVIVAL fall", false, SceneSurvival, 99, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStage(c.scene, c.stageId);
    Scenes.ScreenWipe = ScreenWipeState{};
    Menu.DarkDifficulty = DifficultyNormal;
    Progression.ScreenTimer = c.timer;
    Progression.RunScore = 700;
    SaveData.bestArcade1P = SaveData.bestSurvival1P = 100;
    std::memset(SaveData.clearTable, 0, sizeof(SaveData.clearTable));
    for (int frame = 1; frame <= 5; ++frame) {
      // Deleted before each frame, so that every frame has to write it (a file that already holds
      // the record is left as it is).
      std::filesystem::remove(SaveFilePath());
      // The snapshot is taken before the frame, since the frame writes the file before it changes
      // anything.
      const std::vector<uint8_t> before = SaveDataBytes();
      c.clear ? (void)RunStageClear() : (void)RunPlayerDown();
      ASSERT_TRUE(std::filesystem::exists(SaveFilePath())) << "frame " << frame;
      // The file holds the record as the frame found it; what the frame set reaches the disk
      // with the next frame's write.
      EXPECT_EQ(SaveFileBytes(), before) << "frame " << frame;
    }
    SaveRecord written;
    const std::vector<uint8_t> bytes = SaveFileBytes();
    ASSERT_EQ(bytes.size(), sizeof(written));
    std::memcpy(&written, bytes.data(), sizeof(written));
    if (c.scene == SceneDarkMode) {
      // Stage 102 on Normal sets the tens digit of entry 2, turning 0 into 10; a later frame's
      // write carries it to disk.
      EXPECT_EQ(written.clearTable[2], 10);
    }
    // The 700 reaches the disk through the writes of the frames after the one that raised the
    // best.
    EXPECT_EQ(c.scene == SceneSurvival ? written.bestSurvival1P : written.bestArcade1P, 700);
  }
}

}  // namespace
