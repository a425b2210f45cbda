/*
 * Holds the single scene record; a reset returns it to the title with the wipe idle.
 */
#include "world/scenes.h"

SceneState Scenes;

void ResetSceneState() { Scenes = SceneState{}; }
