/*
 * Holds Yome's data rows. The timeline, sound and burst arrays are indexed by their enum values,
 * so their rows must stay in enum order; each static_assert only checks a length.
 */
#include "players/yome_tables.h"

#include <iterator>

#include "world/assets.h"

const SpriteRowInfo kYomeSpriteRows[] = {
    {YomeRowStanding, 3},    {YomeRowWalking, 3},    {YomeRowFalling, 0},
    {YomeRowRising, 0},      {YomeRowComboStep1, 7}, {YomeRowComboStep2, 7},
    {YomeRowComboStep3, 7},  {YomeRowDash, 11},      {YomeRowShotStance, 7},
    {YomeRowKnockedDown, 0}, {YomeRowDead, -1},
};
static_assert(std::size(kYomeSpriteRows) == kYomeSpriteRowCount);

// id, step, box from / until (inclusive?), hold from / until (inclusive?), hold back, sprite
// row. The three combo steps' rows show as many columns each.
const YomeTimeline kYomeTimelines[] = {
    {YomeTimelineStanding, 0.08f, 0.0f, 0.0f, false, 0.0f, 0.0f, false, 0.0f, YomeRowStanding},
    {YomeTimelineCombo, 0.6f, 2.0f, 6.2f, false, 6.2f, 7.9f, false, 0.5f, YomeRowComboStep1},
    {YomeTimelineDash, 0.6f, 5.0f, 11.2f, false, 8.5f, 12.0f, true, 0.3f, YomeRowDash},
    {YomeTimelineShotStance, 0.6f, 1.0f, 1.6f, true, 4.0f, 8.0f, true, 0.3f, YomeRowShotStance},
};
// In the combo's hold window the clock nets 0.6 − 0.5 = 0.1 a frame, so [6.2, 7.9) lasts about 17
// frames instead of 3, the time an Attack press has to chain the next step.
static_assert(std::size(kYomeTimelines) == YomeTimelineCount);

// from, until, clock back, push.
const YomeClockWindow kYomeDashWindUp = {0.0f, 3.0f, 0.4f, 0.1f};
// The wind-up nets 0.6 − 0.4 = 0.2 of clock a frame, about 15 frames drifting backward; the rush
// then adds 3 to forward speed each frame, which CapSpeed snaps to 9.5 once it reaches the snap
// point of 9.
const YomeClockWindow kYomeDashRush = {4.0f, 8.0f, 0.0f, 3.0f};
// It is 0.3 wide against a step of 0.6, so within one stance the clock lands in it on at most one
// frame and the shots are released at most once.
const YomeClockWindow kYomeShotRelease = {3.0f, 3.3f, 0.0f, 0.0f};

// from, until, left, right, top, bottom.
const AttackBoxRow kYomeComboBoxes[kYomeComboStepCount][kYomeComboBoxCount] = {
    {
        {2.0f, 3.0f, 330.0f, 370.0f, 105.0f, 150.0f},
        {3.0f, 4.0f, 350.0f, 390.0f, 105.0f, 150.0f},
        {4.0f, 5.0f, 360.0f, 400.0f, 105.0f, 150.0f},
        {5.0f, 6.0f, 335.0f, 375.0f, 105.0f, 150.0f},
        {6.0f, 6.2f, 330.0f, 370.0f, 105.0f, 150.0f},
    },
    {
        {2.0f, 3.0f, 320.0f, 390.0f, 120.0f, 220.0f},
        {3.0f, 4.0f, 320.0f, 400.0f, 90.0f, 180.0f},
        {4.0f, 5.0f, 320.0f, 420.0f, 75.0f, 160.0f},
        {5.0f, 6.0f, 325.0f, 405.0f, 35.0f, 100.0f},
        {6.0f, 6.2f, 320.0f, 380.0f, 25.0f, 90.0f},
    },
    {
        {2.0f, 3.0f, 300.0f, 350.0f, 25.0f, 60.0f},
        {3.0f, 4.0f, 330.0f, 420.0f, 45.0f, 100.0f},
        {4.0f, 5.0f, 350.0f, 450.0f, 70.0f, 140.0f},
        {5.0f, 6.0f, 355.0f, 465.0f, 120.0f, 180.0f},
        {6.0f, 6.2f, 350.0f, 470.0f, 170.0f, 220.0f},
    },
};
// Facing right, step 1's first row spans 330 to 370; mirrored about 320 facing left it becomes 270
// to 310.
static_assert(std::size(kYomeComboBoxes) == kYomeComboStepCount);
static_assert(std::size(kYomeComboBoxes[0]) == kYomeComboBoxCount);

// ShotStanceClock gates this box by the timeline's inclusive window [1, 1.6] and takes only its
// edges.
const AttackBoxRow kYomeShotStanceBox = {1.0f, 1.6f, 310.0f, 410.0f, 140.0f, 180.0f};

// box (from, until, left, right, top, bottom), liveHit2, vy in the air facing right / left.
const YomeDashBand kYomeDashBands[] = {
    {{5.0f, 6.0f, 300.0f, 350.0f, 180.0f, 220.0f}, YomeLiveHitSet, -0.9f, -0.1f},
    {{6.0f, 7.0f, 300.0f, 350.0f, 120.0f, 160.0f}, YomeLiveHitCleared, -0.8f, -0.1f},
    {{7.0f, 8.0f, 330.0f, 420.0f, 170.0f, 210.0f}, YomeLiveHitUnchanged, -0.7f, -0.1f},
    {{8.0f, 9.0f, 350.0f, 450.0f, 90.0f, 150.0f}, YomeLiveHitUnchanged, -0.6f, -0.1f},
    {{9.0f, 10.0f, 355.0f, 465.0f, 130.0f, 170.0f}, YomeLiveHitUnchanged, -0.6f, -0.1f},
    {{10.0f, 11.0f, 350.0f, 470.0f, 60.0f, 120.0f}, YomeLiveHitUnchanged, -0.6f, -0.1f},
    {{11.0f, 11.2f, 350.0f, 470.0f, 140.0f, 180.0f}, YomeLiveHitSet, -0.6f, -0.1f},
};
static_assert(std::size(kYomeDashBands) == kYomeDashBandCount);

const YomeSoundRow kYomeSounds[] = {
    {YomeSoundJump, SeNoHit1, VoYomeJump},
    {YomeSoundComboStep, SeNoHit2, VoYomeAtk4},
    {YomeSoundComboStep3, SeNoHit2, VoYomeAtk3},
    {YomeSoundShotStance, SeNoHit2, VoYomeShot1},
    {YomeSoundSuperStart, SeSuperAction, VoAttack03},
    {YomeSoundDash, SeNoHit1, VoYomeAtk5},
};
static_assert(std::size(kYomeSounds) == YomeSoundEventCount);

// A negative dy places the burst above the body box's bottom; the special reads the dust and flash
// rows in turn, five times.
const YomeBurstRow kYomeBursts[] = {
    {YomeBurstJump, ParticleSourceDust, -11},
    {YomeBurstAirJump, ParticleSourceYomeSpecial, -60},
    {YomeBurstJumpCancel, ParticleSourceYomeSpecial, -40},
    {YomeBurstSpecialDust, ParticleSourceDust, 0},
    {YomeBurstSpecialFlash, ParticleSourceYomeSpecial, -40},
    {YomeBurstSuperStart, ParticleSourceDust, 0},
    {YomeBurstDash, ParticleSourceDust, -12},
};
static_assert(std::size(kYomeBursts) == YomeBurstEventCount);
