#include "players/map_collision.h"

// Not built yet: nothing stops a body.
void CollideApilWithMap(Player&) {}
void CollideYomeWithMap(Player&) {}
void ApplyPitRule(Player&, int) {}
