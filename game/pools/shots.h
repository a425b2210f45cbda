// The shot and item pools: Yome's shots, the enemies' shots and the drop items. A record is live
// while its first field is nonzero; freeing one clears only that field.
#pragma once

#include "pools/drop_items.h"
#include "pools/enemy_shots.h"
#include "pools/yome_shots.h"

struct ShotState {
  YomeShot YomeShots[kYomeShotCount];
  EnemyShot EnemyShots[kEnemyShotCount];
  DropItem DropItems[kDropItemCount];
};
extern ShotState Shots;
void ResetShotState();
