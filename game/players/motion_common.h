// The pieces of a motion step that both characters share: the standing clock, the airborne pose,
// the horizontal move past blocked sides, friction, a walking stride, the jump and its height,
// the placing of attack boxes, the super's start, and a move's sounds and particle bursts.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "players/player.h"

// The record the index names, or the record itself for an index outside the slots.
Player& SlotOf(int index, Player& record);

// A box row relative to the player (x - CameraX + left, y + top) placed on the screen.
Box PlaceBox(const Player& p, float left, float right, float top, float bottom);
// The same for a row given facing right: facing left mirrors it about the body's centre.
Box PlaceFacingBox(const Player& p, float left, float right, float top, float bottom);

// What the start of either character's attacks resets: every enemy and breakable may be hit
// again, the clock and its column restart, a dash and the evade latch end, the live hits 1 to 3
// end and the buffer empties.
void ResetForMoveStart(Player& p, int index);

// The action clock's column, the clock truncated; true when it has reached `endColumn`, the end
// of the action.
bool AdvanceColumn(Player& p, int32_t endColumn);
// The clock and its column back to 0.
void RestartClock(Player& p);

// The standing clock, run while on the ground with no action: `row`, the clock growing by `step`
// a frame, starting over when its column reaches `endColumn`.
void RunStandingClock(Player& p, float step, int32_t endColumn, int32_t row);

// The pose in the air, by the state the previous frame's collision left: while airborne with no
// action running, column 0 and the falling row above a fall speed of 5, the rising row from 0 up.
void ShowAirbornePose(Player& p, int32_t fallingRow, int32_t risingRow);

// x += vx, unless that goes into a blocked side (with both sides blocked, left is allowed).
void MoveAlongX(Player& p);

// Friction toward 0 from either side: `friction` a frame, not at all while dashing when
// `noneWhileDashing`; a dash gives back `dashRelief`, and `relief` (a held Special) gives back
// `latchRelief`. A speed that crosses 0 stops there.
struct FrictionRule {
  float friction;
  bool noneWhileDashing;
  float dashRelief;
  float latchRelief;
};
void ApplyFriction(Player& p, const FrictionRule& rule, bool relief);

// One walking stride toward `facing` (0 right, 1 left): the push and the walking clock; when
// `turn`, the character also turns that way and shows `walkRow` on the ground.
void Stride(Player& p, int32_t facing, float push, float clockStep, bool turn, int32_t walkRow);

// Takes a jump: one more jump used, the jump speed, a fresh height accumulator; a jump ends any
// combo swing or step.
void LaunchJump(Player& p, float speed);
// The latch and the jump height, after the jump test: Jump asked (held or buffered) latches it;
// Jump let go frees it; while it stays held the jump is carried higher for a few frames.
void LatchAndCarryJump(Player& p, bool asked, bool held);

// Whether the super may start: Special held with Attack held (or an attack buffered), no super
// running or latched, Jump not latched, the full gauge, and Evade not held.
bool SuperAsked(const Player& p);
// The super's start on the record, which each character brackets with its own burst and sounds:
// the whole gauge spent, the clock restarted, a lunge toward the held direction, the lift, and
// the cut-in band's timer.
void BeginSuper(Player& p);

// Plays a move's sounds in order (a value outside the sounds plays nothing).
void PlayMoveSounds(int first, int second);
// A burst: burstCount = 5, and that many particles of `source` at the left edge of the body box
// of the last collision and its bottom + dy (each truncated).
void SpawnBodyBurst(Player& p, int32_t source, int32_t dy);
// One particle of `source` at the same point, not counted in burstCount.
void SpawnBodyParticle(const Player& p, int32_t source, int32_t dy);
