#include "pools/enemy_shots.h"

#include "pools/shots.h"

// Not built yet: nothing is spawned, moved or drawn.
void SpawnEnemyShot(int32_t, int32_t, int32_t) {}
void UpdateEnemyShots() {}
void DrawEnemyShots() {}
