// The scene machine, the screen wipe and the ending show.
#pragma once

#include <cstdint>

#include "front/title_menu.h"
#include "world/scenes.h"

// One step of the current scene, then the scene change chosen in the menu.
void RunScene();
// Moves and draws the wipe over everything drawn in the frame.
void UpdateScreenWipe();
// What a menu result changes; RunScene applies it in the frame the menu returns it.
void ApplyMenuResult(MenuResult result);
