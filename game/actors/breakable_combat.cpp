#include "actors/breakable_combat.h"

// Not built yet: objects neither hit nor are hit.
void ResolveBreakableCombat(Breakable&) {}
