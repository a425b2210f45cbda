// A character's body against the stage map: floors, walls, ceilings, platforms, and pits.
#pragma once

#include "players/player.h"

// Once per motion step, after the vertical move and the pit rule: updates the body box,
// position, speeds, the blocked sides, the ground flags, jumpsUsed, airDodgeCount and airDodging
// of the record against StageMap.
void CollideApilWithMap(Player& record);
void CollideYomeWithMap(Player& record);
// Right after the vertical move, when the sprite's top has passed y 550: P1 (index 0) dies with
// the character's pit voice, P2 (index 1) is put back beside P1. The character is the record's
// `character`, which the motion step sets first.
void ApplyPitRule(Player& record, int index);
