// The scene machine, the screen wipe and the ending show, frame by frame.
#include <array>
#include <vector>

#include "app/assets.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "call_log.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "world/save.h"

namespace {

constexpr unsigned kBlack = 0;

class ScenesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(StartProgram(nullptr), 0);  // the real start-up, without a data tree
    // Distinct stand-in handles, so that the sheet and picture choices can be told apart.
    for (int i = 0; i < PictureCount; ++i) Assets.PictureHandles[i] = 0x5000 + i;
    Assets.MapSheet = Assets.PictureHandles[PicMap];
    headless::ClearCallLog();
  }

  // One frame as the frame loop runs it.
  static void Frame() {
    RunScene();
    UpdateScreenWipe();
  }

  static ScreenWipeState& Wipe() { return Scenes.ScreenWipe; }
};

// ---------------------------------------------------------------------------------------------
// The screen wipe

TEST_F(ScenesTest, ClosingWipeTakesSeventeenFramesAndThenCoversTheScreen) {
  Wipe().closing = 1;
  for (int frame = 1; frame <= 17; ++frame) {
    UpdateScreenWipe();
    EXPECT_EQ(Wipe().position, 40 * frame) << "frame " << frame;
    EXPECT_EQ(Wipe().closing, frame < 17 ? 1 : 0) << "frame " << frame;
    EXPECT_EQ(Wipe().covered, frame == 17 ? 1 : 0) << "frame " << frame;
    EXPECT_EQ(Wipe().opening, 0) << "frame " << frame;
  }
  // Covered, nothing moves until an opening is asked for.
  for (int frame = 0; frame < 30; ++frame) UpdateScreenWipe();
  EXPECT_EQ(Wipe().position, 680);
  EXPECT_EQ(Wipe().covered, 1);
  EXPECT_EQ(Wipe().closing, 0);
}

TEST_F(ScenesTest, OpeningWipeTakesEighteenFramesAndEndsIdle) {
  Wipe().covered = 1;
  Wipe().position = 680;
  Assets.StageBgmLoaded = 1;
  Wipe().opening = 1;
  for (int frame = 1; frame <= 18; ++frame) {
    UpdateScreenWipe();
    if (frame < 18) {
      EXPECT_EQ(Wipe().position, 680 - 40 * frame) << "frame " << frame;
      EXPECT_EQ(Wipe().opening, 1) << "frame " << frame;
      EXPECT_EQ(Wipe().covered, 1) << "frame " << frame;
    }
  }
  EXPECT_EQ(Wipe().position, 0);
  EXPECT_EQ(Wipe().opening, 0);
  EXPECT_EQ(Wipe().covered, 0);
  EXPECT_EQ(Wipe().closing, 0);
}

TEST_F(ScenesTest, OpeningRequestWaitsUntilTheScreenIsCovered) {
  Wipe().opening = 1;
  for (int frame = 0; frame < 10; ++frame) UpdateScreenWipe();
  EXPECT_EQ(Wipe().position, 0);
  EXPECT_EQ(Wipe().opening, 1);
  EXPECT_EQ(Wipe().covered, 0);

  // A close with the request waiting: 17 frames of closing, the last of which already turns
  // into the first frame of the opening, then 17 more frames of opening.
  Wipe().closing = 1;
  std::vector<int> positions;
  for (int frame = 0; frame < 34; ++frame) {
    UpdateScreenWipe();
    positions.push_back(Wipe().position);
  }
  std::vector<int> expected;
  for (int p = 40; p <= 640; p += 40) expected.push_back(p);
  for (int p = 640; p >= 0; p -= 40) expected.push_back(p);
  expected.push_back(0);  // -40 reached: back to idle
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(Wipe().opening, 0);
  EXPECT_EQ(Wipe().covered, 0);
  // The music is never loaded in a covered period that opens at once.
  EXPECT_TRUE(headless::WaitTimerCalls().empty());
}

