#include "players/yome.h"

// Not built yet: Yome does not dash.
void HandleYomeEvade(Player&, int) {}
