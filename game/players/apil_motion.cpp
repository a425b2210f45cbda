#include "players/apil.h"

// Not built yet: Apil stands still.
void UpdateApilMotion(int, Player&) {}
