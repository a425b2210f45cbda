// Enemy combat: an enemy against the players' bodies and attacks, launched enemies against the
// map and against each other.
#pragma once

#include "actors/enemy.h"

// One combat step of the record; CurrentEnemyIndex holds its index.
void ResolveEnemyCombat(Enemy& record);
