#include "players/apil.h"

// Not built yet: Apil does not evade.
void HandleApilEvade(Player&) {}
