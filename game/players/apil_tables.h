// Apil's data: the clocks of the actions, the attack boxes, the sprite rows, the sounds, the dust
// bursts and the slash sprites, as rows read by the move set.
#pragma once

#include <cstdint>

#include "players/move_set_rows.h"
#include "world/assets.h"

// ---------------------------------------------------------------------------------------------
// Sprite rows of apil.png (100 x 100 cells).

enum ApilSpriteRow : int32_t {
  ApilRowStanding = 0,
  ApilRowWalking = 1,
  ApilRowFalling = 2,
  ApilRowRising = 3,
  ApilRowSwing = 4,  // the first swing and the super's strikes
  ApilRowCombo = 5,
  ApilRowGroundSpecial = 6,  // also the super's finisher
  ApilRowDash = 7,
  ApilRowAirDodge = 8,
  ApilRowKnockedDown = 9,
  ApilRowAirSpecial = 10,
  ApilRowDead = 9999,
};

constexpr int kApilSpriteRowCount = 12;
extern const SpriteRowInfo kApilSpriteRows[kApilSpriteRowCount];

// ---------------------------------------------------------------------------------------------
// Clocks. Each action's animTime grows by `step` a frame; while it lies in [holdFrom, holdUntil)
// (holdUntil inclusive when `holdInclusive`) it is put back by `holdBack` again; the action ends
// when the column (the clock truncated) has passed the last column that its sprite `row` shows
// (kApilSpriteRows). The attack box is live while the clock lies in [boxFrom, boxUntil).

enum ApilTimelineId : int {
  ApilTimelineStanding,
  ApilTimelineSwing,
  ApilTimelineGroundSpecial,
  ApilTimelineAirSpecial,
  ApilTimelineDash,
  ApilTimelineAirDodge,
  ApilTimelineCount
};

struct ApilTimeline {
  ApilTimelineId id;
  float step;
  float boxFrom;
  float boxUntil;
  float holdFrom;
  float holdUntil;
  bool holdInclusive;
  float holdBack;
  ApilSpriteRow row;
};
extern const ApilTimeline kApilTimelines[ApilTimelineCount];

// The walking clock: a step taken on the ground or in the air adds this to animTime.
constexpr float kApilWalkClockStep = 0.07f;

// ---------------------------------------------------------------------------------------------
// Attack boxes, relative to the player: screen left = x - CameraX + left, top = y + top. A row
// holds while the clock lies in [from, until). Facing left mirrors about the body's centre
// (relative x 320) unless the row gives its own facing-left edges.

// The first swing facing right; the combo swing takes the same boxes in reverse order.
constexpr int kApilSwingBoxCount = 5;
extern const AttackBoxRow kApilSwingBoxes[kApilSwingBoxCount];

// The ground special facing right (also the super's finisher).
constexpr int kApilGroundSpecialBoxCount = 4;
extern const AttackBoxRow kApilGroundSpecialBoxes[kApilGroundSpecialBoxCount];

// The air special, with its own edges for each facing.
struct ApilTwoSidedBoxRow {
  float from;
  float until;
  float leftFacingRight;
  float rightFacingRight;
  float leftFacingLeft;
  float rightFacingLeft;
  float top;
  float bottom;
};
constexpr int kApilAirSpecialBoxCount = 5;
extern const ApilTwoSidedBoxRow kApilAirSpecialBoxes[kApilAirSpecialBoxCount];

// ---------------------------------------------------------------------------------------------
// Sounds, played in the order of a row (NoSound: none).

enum ApilSoundEvent : int {
  ApilSoundJump,
  ApilSoundFirstSwing,
  ApilSoundComboSwing,
  ApilSoundGroundSpecial,  // also the super's finisher
  ApilSoundAirSpecial,
  ApilSoundSuperStart,
  ApilSoundSuperStrike,
  ApilSoundEvade,  // the dash and the air dodge
  ApilSoundEventCount
};

constexpr int kApilNoSound = -1;
struct ApilSoundRow {
  ApilSoundEvent event;
  int first;   // a Sound
  int second;  // a Sound or kApilNoSound
};
extern const ApilSoundRow kApilSounds[ApilSoundEventCount];

// ---------------------------------------------------------------------------------------------
// Dust bursts: five dust particles at the body box's left edge and its bottom + dy.

enum ApilDustEvent : int {
  ApilDustJump,
  ApilDustGroundSpecial,  // also the super's finisher
  ApilDustAirSpecial,
  ApilDustSuperStart,
  ApilDustDash,
  ApilDustAirDodge,
  ApilDustEventCount
};

struct ApilDustRow {
  ApilDustEvent event;
  int32_t dy;
};
extern const ApilDustRow kApilDustBursts[ApilDustEventCount];

// ---------------------------------------------------------------------------------------------
// Slash sprites from effect.png, one row per attack flag, drawn at screen x = (int)x -
// (int)CameraX + 270 facing right or + 240 facing left, and y = (int)y + dy. Each shows while
// its action's clock lies in [from, until): the swings' from the motion step, the specials' from
// the status step, after the sprite.

constexpr int32_t kApilEffectCellSize = 130;
constexpr int32_t kApilEffectShiftRight = 270;
constexpr int32_t kApilEffectShiftLeft = 240;

enum ApilEffectFlag : int { ApilEffectAttack1, ApilEffectAttack2, ApilEffectAttack3, ApilEffectCount };

struct ApilEffectRow {
  ApilEffectFlag flag;
  int32_t cellX;
  int32_t cellY;
  int32_t dy;
  float from;
  float until;
};
extern const ApilEffectRow kApilEffects[ApilEffectCount];
