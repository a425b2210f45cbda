// The title screen and the title menu: mode, player count, difficulty and character choice.
#pragma once

#include <cstdint>

#include "world/menu.h"

// What the menu chose in a frame; a mode's result equals its page number.
enum MenuResult : int32_t {
  MenuResultNone = 0,
  MenuResultArcade = 1,
  MenuResultSurvival = 2,
  MenuResultOption = 3,
  MenuResultDarkMode = 10,
};

// The title screen's step; true when the title is confirmed.
bool RunTitleScreen();
// The menu back on its first page, as the title screen is left.
void ResetTitleMenu();
// The menu's step; its result is applied by the scene machine in the same frame.
MenuResult RunTitleMenu();
