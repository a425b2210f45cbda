// Yome's data: the sprite rows, the clocks of the actions, the attack boxes, the dash's bands,
// the sounds and the particle bursts, as rows read by the move set.
#pragma once

#include <cstdint>

#include "players/move_set_rows.h"
#include "pools/particles.h"

// ---------------------------------------------------------------------------------------------
// Sprite rows of yome.png (200 x 200 cells).

enum YomeSpriteRow : int32_t {
  YomeRowStanding = 0,
  YomeRowWalking = 1,
  YomeRowFalling = 2,  // vy above 5
  YomeRowRising = 3,   // vy 0 or less
  YomeRowComboStep1 = 4,
  YomeRowComboStep2 = 5,
  YomeRowComboStep3 = 6,
  YomeRowDash = 7,
  YomeRowShotStance = 8,  // the special and the super
  YomeRowKnockedDown = 9,
  YomeRowDead = 9999,
};

constexpr int kYomeSpriteRowCount = 11;
extern const SpriteRowInfo kYomeSpriteRows[kYomeSpriteRowCount];

// ---------------------------------------------------------------------------------------------
// Clocks. Each action's animTime grows by `step` a frame; the attack box is live while the clock
// lies in [boxFrom, boxUntil) (boxUntil inclusive when `boxInclusive`); while it lies in
// [holdFrom, holdUntil) (inclusive likewise) it is put back by `holdBack`; the action ends when
// the column (the clock truncated) has passed the last column that its sprite `row` shows
// (kYomeSpriteRows).

enum YomeTimelineId : int {
  YomeTimelineStanding,
  YomeTimelineCombo,
  YomeTimelineDash,
  YomeTimelineShotStance,
  YomeTimelineCount
};

struct YomeTimeline {
  YomeTimelineId id;
  float step;
  float boxFrom;
  float boxUntil;
  bool boxInclusive;
  float holdFrom;
  float holdUntil;
  bool holdInclusive;
  float holdBack;
  YomeSpriteRow row;
};
extern const YomeTimeline kYomeTimelines[YomeTimelineCount];

// The other windows of the clocks, all inclusive at both ends: the dash's wind-up (the clock is
// put back by `clockBack` and Yome drifts backward by `push` a frame), its sparks (from `from`;
// they fly while the box window is open), its rush (`push` forward a frame), and the release of
// the shot stance.
struct YomeClockWindow {
  float from;
  float until;
  float clockBack;
  float push;
};
extern const YomeClockWindow kYomeDashWindUp;
extern const YomeClockWindow kYomeDashRush;
extern const YomeClockWindow kYomeShotRelease;
constexpr float kYomeDashSparksFrom = 4.0f;
constexpr float kYomeDashAirSink = 1.2f;  // vy -= this in the air while the sparks fly

// ---------------------------------------------------------------------------------------------
// Attack boxes, relative to the player, facing right: screen left = x - CameraX + left, top =
// y + top. A row holds while the clock lies in [from, until). Facing left mirrors about the
// body's centre (relative x 320).

constexpr int kYomeComboBoxCount = 5;
// Step 1, step 2 (a rising swing) and step 3 (a falling swing).
constexpr int kYomeComboStepCount = 3;
extern const AttackBoxRow kYomeComboBoxes[kYomeComboStepCount][kYomeComboBoxCount];

// The shot stance's one box (its clock range is the timeline's box window).
extern const AttackBoxRow kYomeShotStanceBox;

// The dash attack's bands: a box, what the band does to liveHit2, and the vertical speed it sets
// in the air for each facing.
enum YomeLiveHitChange : int { YomeLiveHitSet, YomeLiveHitCleared, YomeLiveHitUnchanged };

struct YomeDashBand {
  AttackBoxRow box;
  YomeLiveHitChange liveHit2;
  float airVyFacingRight;
  float airVyFacingLeft;
};
constexpr int kYomeDashBandCount = 7;
extern const YomeDashBand kYomeDashBands[kYomeDashBandCount];

// ---------------------------------------------------------------------------------------------
// Sounds, played in the order of a row.

enum YomeSoundEvent : int {
  YomeSoundJump,
  YomeSoundComboStep,  // steps 1 and 2
  YomeSoundComboStep3,
  YomeSoundShotStance,
  YomeSoundSuperStart,
  YomeSoundDash,
  YomeSoundEventCount
};

struct YomeSoundRow {
  YomeSoundEvent event;
  int first;  // a Sound
  int second;
};
extern const YomeSoundRow kYomeSounds[YomeSoundEventCount];

// ---------------------------------------------------------------------------------------------
// Particle bursts at the body box's left edge and its bottom + dy. The special's burst is
// kYomeSpecialPairs pairs of its two rows, in order.

enum YomeBurstEvent : int {
  YomeBurstJump,
  YomeBurstAirJump,
  YomeBurstJumpCancel,
  YomeBurstSpecialDust,
  YomeBurstSpecialFlash,
  YomeBurstSuperStart,
  YomeBurstDash,
  YomeBurstEventCount
};

struct YomeBurstRow {
  YomeBurstEvent event;
  ParticleSource source;
  int32_t dy;
};
extern const YomeBurstRow kYomeBursts[YomeBurstEventCount];
constexpr int32_t kYomeSpecialPairs = 5;

// Sparks off the front of the attack box: kYomeSparkCount particles at (right, bottom + dy)
// facing right, (left + leftShift, bottom + dy) facing left.
constexpr int32_t kYomeSparkCount = 4;
constexpr int32_t kYomeSparkDy = -11;
constexpr int32_t kYomeSparkLeftShift = -50;
