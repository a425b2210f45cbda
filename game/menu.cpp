/*
 * Holds the menu state record, which its reset rebuilds from defaults.
 */
#include "menu.h"

MenuState Menu;

void ResetMenuState() { Menu = MenuState{}; }

bool RunTitleScreen() { return false; }

void ResetTitleMenu() {}

MenuResult RunTitleMenu() { return MenuResultNone; }
