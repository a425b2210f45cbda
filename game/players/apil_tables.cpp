/*
 * Fills Apil's move tables. The code looks rows up by position (kApilTimelines[id],
 * kApilSounds[event]), so each table must stay in its enum's order. Each static_assert ties a
 * table's length to its count, which stops the build when an enum value and its row are not added
 * together.
 */
#include "players/apil_tables.h"

#include <iterator>

// Columns each sprite row shows, which EndColumn reads: a swing ends once its clock's column
// passes 5, and the combo repeats the swing's 5.
const SpriteRowInfo kApilSpriteRows[] = {
    {ApilRowStanding, 3},      {ApilRowWalking, 3},   {ApilRowFalling, 0},
    {ApilRowRising, 0},        {ApilRowSwing, 5},     {ApilRowCombo, 5},
    {ApilRowGroundSpecial, 6}, {ApilRowDash, 7},      {ApilRowAirDodge, 7},
    {ApilRowKnockedDown, 0},   {ApilRowAirSpecial, 9}, {ApilRowDead, -1},
};
static_assert(std::size(kApilSpriteRows) == kApilSpriteRowCount);

// id, step, box from / until, hold from / until (inclusive?), hold back, sprite row. The combo
// swing's row shows as many columns as the first swing's.
const ApilTimeline kApilTimelines[] = {
    {ApilTimelineStanding, 0.08f, 0.0f, 0.0f, 0.0f, 0.0f, false, 0.0f, ApilRowStanding},
    {ApilTimelineSwing, 0.6f, 2.0f, 5.0f, 4.4f, 5.9f, false, 0.5f, ApilRowSwing},
    {ApilTimelineGroundSpecial, 0.4f, 3.0f, 4.5f, 0.0f, 0.0f, false, 0.0f, ApilRowGroundSpecial},
    {ApilTimelineAirSpecial, 0.6f, 2.4f, 5.6f, 4.8f, 9.0f, false, 0.2f, ApilRowAirSpecial},
    {ApilTimelineDash, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, false, 0.0f, ApilRowDash},
    {ApilTimelineAirDodge, 0.4f, 0.0f, 0.0f, 4.0f, 8.0f, true, 0.2f, ApilRowAirDodge},
};
// Swing trace: the clock gains 0.6 a frame, reaching 4.2 after seven frames. Then 4.8 falls in
// [4.4, 5.9) and drops back to 4.3, so through the hold it creeps on at 0.1 a frame.
static_assert(std::size(kApilTimelines) == ApilTimelineCount);

// from, until, left, right, top, bottom.
const AttackBoxRow kApilSwingBoxes[] = {
    {2.0f, 2.6f, 280.0f, 304.0f, -15.0f, 60.0f},
    {2.6f, 3.2f, 300.0f, 334.0f, -5.0f, 65.0f},
    {3.2f, 3.8f, 330.0f, 364.0f, 5.0f, 75.0f},
    {3.8f, 4.4f, 335.0f, 374.0f, 10.0f, 90.0f},
    {4.4f, 5.0f, 340.0f, 379.0f, 15.0f, 100.0f},
};
// The rows cover clock 2.0 to 5.0, the swing's box window, and each one reaches further right and
// lower than the last.
static_assert(std::size(kApilSwingBoxes) == kApilSwingBoxCount);

const AttackBoxRow kApilGroundSpecialBoxes[] = {
    {3.0f, 3.4f, 270.0f, 304.0f, 50.0f, 106.0f},
    {3.4f, 3.8f, 290.0f, 324.0f, 50.0f, 106.0f},
    {3.8f, 4.2f, 295.0f, 364.0f, 50.0f, 106.0f},
    {4.2f, 4.5f, 300.0f, 400.0f, 50.0f, 106.0f},
};
// The rows span 3.0 to 4.5, the ground special's box window, and the right edge grows from 304 to
// 400.
static_assert(std::size(kApilGroundSpecialBoxes) == kApilGroundSpecialBoxCount);

// from, until, left and right facing right, left and right facing left, top, bottom.
const ApilTwoSidedBoxRow kApilAirSpecialBoxes[] = {
    {2.4f, 3.0f, 300.0f, 364.0f, 276.0f, 340.0f, -5.0f, 40.0f},
    {3.0f, 3.6f, 310.0f, 370.0f, 260.0f, 330.0f, 15.0f, 55.0f},
    {3.6f, 4.2f, 325.0f, 395.0f, 245.0f, 315.0f, 50.0f, 85.0f},
    {4.2f, 4.8f, 330.0f, 380.0f, 260.0f, 310.0f, 90.0f, 120.0f},
    {4.8f, 5.6f, 260.0f, 330.0f, 310.0f, 380.0f, 90.0f, 130.0f},
};
// The rows span 2.4 to 5.6, the box window. The first row's facing-left edges mirror its
// facing-right ones about 320 (640 − 364 = 276). In the last row, the facing-right box lies behind
// the body, 260 to 330.
static_assert(std::size(kApilAirSpecialBoxes) == kApilAirSpecialBoxCount);

const ApilSoundRow kApilSounds[] = {
    {ApilSoundJump, VoYo01, kApilNoSound},
    {ApilSoundFirstSwing, SeNoHit2, VoAttack02},
    {ApilSoundComboSwing, SeNoHit2, VoAttack01},
    {ApilSoundGroundSpecial, SeNoHit2, VoAttack03},
    {ApilSoundAirSpecial, SeNoHit2, VoAttack04},
    {ApilSoundSuperStart, SeSuperAction, VoAttack03},
    {ApilSoundSuperStrike, SeNoHit2, VoOraora},
    {ApilSoundEvade, SeNoHit1, VoYo02},
};
static_assert(std::size(kApilSounds) == ApilSoundEventCount);

const ApilDustRow kApilDustBursts[] = {
    {ApilDustJump, -11},     {ApilDustGroundSpecial, 0}, {ApilDustAirSpecial, 0},
    {ApilDustSuperStart, 0}, {ApilDustDash, 0},          {ApilDustAirDodge, -12},
};
// Jump and air-dodge dust starts 11 and 12 above the body box's bottom; the others start on it.
static_assert(std::size(kApilDustBursts) == ApilDustEventCount);

// flag, cell x, cell y, dy, clock from, until.
const ApilEffectRow kApilEffects[] = {
    {ApilEffectAttack1, 0, 0, -20, 3.0f, 3.8f},
    {ApilEffectAttack2, 0, 130, -20, 3.3f, 3.8f},
    {ApilEffectAttack3, 130, 130, 0, 4.3f, 4.8f},
};
static_assert(std::size(kApilEffects) == ApilEffectCount);
