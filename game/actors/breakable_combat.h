// Breakable combat: an object against the players, the map, the enemies and the other objects.
#pragma once

#include "actors/breakable.h"

// One combat step of the record; CurrentBreakableIndex holds its index.
void ResolveBreakableCombat(Breakable& record);
