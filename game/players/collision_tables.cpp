/*
 * Holds the per-character collision data, one profile per character, that the map collision and
 * the pit rule read by character.
 */
#include "players/collision_tables.h"

#include <iterator>

#include "world/assets.h"

const CollisionProfile kCollisionProfiles[] = {
    // Apil: a 100 px sprite.
    {306.0f, 334.0f, 25.0f, 96.0f,
     {{false, 15.0f}, {true, -32.0f}, {true, -25.0f}, {false, 0.0f}}, 3,
     86, 128.0f, 96, 116, VoDamage03, PitReturnBesideP1},
    // Yome: a 200 px sprite.
    {306.0f, 334.0f, 105.0f, 196.0f,
     {{false, 5.0f}, {true, -52.0f}, {true, -22.0f}, {true, -5.0f}}, 4,
     170, 192.0f, 186, 216, VoYomeDead, PitReturnOnP1Head},
};
// Checks at compile time that the table holds kCollisionProfileCount entries, which ApilCollision
// and YomeCollision read at 0 and 1.
static_assert(std::size(kCollisionProfiles) == kCollisionProfileCount);
