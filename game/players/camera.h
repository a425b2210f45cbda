// The horizontal camera: it follows P1, or the midpoint of two live players, within the stage.
#pragma once

#include "players/player.h"

// The camera step, once per frame of play before the actors move (P1's record), unless a boss
// battle holds the camera.
void UpdateCamera(Player& p1);
