// The scene machine, the screen wipe and the ending show.
#pragma once

#include <cstdint>

#include "front/title_menu.h"

enum Scene : int32_t {
  SceneTitle = 0,
  SceneMenu = 1,
  SceneArcade = 2,
  SceneSurvival = 3,
  SceneDarkMode = 4,
  SceneOption = 5,
  SceneEnding = 7,
};

// Black bars that close over the screen and open again. Others start a close by setting
// `closing` while the wipe is idle, and ask it to open by setting `opening`.
struct ScreenWipeState {
  uint8_t closing = 0;
  uint8_t covered = 0;
  uint8_t opening = 0;
  int32_t position = 0;  // bar length in pixels
};

struct SceneState {
  int32_t CurrentScene = SceneTitle;
  int32_t NextScene = SceneTitle;  // chosen in the menu, applied once no wipe is closing
  ScreenWipeState ScreenWipe;
  int32_t EndingPage = 0;   // 1 to 6 while the ending shows, 7 once it is over
  int32_t EndingFrame = 0;  // frames the page has been shown
};
extern SceneState Scenes;
void ResetSceneState();

// One step of the current scene, then the scene change chosen in the menu.
void RunScene();
// Moves and draws the wipe over everything drawn in the frame.
void UpdateScreenWipe();
// What a menu result changes; RunScene applies it in the frame the menu returns it.
void ApplyMenuResult(MenuResult result);
