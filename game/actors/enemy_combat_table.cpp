#include "actors/enemy_combat_table.h"

// In the order of the live-hit flags.
const PlayerHitRule kPlayerHitRules[kPlayerHitRuleCount] = {
    // liveHit1: Apil's swings and super strikes, Yome's first two combo steps and her special.
    {10, HitPower::A, 2.0f, 6.0f, 3.0f, false, 0.0f, true, 1.0f, -4.0f, -1.0f, HitLaunch::Ends, 120},
    // liveHit2: Apil's ground special and super finisher, the launching moments of Yome's dash.
    {10, HitPower::B, 8.0f, 8.0f, 0.0f, false, 0.0f, false, 0.0f, -3.0f, -3.0f, HitLaunch::Sideways, 60},
    // liveHit3: Apil's air special; Apil bounces up off the enemy.
    {10, HitPower::B, 4.0f, 4.0f, 0.0f, true, -8.5f, true, 1.0f, 9.0f, 9.0f, HitLaunch::Spike, 60},
    // liveHit4: Yome's third combo step.
    {5, HitPower::B, 8.0f, 8.0f, 0.0f, false, 0.0f, true, 1.0f, 9.0f, 9.0f, HitLaunch::Spike, 60},
    // liveHit5: Yome's dash attack outside its launching moments.
    {0, HitPower::HalfA, 2.0f, 2.0f, 0.0f, false, 0.0f, true, 4.0f, 0.5f, 0.5f, HitLaunch::Unchanged, 120},
};
static_assert(sizeof(kPlayerHitRules) / sizeof(kPlayerHitRules[0]) == 5);

const float kLaunchSpeeds[kMaxLaunchStep] = {5.5f, 6.0f, 7.0f, 8.0f};
static_assert(sizeof(kLaunchSpeeds) / sizeof(kLaunchSpeeds[0]) == 4);

const PowerLoss kWallImpactLosses[kMaxLaunchStep] = {
    {10, 1, 1},
    {10, 2, 1},
    {10, 3, 1},
    {10, 10, 1},
};
static_assert(sizeof(kWallImpactLosses) / sizeof(kWallImpactLosses[0]) == 4);

const PowerLoss kSpikeLandingLosses[kMaxLaunchStep] = {
    {5, 1, 4},
    {8, 1, 2},
    {10, 2, 1},
    {10, 5, 1},
};
static_assert(sizeof(kSpikeLandingLosses) / sizeof(kSpikeLandingLosses[0]) == 4);

const PowerLoss kKind55ImpactLoss = {10, 2, 1};

const ChainHitLoss kChainHitLosses[kMaxLaunchStep] = {
    {{5, 3, 1}, {10, 2, 1}},
    {{5, 6, 1}, {10, 6, 1}},
    {{5, 10, 1}, {10, 10, 1}},
    {{5, 15, 1}, {10, 15, 1}},
};
static_assert(sizeof(kChainHitLosses) / sizeof(kChainHitLosses[0]) == 4);
