#include "front/scenes.h"

#include "front/options.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/music.h"
#include "play/progression.h"
#include "play/stage.h"
#include "world/assets.h"
#include "world/save.h"

namespace {

constexpr int kWipeStep = 40;
constexpr int kWipeClosed = 680;   // the closing ends here
constexpr int kWipeOpened = -40;   // and the opening here
constexpr int kWipeBarCount = 21;
constexpr int kWipeBarHeight = 24;
constexpr int kEndingPageFrames = 400;
constexpr int kEndingPageCount = 6;

// The picture of each ending page, 1 to 6.
constexpr Picture kEndingPictures[kEndingPageCount] = {PicEnd1, PicEnd2, PicEnd3,
                                                       PicEnd4, PicEnd5, PicThankYou};

bool IsPlayScene(int32_t scene) {
  return scene == SceneArcade || scene == SceneSurvival || scene == SceneDarkMode;
}

void RunTitleStep() {
  StopAllBgm();
  if (Scenes.ScreenWipe.covered) Scenes.ScreenWipe.opening = 1;
  if (!RunTitleScreen()) return;
  Scenes.CurrentScene = SceneMenu;
  MapCells.CheckpointX = 0.0f;
  // The first covered period after the mode choice loads the music of the chosen stage.
  Assets.StageBgmLoaded = 0;
  ResetTitleMenu();
  RefreshKeyLabels();
  Scenes.NextScene = SceneMenu;
}

void RunEndingStep() {
  ScreenWipeState& wipe = Scenes.ScreenWipe;
  SaveData.gameCleared = 1;
  if (wipe.covered) wipe.opening = 1;
  ++Scenes.EndingFrame;
  if (Scenes.EndingPage >= 1 && Scenes.EndingPage <= kEndingPageCount) {
    DrawGraph(0, 0, Assets.PictureHandles[kEndingPictures[Scenes.EndingPage - 1]], FALSE);
  }
  if (Scenes.EndingFrame >= kEndingPageFrames && wipe.closing == 0) {
    if (wipe.covered == 0) {
      wipe.closing = 1;
    } else if (wipe.opening) {
      // The screen is covered and asked to open: the next page comes up under the opening bars.
      ++Scenes.EndingPage;
      Scenes.EndingFrame = 0;
    }
  }
  if (wipe.opening && Scenes.EndingPage == kEndingPageCount + 1) Scenes.CurrentScene = SceneTitle;
}

void DrawWipeBars(int position) {
  const unsigned black = GetColor(0, 0, 0);
  for (int k = 0; k < kWipeBarCount; ++k) {
    const int top = k * kWipeBarHeight;
    if (k % 2 == 0) {
      DrawBox(0, top, position, top + kWipeBarHeight, black, TRUE);
    } else {
      DrawBox(SCREEN_WIDTH, top, SCREEN_WIDTH - position, top + kWipeBarHeight, black, TRUE);
    }
  }
}

}  // namespace

void ApplyMenuResult(MenuResult result) {
  switch (result) {
    case MenuResultArcade:
      Assets.MapSheet = Assets.PictureHandles[PicMapSecond];
      Assets.EnemySheet = Assets.PictureHandles[PicEnemy];
      Progression.ExEligible = 1;
      Progression.RunScore = 0;
      Stage.StageId = StageArcadeFirst;
      Scenes.NextScene = SceneArcade;
      break;
    case MenuResultSurvival:
      Assets.MapSheet = Assets.PictureHandles[PicMapSecond];
      Assets.EnemySheet = Assets.PictureHandles[PicEnemy];
      Progression.RunScore = 0;
      Stage.StageId = StageSurvival;
      Scenes.NextScene = SceneSurvival;
      break;
    case MenuResultDarkMode:
      // StageId keeps the stage chosen on the menu's stage page.
      Assets.MapSheet = Assets.PictureHandles[PicMapDark];
      Assets.EnemySheet = Assets.PictureHandles[PicEnemyDark];
      Progression.RunScore = 0;
      Scenes.NextScene = SceneDarkMode;
      break;
    case MenuResultOption:
      Scenes.NextScene = SceneOption;
      break;
    case MenuResultNone:
      break;
  }
}

void RunScene() {
  switch (Scenes.CurrentScene) {
    case SceneTitle:
      RunTitleStep();
      break;
    case SceneMenu:
      ApplyMenuResult(RunTitleMenu());
      break;
    case SceneArcade:
    case SceneSurvival:
    case SceneDarkMode:
      RunGameplay();
      break;
    case SceneOption:
      RunOptionScreen();
      break;
    case SceneEnding:
      RunEndingStep();
      break;
    default:
      break;
  }

  // The menu's choice takes effect once no wipe is closing: a mode only after the wipe has
  // covered the screen, the option screen at once.
  if (Scenes.ScreenWipe.closing == 0 && Scenes.CurrentScene == SceneMenu) {
    Scenes.CurrentScene = Scenes.NextScene;
    if (IsPlayScene(Scenes.CurrentScene)) SetupStage();
  }
}

void UpdateScreenWipe() {
  ScreenWipeState& wipe = Scenes.ScreenWipe;
  if (wipe.closing) {
    wipe.position += kWipeStep;
    DrawWipeBars(wipe.position);
    if (wipe.position >= kWipeClosed) {
      wipe.closing = 0;
      wipe.covered = 1;
    }
  }
  if (wipe.opening) {
    // An opening request waits until the screen is covered.
    if (wipe.covered == 0) return;
    wipe.position -= kWipeStep;
    DrawWipeBars(wipe.position);
    if (wipe.position <= kWipeOpened) {
      wipe.position = 0;
      wipe.opening = 0;
      wipe.covered = 0;
      return;
    }
  }
  if (wipe.covered && wipe.opening == 0) {
    DrawBox(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColor(0, 0, 0), TRUE);
    if (Assets.StageBgmLoaded == 0) {
      LoadStageBgm();
      // Loading the music blocks the frame loop while the screen is black.
      WaitTimer(100);
    }
  }
}