TEST_F(ScenesTest, CoveredScreenLoadsTheStageMusicOnceAndWaits) {
  Stage.StageId = 3;
  Assets.StageBgmLoaded = 0;
  Wipe().closing = 1;
  for (int frame = 0; frame < 17; ++frame) UpdateScreenWipe();
  EXPECT_EQ(Assets.StageBgmLoaded, 1);
  EXPECT_EQ(headless::WaitTimerCalls(), std::vector<int>{100});
  for (int frame = 0; frame < 20; ++frame) UpdateScreenWipe();
  EXPECT_EQ(headless::WaitTimerCalls(), std::vector<int>{100});
}

TEST_F(ScenesTest, WipeDrawsTwentyOneBarsAndThenTheBlackBox) {
  Assets.StageBgmLoaded = 1;
  Wipe().closing = 1;
  for (int frame = 1; frame <= 17; ++frame) {
    headless::ClearCallLog();
    UpdateScreenWipe();
    const int position = 40 * frame;
    std::vector<platform::LoggedCall> boxes = CallsOf("DrawBox");
    ASSERT_EQ(boxes.size(), frame < 17 ? 21u : 22u) << "frame " << frame;
    for (int k = 0; k < 21; ++k) {
      std::vector<long long> expected = k % 2 == 0
                                            ? std::vector<long long>{0, 24 * k, position, 24 * k + 24, kBlack, TRUE}
                                            : std::vector<long long>{640, 24 * k, 640 - position, 24 * k + 24, kBlack, TRUE};
      EXPECT_EQ(boxes[static_cast<size_t>(k)].args, expected) << "frame " << frame << " bar " << k;
    }
    if (frame == 17) {
      EXPECT_EQ(boxes[21].args, (std::vector<long long>{0, 0, 640, 480, kBlack, TRUE}));
    }
  }
  headless::ClearCallLog();
  UpdateScreenWipe();
  std::vector<platform::LoggedCall> boxes = CallsOf("DrawBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].args, (std::vector<long long>{0, 0, 640, 480, kBlack, TRUE}));
}

// ---------------------------------------------------------------------------------------------
// Scene steps and menu results

struct ModeCase {
  const char* name;
  MenuResult result;
  int32_t scene;
  Picture mapSheet;
  Picture enemySheet;
  int32_t stageId;      // StageId once the mode is set up
  uint8_t exEligible;   // ExEligible once the mode is chosen
};

void PrintTo(const ModeCase& mode, std::ostream* out) { *out << mode.name; }

class MenuResultTest : public ScenesTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MenuResultTest, ModeTakesEffectOnceTheWipeHasCoveredTheScreen) {
  const ModeCase& mode = GetParam();
  Scenes.CurrentScene = SceneMenu;
  Scenes.NextScene = SceneMenu;
  Stage.StageId = 104;  // as the DARK MODE stage page leaves it
  Progression.RunScore = 4321;
  Progression.ExEligible = 0;
  Menu.DarkDifficulty = DifficultyNormal;

  // The menu starts the wipe in the frame in which it returns the mode.
  ApplyMenuResult(mode.result);
  Wipe().closing = 1;
  EXPECT_EQ(Assets.MapSheet, Assets.PictureHandles[mode.mapSheet]);
  EXPECT_EQ(Assets.EnemySheet, Assets.PictureHandles[mode.enemySheet]);
  EXPECT_EQ(Progression.RunScore, 0);
  EXPECT_EQ(Progression.ExEligible, mode.exEligible);
  EXPECT_EQ(Stage.StageId, mode.stageId);
  EXPECT_EQ(Scenes.NextScene, mode.scene);

  // The frame of the choice and the 16 after it close the wipe; the menu stays.
  for (int frame = 1; frame <= 17; ++frame) {
    Frame();
    ASSERT_EQ(Scenes.CurrentScene, SceneMenu) << "frame " << frame;
    ASSERT_EQ(Wipe().opening, 0) << "frame " << frame;  // no stage set up yet
  }
  EXPECT_EQ(Wipe().covered, 1);

