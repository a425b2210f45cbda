#include "players/apil.h"

// Not built yet: Apil does not attack.
void HandleApilAttacks(Player&, int) {}
void DrawApilAttackEffects(int) {}
