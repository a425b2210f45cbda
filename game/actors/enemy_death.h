// An enemy's death and what it pays: spirit for the players, the score, the burst, maybe a heal.
#pragma once

#include "actors/enemy.h"

// Kills the record (CurrentEnemyIndex holds its index): SP +5 to each player, the death sound,
// its score, ten burst particles, in ARCADE a heal item one time in 11, and the stage clear for
// the final boss.
void KillEnemy(Enemy& record);
