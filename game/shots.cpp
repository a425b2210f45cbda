#include "shots.h"

ShotState Shots;

void ResetShotState() { Shots = ShotState{}; }

// Shots and drop items are not built yet.
void UpdateYomeShots() {}
void DrawYomeShots() {}
void UpdateEnemyShots() {}
void DrawEnemyShots() {}
void UpdateDropItems() {}
void DrawDropItems() {}
