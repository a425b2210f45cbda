/*
 * Walks the title and menu by key presses through a ProgramHarness, asserting the game's global
 * scene and menu state after each step, so that a walk that goes astray fails at the step where it
 * left the plan. EnterRun builds on EnterCharacterSelect, which waits for the title's idle wipe,
 * opens the menu, picks the mode's row, for DARK MODE the difficulty and first stage, and then the
 * player count. Press leaves room after each key so that the menu takes the next one as a new
 * press.
 */
#include "run_menu.h"

#include <gtest/gtest.h>

#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/stage.h"

using platform::Key;
using platform::KEY_DOWN;
using platform::KEY_LEFT;
using platform::KEY_RIGHT;
using platform::KEY_X;

void Press(ProgramHarness& h, Key key) {
  h.PressFor(key, 1);
  // The key is held in the first of these three passes. An ASSERT inside this void helper returns
  // only from it, so callers wrap Press in ASSERT_NO_FATAL_FAILURE to stop there too.
  ASSERT_TRUE(h.RunFrames(3));
}

RunPlan PlanFor(Mode mode, int players, int32_t character) {
  return RunPlan{"", mode, players, character, DifficultyEasy, StageDarkFirst, -1};
}

void EnterCharacterSelect(ProgramHarness& h, const RunPlan& plan) {
  if (plan.players == 2) {
    // Holding no directions still connects both pads, since a pad is connected on first use, so
    // each player has a pad from the first pass on.
    h.HoldPadDirections(1, 0);
    h.HoldPadDirections(2, 0);
  }
  // The title takes input once its wipe is idle.
  ASSERT_TRUE(h.RunUntil(
      [] {
        const auto& wipe = Scenes.ScreenWipe;
        return Scenes.CurrentScene == SceneTitle && wipe.opening == 0 && wipe.closing == 0 && wipe.covered == 0;
      },
      200));
  ASSERT_TRUE(h.RunFrame());
  h.PressFor(KEY_X, 1);
  ASSERT_EQ(Scenes.CurrentScene, SceneMenu);
  ASSERT_TRUE(h.RunFrames(18));  // the background fades before the menu takes input
  // Rows counted from the top of the main page: Arcade takes no DOWN, Survival one, DARK MODE two.
  const int mainRow = plan.mode == Mode::Arcade ? 0 : plan.mode == Mode::Survival ? 1 : 2;
  for (int i = 0; i < mainRow; ++i) ASSERT_NO_FATAL_FAILURE(Press(h, KEY_DOWN));
  ASSERT_NO_FATAL_FAILURE(Press(h, KEY_X));
  if (plan.mode == Mode::DarkMode) {
    ASSERT_EQ(Menu.CurrentMenuPage, MenuPageDarkMode);
    // One DOWN per difficulty above Easy, which takes the difficulty constants to be consecutive
    // numbers.
    for (int i = DifficultyEasy; i < plan.difficulty; ++i) ASSERT_NO_FATAL_FAILURE(Press(h, KEY_DOWN));
    ASSERT_NO_FATAL_FAILURE(Press(h, KEY_X));
    ASSERT_EQ(Menu.DarkDifficulty, plan.difficulty);
    // The stage selector: right from 100 upwards, or left around the wrap for the last stages.
    const int up = plan.firstStage - StageDarkFirst;
    const int span = plan.difficulty == DifficultyEasy ? 10 : 20;
    // For Easy (span 10), a first stage seven above StageDarkFirst gives up = 7 > 5, so three LEFT
    // presses wrap round to it; up = 3 takes three RIGHT presses instead.
    const bool left = up > span / 2;
    for (int i = 0; i < (left ? span - up : up); ++i) {
      h.PressFor(left ? KEY_LEFT : KEY_RIGHT, 1);
      ASSERT_TRUE(h.RunFrames(11));
    }
    ASSERT_EQ(Stage.StageId, plan.firstStage);
  }
  const MenuPage playersPage = plan.mode == Mode::Arcade     ? MenuPageArcade
                               : plan.mode == Mode::Survival ? MenuPageSurvival
                                                             : MenuPageDarkMode;
  ASSERT_EQ(Menu.CurrentMenuPage, playersPage);
  if (plan.players == 2) {
    // DOWN moves from the one-player row to the two-player row.
    ASSERT_NO_FATAL_FAILURE(Press(h, KEY_DOWN));
  }
  ASSERT_NO_FATAL_FAILURE(Press(h, KEY_X));
  ASSERT_EQ(Menu.MenuPlayers, plan.players);
  ASSERT_TRUE(h.RunFrames(60));  // the select page fades in
}

void EnterRun(ProgramHarness& h, const RunPlan& plan) {
  ASSERT_NO_FATAL_FAILURE(EnterCharacterSelect(h, plan));
  // Only Yome needs a move; any other character is confirmed where the selector starts, and the
  // assert below checks that it matched the plan.
  if (plan.character == CharacterYome) {
    ASSERT_NO_FATAL_FAILURE(Press(h, KEY_LEFT));
  }
  h.PressFor(KEY_X, 1);
  ASSERT_EQ(Menu.P1Character, plan.character);
  const Scene playScene = plan.mode == Mode::Arcade     ? SceneArcade
                          : plan.mode == Mode::Survival ? SceneSurvival
                                                        : SceneDarkMode;
  // The scene change follows the wipe after the confirm; forty passes bound the wait.
  ASSERT_TRUE(h.RunUntil([&] { return Scenes.CurrentScene == playScene; }, 40));
  ASSERT_EQ(Menu.PlayerCount, plan.players);
}

