/*
 * Fills the profiles and bar steps declared in status_tables.h; the static_asserts tie each
 * array's length to its declared count.
 */
#include "players/status_tables.h"

#include <iterator>
#include <limits>

#include "world/assets.h"

namespace {

// Lowest float: any animTime reaches it, so the shift holds from a row's first frame.
constexpr float kAlways = std::numeric_limits<float>::lowest();

const SpriteShift kApilShifts[] = {
    {6, kAlways, 10},
};

const SpriteShift kYomeShifts[] = {
    {5, kAlways, 40},
    {6, kAlways, 50},
    {7, 3.0f, 40},
};

}  // namespace

const StatusProfile kStatusProfiles[] = {
    // Apil
    {false, 1.0f, VoDamage03, PicApil, 100, 270, kApilShifts,
     static_cast<int>(std::size(kApilShifts))},
    // Yome
    {true, 2.0f, -1, PicYome, 200, 220, kYomeShifts, static_cast<int>(std::size(kYomeShifts))},
};
static_assert(std::size(kStatusProfiles) == kStatusProfileCount);

// Lengths are fraction × 64 in falling order; at 55% of maxHp the first step reached is 0.5,
// giving 32.
const OverheadBarStep kOverheadBarSteps[] = {
    {0.9, 57.6f}, {0.8, 51.2f}, {0.7, 44.8f}, {0.6, 38.4f}, {0.5, 32.0f},
    {0.4, 25.6f}, {0.3, 19.2f}, {0.2, 12.8f}, {0.1, 6.4f},
};
static_assert(std::size(kOverheadBarSteps) == kOverheadBarStepCount);
