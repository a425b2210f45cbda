#include "map_enemies.h"

MapEnemyState MapEnemies;

void ResetMapEnemyState() { MapEnemies = MapEnemyState{}; }

// The map walk is not built yet.
void UpdateMapEnemies() {}
