#include "players/yome.h"

// Not built yet: Yome stands still.
void UpdateYomeMotion(Player&, int) {}
void SpawnYomeAttackSparks(int) {}
