// Yome's move set: walking, jumping, the combo steps, the dash attack, the shot stance and the
// super.
#pragma once

#include "players/player.h"

// The motion step: input, walking, jumping, gravity, the map collision and the pit rule.
void UpdateYomeMotion(Player& record, int index);
// The combo steps, the special and the super.
void HandleYomeAttacks(Player& record, int index);
// The dash attack.
void HandleYomeEvade(Player& record, int index);
// Throws sparks off the front of the attack box of PlayerSlots[index].
void SpawnYomeAttackSparks(int index);
