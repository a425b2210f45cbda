/*
 * Holds the single menu record; a reset returns it to the main page with no choices made.
 */
#include "world/menu.h"

MenuState Menu;

void ResetMenuState() { Menu = MenuState{}; }