  // The first frame with the screen covered switches and sets the stage up at once.
  Frame();
  EXPECT_EQ(Scenes.CurrentScene, mode.scene);
  EXPECT_EQ(Stage.StageId, mode.stageId);
  EXPECT_EQ(Gameplay.BackgroundAlpha, 255);
  EXPECT_EQ(Wipe().position, 640);  // and the wipe has begun to open over it
  const StageTable* table = FindStageTable(mode.stageId);
  ASSERT_NE(table, nullptr);
  for (int row = 0; row < kMapRows; ++row) {
    for (int column = 0; column < table->width; ++column) {
      ASSERT_EQ(Stage.StageMap[row][column], table->cells[row * table->width + column]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MenuResultTest,
    ::testing::Values(ModeCase{"Arcade", MenuResultArcade, SceneArcade, PicMapSecond, PicEnemy, 0, 1},
                      ModeCase{"Survival", MenuResultSurvival, SceneSurvival, PicMapSecond, PicEnemy, 99, 0},
                      ModeCase{"DarkMode", MenuResultDarkMode, SceneDarkMode, PicMapDark, PicEnemyDark, 104, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(ScenesTest, OptionTakesEffectInTheSameFrameWithoutAWipe) {
  Scenes.CurrentScene = SceneMenu;
  Scenes.NextScene = SceneMenu;
  Stage.StageId = 5;
  Progression.RunScore = 777;
  const int mapSheet = Assets.MapSheet;

  ApplyMenuResult(MenuResultOption);
  RunScene();
  EXPECT_EQ(Scenes.CurrentScene, SceneOption);
  EXPECT_EQ(Wipe().closing, 0);
  EXPECT_EQ(Wipe().opening, 0);
  // Nothing of a run changes.
  EXPECT_EQ(Stage.StageId, 5);
  EXPECT_EQ(Progression.RunScore, 777);
  EXPECT_EQ(Assets.MapSheet, mapSheet);
  EXPECT_EQ(Stage.StageMap[13][0], 0);
}

TEST_F(ScenesTest, NoResultLeavesTheMenuAsItIs) {
  Scenes.CurrentScene = SceneMenu;
  Scenes.NextScene = SceneMenu;
  Progression.RunScore = 55;
  ApplyMenuResult(MenuResultNone);
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_EQ(Scenes.CurrentScene, SceneMenu);
  EXPECT_EQ(Progression.RunScore, 55);
  EXPECT_EQ(Stage.StageId, 1);
}

TEST_F(ScenesTest, ModeChoiceLoadsTheStageMusicOncePerCoveredPeriod) {
  Scenes.CurrentScene = SceneMenu;
  Scenes.NextScene = SceneMenu;
  Assets.StageBgmLoaded = 0;  // as leaving the title screen leaves it
  ApplyMenuResult(MenuResultArcade);
  Wipe().closing = 1;
  for (int frame = 0; frame < 17 + 18 + 5; ++frame) Frame();
  EXPECT_EQ(Scenes.CurrentScene, SceneArcade);
  EXPECT_EQ(Wipe().covered, 0);
  EXPECT_EQ(Assets.StageBgmLoaded, 1);
  EXPECT_EQ(headless::WaitTimerCalls(), std::vector<int>{100});
  std::vector<platform::LoggedCall> loads = CallsOf("LoadSoundMem");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].text, "data/bgm/Stage0.mp3");

  // A later covered period of the same run (a continue) does not load it again.
  Wipe().closing = 1;
  for (int frame = 0; frame < 17; ++frame) Frame();
  SetupStage();
  for (int frame = 0; frame < 18; ++frame) Frame();
  EXPECT_EQ(headless::WaitTimerCalls(), std::vector<int>{100});
}

TEST_F(ScenesTest, TitleAsksACoveringWipeToOpen) {
  Scenes.CurrentScene = SceneTitle;
  Wipe().covered = 1;
  Wipe().position = 680;
  Assets.StageBgmLoaded = 1;
  Frame();
  EXPECT_EQ(Wipe().opening, 1);
  EXPECT_EQ(Wipe().position, 640);
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
}

TEST_F(ScenesTest, UnknownSceneRunsNothing) {
  Scenes.CurrentScene = 6;
  Scenes.NextScene = SceneArcade;
  for (int frame = 0; frame < 3; ++frame) Frame();
  EXPECT_EQ(Scenes.CurrentScene, 6);
  EXPECT_EQ(Stage.StageMap[13][0], 0);
  EXPECT_EQ(SaveData.gameCleared, 0);
}

// ---------------------------------------------------------------------------------------------
// The ending show

class EndingTest : public ScenesTest {
 protected:
  // The hand-off from the last stage clear: the screen is covered, the show starts over.
  static void EnterEnding() {
    Assets.StageBgmLoaded = 1;
    Scenes.ScreenWipe.covered = 1;
    Scenes.ScreenWipe.position = 680;
    Scenes.EndingPage = 1;
    Scenes.EndingFrame = 0;
    Scenes.CurrentScene = SceneEnding;
  }

  struct PageRun {
    int32_t page;
    int frames;
  };

  // Runs the show to its end and returns the pages in the order shown, with the frames each was
  // the current page; checks that every page change happens while the screen is covered.
  static std::vector<PageRun> RunShow() {
    std::vector<PageRun> pages;
    for (int frame = 0; frame < 10000 && Scenes.CurrentScene == SceneEnding; ++frame) {
      const int32_t page = Scenes.EndingPage;
      const bool covered = Scenes.ScreenWipe.covered == 1 && Scenes.ScreenWipe.position == 680;
      if (pages.empty() || pages.back().page != page) pages.push_back({page, 0});
      ++pages.back().frames;
      RunScene();
      if (Scenes.EndingPage != page) {
        EXPECT_TRUE(covered) << "page " << page << " left while visible";
      }
      UpdateScreenWipe();
    }
    return pages;
  }
};

TEST_F(EndingTest, SixPicturesOfFourHundredFramesWithWipesBetweenThem) {
  EnterEnding();
  RunScene();
  EXPECT_EQ(SaveData.gameCleared, 1);  // from the first frame on
  EXPECT_EQ(Wipe().opening, 1);        // the wipe opens over the first picture
  EnterEnding();

  std::vector<PageRun> pages = RunShow();
  // Each page: 400 frames, the 17 closing frames of the wipe counted from its 400th, and the
  // covered frame in which the next page comes up.
  ASSERT_EQ(pages.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(pages[static_cast<size_t>(i)].page, i + 1);
    EXPECT_EQ(pages[static_cast<size_t>(i)].frames, 417) << "page " << i + 1;
  }
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
  EXPECT_EQ(Scenes.EndingPage, 7);
  // The wipe opens over the title screen.
  EXPECT_EQ(Wipe().opening, 1);
  for (int frame = 0; frame < 17; ++frame) Frame();
  EXPECT_EQ(Wipe().covered, 0);
  EXPECT_EQ(Wipe().position, 0);
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
  EXPECT_EQ(SaveData.gameCleared, 1);
}

TEST_F(EndingTest, EachFrameDrawsThePictureOfItsPageOpaque) {
  const std::array<Picture, 6> pictures = {PicEnd1, PicEnd2, PicEnd3, PicEnd4, PicEnd5, PicThankYou};
  EnterEnding();
  for (int frame = 0; frame < 10000 && Scenes.CurrentScene == SceneEnding; ++frame) {
    const int32_t page = Scenes.EndingPage;
    headless::ClearCallLog();
    RunScene();
    std::vector<platform::LoggedCall> draws = CallsOf("DrawGraph");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, (std::vector<long long>{0, 0, Assets.PictureHandles[pictures[static_cast<size_t>(page - 1)]], FALSE}));
    UpdateScreenWipe();
  }
}

TEST_F(EndingTest, SecondEndingShowsAllSixPicturesAgain) {
  EnterEnding();
  std::vector<PageRun> first = RunShow();
  ASSERT_EQ(Scenes.CurrentScene, SceneTitle);
  for (int frame = 0; frame < 20; ++frame) Frame();

  // A later run ends the same way, without restarting the program.
  EnterEnding();
  std::vector<PageRun> second = RunShow();
  ASSERT_EQ(second.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(second[static_cast<size_t>(i)].page, i + 1);
    EXPECT_EQ(second[static_cast<size_t>(i)].frames, first[static_cast<size_t>(i)].frames);
  }
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
}

}  // namespace
