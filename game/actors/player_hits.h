// What every target of a player's attack reads from the attacker: which kind of strike its attack
// box belongs to, and the damage drawn on the attack power that strike is built on.
#pragma once

#include <cstdint>

#include "actors/enemy_combat_table.h"
#include "players/player.h"

// The index of the first live-hit flag set (0 for liveHit1 .. 4 for liveHit5), or -1 when the
// attack box belongs to no strike.
int FirstLiveHit(const Player& player);

// GetRand(drawRange) plus the power (no draw for HalfA), without overflow.
int64_t DrawHitDamage(HitPower power, int32_t drawRange, const Player& player);
