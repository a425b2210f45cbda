// Apil's move set: walking, jumping, the swings and combo, the specials, the super, the dash and
// the air dodge.
#pragma once

#include "players/apil_tables.h"
#include "players/player.h"

// The motion step: input, walking, jumping, gravity, the map collision and the pit rule.
void UpdateApilMotion(int index, Player& record);
// The swings, the specials and the super.
void HandleApilAttacks(Player& record, int index);
// The dash and the air dodge.
void HandleApilEvade(Player& record);
// Draws the effect sprites of the attack that PlayerSlots[index] is running.
void DrawApilAttackEffects(int index);
// The same, only while the record's clock lies in the window of the effect of `flag`.
void DrawApilAttackEffectsInWindow(const Player& record, int index, ApilEffectFlag flag);
