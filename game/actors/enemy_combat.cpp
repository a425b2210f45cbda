#include "actors/enemy_combat.h"

// Not built yet: enemies neither hit nor are hit.
void ResolveEnemyCombat(Enemy&) {}
