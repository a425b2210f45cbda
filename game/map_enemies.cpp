#include "map_enemies.h"

MapEnemyState MapEnemies;

void ResetMapEnemyState() { MapEnemies = MapEnemyState{}; }
