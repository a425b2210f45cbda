/*
 * Supplies the motion helpers that both characters' move sets share: clock helpers driving animRow
 * and animColumn, placing boxes relative to the camera, horizontal motion and friction, the jump's
 * launch and hold, the super's start, and sounds and particle bursts. Each one changes the Player
 * record in place, and input is read afresh through BindingHeld with the saved key bindings.
 * AdvanceColumn derives animColumn from animTime, so a caller adds to animTime before testing it,
 * as RunStandingClock does.
 */
#include "players/motion_common.h"

#include <initializer_list>

#include "actors/enemy.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "players/input.h"
#include "pools/particles.h"
#include "world/assets.h"
#include "world/save.h"

namespace {

constexpr float kMirrorAxis = 640.0f;  // left' = 640 - right, right' = 640 - left
constexpr float kFallingPoseSpeed = 5.0f;
constexpr float kJumpHoldLimit = 0.5f;
constexpr float kJumpHoldStep = 0.1f;
constexpr float kJumpHoldPush = 0.5f;
constexpr int32_t kBurstParticles = 5;
constexpr float kSuperCost = 150.0f;  // the whole gauge
constexpr float kSuperLunge = 6.0f;
constexpr float kSuperLift = -3.0f;
// BeginSuper sets cutInTimer to this, and UpdateStatus counts it down each frame.
constexpr int32_t kCutInFrames = 50;

}  // namespace

// An index outside 0 and 1 falls back to the record passed in, so a bad index never reads outside
// PlayerSlots.
Player& SlotOf(int index, Player& record) {
  return index >= 0 && index < kPlayerSlotCount ? Players.PlayerSlots[index] : record;
}

// liveHit4 and liveHit5 are left as they are; only the first three live hits end.
void ResetForMoveStart(Player& p, int index) {
  ClearHitFlags(index);
  p.animTime = 0.0f;
  p.dashing = 0;
  p.evadeLatch = 0;
  p.liveHit1 = 0;
  p.liveHit2 = 0;
  p.liveHit3 = 0;
  p.animColumn = 0;
  p.bufferedAction = BufferedNone;
}

Box PlaceBox(const Player& p, float left, float right, float top, float bottom) {
  const float base = p.x - CameraX;
  return Box{base + left, base + right, p.y + top, p.y + bottom};
}

Box PlaceFacingBox(const Player& p, float left, float right, float top, float bottom) {
  if (p.facing == 0) return PlaceBox(p, left, right, top, bottom);
  // Facing left reflects the row about offset 320: a row from 20 to 60 becomes 580 to 620 before x
  // - CameraX is added.
  return PlaceBox(p, kMirrorAxis - right, kMirrorAxis - left, top, bottom);
}

// Truncation keeps animTime 2.9 on column 2; with endColumn 5 the action ends once animTime
// reaches 5.0.
bool AdvanceColumn(Player& p, int32_t endColumn) {
  p.animColumn = TruncToInt32(p.animTime);
  return p.animColumn >= endColumn;
}

void RestartClock(Player& p) {
  p.animColumn = 0;
  p.animTime = 0.0f;
}

// With step 0.25 and endColumn 4, the clock reaches 4.0 on the 16th frame and both clock and
// column go back to 0, looping the row.
void RunStandingClock(Player& p, float step, int32_t endColumn, int32_t row) {
  p.animRow = row;
  p.animTime += step;
  if (AdvanceColumn(p, endColumn)) RestartClock(p);
}

// For fall speeds between 0 and 5 the row is left unchanged, so the rising row stays through the
// apex until vy exceeds 5; the column is still set to 0.
void ShowAirbornePose(Player& p, int32_t fallingRow, int32_t risingRow) {
  if (p.airborne == 0 || p.attack1 != 0 || p.attack2 != 0 || p.attack3 != 0 || p.dashing != 0 ||
      p.airDodging != 0) {
    return;
  }
  p.animColumn = 0;
  if (p.vy > kFallingPoseSpeed) {
    p.animRow = fallingRow;
  } else if (p.vy <= 0.0f) {
    p.animRow = risingRow;
  }
}

void MoveAlongX(Player& p) {
  const bool stoppedRight = p.blockedRight != 0 && p.vx > 0.0f;
  const bool stoppedLeft = p.blockedRight == 0 && p.blockedLeft != 0 && p.vx < 0.0f;
  if (!stoppedRight && !stoppedLeft) p.x += p.vx;
}

