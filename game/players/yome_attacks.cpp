#include "players/yome.h"

// Not built yet: Yome does not attack.
void HandleYomeAttacks(Player&, int) {}
