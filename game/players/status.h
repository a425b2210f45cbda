// The status step of each character, once per frame of play: timers, the input buffer, the HP
// and SP gauges, knock-down, death, the sprite and the bar over the head.
#pragma once

#include "players/player.h"

void UpdateApilStatus(Player& record, int index);
void UpdateYomeStatus(Player& record, int index);
