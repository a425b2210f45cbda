// What Apil's actions leave behind besides the record: the sounds of a move and its dust.
#pragma once

#include "players/apil_tables.h"
#include "players/player.h"

// Plays the sounds of `event`, in the order of its row.
void PlayApilSounds(ApilSoundEvent event);
// A burst of dust particles under the body box of the record's last collision.
void SpawnApilDust(Player& record, ApilDustEvent event);
