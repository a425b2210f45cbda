/*
 * Holds the single scene record and resets it to its declared defaults.
 */
#include "scenes.h"

SceneState Scenes;

void ResetSceneState() { Scenes = SceneState{}; }

void RunScene() {}
void UpdateScreenWipe() {}
void ApplyMenuResult(MenuResult) {}
