// What Yome's actions leave behind besides the record: the sounds of a move, its particle bursts,
// and the shot stance's start, which the special and the super share.
#pragma once

#include "players/player.h"
#include "players/yome_tables.h"

// Plays the sounds of `event`, in the order of its row.
void PlayYomeSounds(YomeSoundEvent event);
// A burst of five particles of the event's style under the body box of the last collision.
void SpawnYomeBurst(Player& record, YomeBurstEvent event);
// Starts the shot stance, cutting any combo step or dash short; `airLift` is added to vy in the
// air.
void StartYomeShotStance(Player& record, int index, float airLift);
