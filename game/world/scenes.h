// The scene machine's record: the current scene, which tells play the mode of the run, the screen
// wipe and the ending's page. The scene machine (front/scenes) runs it; play changes the scene at
// the end of a run and starts the wipe.
#pragma once

#include <cstdint>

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
