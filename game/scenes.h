// The scene machine, the screen wipe and the ending show.
#pragma once

#include <cstdint>

// The scene numbers are fixed by their initializers, and no enumerator takes 6, so a scene value
// is not a count of scenes.
enum Scene : int32_t {
  SceneTitle = 0,
  SceneMenu = 1,
  SceneArcade = 2,
  SceneSurvival = 3,
  SceneDarkMode = 4,
  SceneOption = 5,
  SceneEnding = 7,
};

struct ScreenWipeState {
  uint8_t closing = 0;
  uint8_t covered = 0;
  uint8_t opening = 0;
  int32_t position = 0;
};

// CurrentScene and NextScene both start at the title, so a reset leaves them equal and the wipe's
// flags all zero.
struct SceneState {
  int32_t CurrentScene = SceneTitle;
  int32_t NextScene = SceneTitle;
  ScreenWipeState ScreenWipe;
  int32_t EndingPage = 0;
  int32_t EndingFrame = 0;
};
extern SceneState Scenes;
void ResetSceneState();

void RunScene();
void UpdateScreenWipe();