// A vx of exactly 0 takes the first branch, and that branch stops at 0, so the second branch runs
// only for a speed that was already negative. Example: vx 0.5 with friction 1 gives -0.5, which
// stops at 0.
void ApplyFriction(Player& p, const FrictionRule& rule, bool relief) {
  const bool dashing = p.dashing != 0;
  const bool brake = !(rule.noneWhileDashing && dashing);
  const bool dashRelief = dashing && rule.dashRelief != 0.0f;
  if (p.vx >= 0.0f) {
    if (brake) p.vx -= rule.friction;
    if (dashRelief) p.vx += rule.dashRelief;
    if (relief) p.vx += rule.latchRelief;
    if (p.vx <= 0.0f) p.vx = 0.0f;
  }
  if (p.vx < 0.0f) {
    if (brake) p.vx += rule.friction;
    if (dashRelief) p.vx -= rule.dashRelief;
    if (relief) p.vx -= rule.latchRelief;
    if (p.vx >= 0.0f) p.vx = 0.0f;
  }
}

// The push is added to vx rather than assigned, so it builds up over frames; without turn, facing
// and the row stay as they are.
void Stride(Player& p, int32_t facing, float push, float clockStep, bool turn, int32_t walkRow) {
  if (turn) p.facing = facing;
  if (facing == 0) {
    p.vx += push;
  } else {
    p.vx -= push;
  }
  p.animTime += clockStep;
  if (turn && p.airborne == 0) p.animRow = walkRow;
}

// attack3 is not cleared here, unlike attack1 and attack2.
void LaunchJump(Player& p, float speed) {
  CountUp(p.jumpsUsed);
  p.vy = speed;
  p.jumpHold = 0.0f;
  p.attack1 = 0;
  p.comboStep = 0;
  p.attack2 = 0;
}

// Each held frame while latched adds 0.1 to jumpHold and takes 0.5 off vy until jumpHold passes
// 0.5, about six frames from a fresh jump; letting go clears the latch, so only a new press
// carries a jump again.
void LatchAndCarryJump(Player& p, bool asked, bool held) {
  if (asked) p.jumpLatch = 1;
  if (!held) {
    p.jumpLatch = 0;
  } else if (p.jumpLatch != 0 && p.jumpHold <= kJumpHoldLimit) {
    p.jumpHold += kJumpHoldStep;
    p.vy -= kJumpHoldPush;
  }
}

// An attack buffered during hit-stun stands in for a held Attack, but Special must still be held,
// and sp must reach 150.
bool SuperAsked(const Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  return BindingHeld(p, keys.special) && (BindingHeld(p, keys.attack) || p.bufferedAction == BufferedAttack) &&
         p.superActive == 0 && p.superLatch == 0 && p.jumpLatch == 0 && p.sp >= kSuperCost &&
         !BindingHeld(p, keys.evade);
}

// Right is tested after Left, so holding both lunges right at 6; holding neither keeps the current
// vx, and vy of -3 lifts the body since negative vy rises.
void BeginSuper(Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  p.sp = 0.0f;
  p.animTime = 0.0f;
  p.animColumn = 0;
  p.bufferedAction = BufferedNone;
  p.superTicks = 0;
  if (BindingHeld(p, keys.left)) p.vx = -kSuperLunge;
  if (BindingHeld(p, keys.right)) p.vx = kSuperLunge;
  p.vy = kSuperLift;
  p.superActive = 1;
  p.superLatch = 1;
  p.cutInTimer = kCutInFrames;
}

// A negative value in either slot is skipped, so a move with one sound passes it first and a
// negative value second.
void PlayMoveSounds(int first, int second) {
  for (const int sound : {first, second}) {
    if (sound < 0 || sound >= SoundCount) continue;
    PlaySoundMem(Assets.SoundHandles[sound], PLAYTYPE_BACK, TRUE);
  }
}

void SpawnBodyParticle(const Player& p, int32_t source, int32_t dy) {
  const int32_t x = TruncToInt32(p.bodyBox.left);
  // The bottom and dy are summed in 64 bits and clamped, so a large dy saturates instead of
  // wrapping.
  const int32_t y = ClampToInt32(int64_t{TruncToInt32(p.bodyBox.bottom)} + dy);
  // The particle takes the first free record; a full pool drops it.
  SpawnHitParticle(source, x, y);
}

// burstCount is set before the loop and bounds it, so the record keeps the size of the last burst.
void SpawnBodyBurst(Player& p, int32_t source, int32_t dy) {
  p.burstCount = kBurstParticles;
  for (int32_t i = 0; i < p.burstCount; ++i) SpawnBodyParticle(p, source, dy);
}
