/*
 * Owns the global shot and item pools; resetting restores their defaults.
 */
#include "pools/shots.h"

ShotState Shots;

void ResetShotState() { Shots = ShotState{}; }
