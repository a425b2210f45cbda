#include "actors/breakable_table.h"

#include "pools/particles.h"

// In the order of the types.
const BreakableTypeRow kBreakableTypes[kBreakableTypeCount] = {
    {1, 70, 60, 100, 1, 0.3f, 0, 10, ParticleSourceDeathBurst, false},
    {2, 71, 90, 100, 1, 0.3f, 1, 10, ParticleSourceDeathBurst, false},
    {3, 72, 10000, 0, 1, 0.25f, 3, 30, ParticleSourceExplosion, true},
    {4, 73, 1, 0, 1, 0.25f, 3, 30, ParticleSourceExplosion, true},
};
static_assert(sizeof(kBreakableTypes) / sizeof(kBreakableTypes[0]) == 4);

const BreakableTypeRow* FindBreakableType(int32_t type) {
  for (const BreakableTypeRow& row : kBreakableTypes) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

// In the order of the live-hit flags.
const BreakableHitRule kBreakableHitRules[kBreakableHitRuleCount] = {
    // liveHit1: plain attacks and combo steps lift it a little and end its flight.
    {10, HitPower::A, BreakableLaunch::Ends, -4.0f, -1.0f, true, 1.0f, 2.0f, 2.0f, false, 0.0f},
    // liveHit2: the sideways launchers.
    {10, HitPower::B, BreakableLaunch::Sideways, -3.0f, -3.0f, false, 0.0f, 0.0f, 8.0f, false, 0.0f},
    // liveHit3: Apil's air special smashes it down and bounces Apil up.
    {10, HitPower::B, BreakableLaunch::Smash, 9.0f, 9.0f, true, 1.0f, 0.0f, 4.0f, true, -8.5f},
    // liveHit4: Yome's third combo step smashes it down.
    {5, HitPower::B, BreakableLaunch::Smash, 9.0f, 9.0f, true, 1.0f, 0.0f, 8.0f, false, 0.0f},
    // liveHit5: Yome's dash attack.
    {0, HitPower::HalfA, BreakableLaunch::Unchanged, -2.0f, -2.0f, true, 1.0f, 0.0f, 2.0f, false, 0.0f},
};
static_assert(sizeof(kBreakableHitRules) / sizeof(kBreakableHitRules[0]) == 5);

const float kBreakableLaunchSpeeds[kMaxLaunchStep] = {4.0f, 5.0f, 7.0f, 8.0f};
static_assert(sizeof(kBreakableLaunchSpeeds) / sizeof(kBreakableLaunchSpeeds[0]) == 4);
