#include "players/status.h"

// Not built yet: the records keep their values and nothing is drawn.
void UpdateApilStatus(Player&, int) {}
void UpdateYomeStatus(Player&, int) {}
