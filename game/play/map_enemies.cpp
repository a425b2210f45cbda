#include "play/map_enemies.h"

MapEnemyState MapEnemies;

void ResetMapEnemyState() { MapEnemies = MapEnemyState{}; }

// Not built yet: no enemy, object, wave or boss is bound or run.
void UpdateMapEnemies() {}
void RunBossSpawnCell(int, int) {}
