#include "pools/yome_shots.h"

#include "pools/shots.h"

// Not built yet: nothing is spawned, moved or drawn.
void SpawnYomeShot(int32_t, int32_t, int) {}
void UpdateYomeShots() {}
void DrawYomeShots() {}
