// A character's body against the stage map: floors, walls, ceilings, platforms, and pits.
#pragma once

#include "players/player.h"

// Updates the body box, position, speeds, the blocked sides, the ground flags, jumpsUsed,
// airDodgeCount and airDodging of the record against StageMap.
void CollideApilWithMap(Player& record);
void CollideYomeWithMap(Player& record);
// The pit below the screen: P1 dies, P2 is put back beside P1.
void ApplyPitRule(Player& record, int index);
