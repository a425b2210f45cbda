#include "players/apil.h"

#include "common/numbers.h"
#include "players/apil_feedback.h"
#include "players/apil_tables.h"
#include "players/input.h"
#include "players/map_collision.h"
#include "players/motion_common.h"
#include "world/menu.h"
#include "world/save.h"

namespace {

constexpr float kGravity = 0.7f;
constexpr float kSwingGravity = 0.35f;  // swings float
constexpr float kFallSpeedLimit = 7.0f;  // gravity is added only below this speed
constexpr float kAirDodgeHover = 0.3f;
constexpr int32_t kAirDodgeDiveColumns = 2;  // a dodge started with Down dives through column 2
constexpr float kWalkSpeedLimit = 4.5f;
constexpr float kEvadeSpeedLimit = 9.0f;
// A dash gives back 0.35 of the 0.7; a held Special or an air dodge 7/13.
constexpr FrictionRule kFriction = {0.7f, false, 0.35f, 0.53846157f};
constexpr float kWalkPush = 1.1f;
constexpr float kJumpSpeed = -7.2f;
constexpr int32_t kMaxJumpsBeforeRefusal = 1;  // an air jump needs jumpsUsed at most this

const ApilTimeline& Timeline(ApilTimelineId id) { return kApilTimelines[id]; }
int32_t EndColumn(const ApilTimeline& line) {
  return ColumnsShown(kApilSpriteRows, kApilSpriteRowCount, line.row);
}

bool InBoxWindow(const ApilTimeline& line, float t) { return t >= line.boxFrom && t < line.boxUntil; }

// Puts the clock back while it lies in the timeline's hold window.
void HoldBack(const ApilTimeline& line, float& t) {
  const bool inside = line.holdInclusive ? (t >= line.holdFrom && t <= line.holdUntil)
                                         : (t >= line.holdFrom && t < line.holdUntil);
  if (inside) t -= line.holdBack;
}

// The row of `rows` whose clock range holds t, mirrored about the body's centre when facing left;
// `reversed` takes the boxes in reverse order over the same clock ranges (the combo swing).
Box OneSidedBox(const Player& p, const AttackBoxRow* rows, int count, float t, bool reversed) {
  for (int i = 0; i < count; ++i) {
    if (!(t >= rows[i].from && t < rows[i].until)) continue;
    const AttackBoxRow& shape = rows[reversed ? count - 1 - i : i];
    return PlaceFacingBox(p, shape.left, shape.right, shape.top, shape.bottom);
  }
  return NoAttackBox;
}

Box AirSpecialBox(const Player& p, float t) {
  for (const ApilTwoSidedBoxRow& row : kApilAirSpecialBoxes) {
    if (!(t >= row.from && t < row.until)) continue;
    if (p.facing == 0) return PlaceBox(p, row.leftFacingRight, row.rightFacingRight, row.top, row.bottom);
    return PlaceBox(p, row.leftFacingLeft, row.rightFacingLeft, row.top, row.bottom);
  }
  return NoAttackBox;
}

bool Held(const Player& p, int32_t binding) { return BindingHeld(p, binding); }

// A swing: the first one, a super strike, or the combo swing (comboStep set).
void SwingClock(int index, Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  const ApilTimeline& line = Timeline(ApilTimelineSwing);
  p.liveHit1 = 1;
  p.animTime += line.step;
  DrawApilAttackEffectsInWindow(p, index, ApilEffectAttack1);
  if (InBoxWindow(line, p.animTime)) {
    p.attackBox = OneSidedBox(p, kApilSwingBoxes, kApilSwingBoxCount, p.animTime, p.comboStep != 0);
  } else {
    p.attackBox = NoAttackBox;
    p.liveHit1 = 0;
  }
  HoldBack(line, p.animTime);
  // A fresh press of Attack asks for the combo swing; the attack handler of this frame starts it.
  if ((Held(p, keys.attack) || p.bufferedAction == BufferedAttack) && p.attackLatch == 0 && p.comboStep == 0) {
    p.comboStep = 1;
    p.attack1 = 0;
    p.attackBox = NoAttackBox;
    RestartClock(p);
  }
  if (AdvanceColumn(p, EndColumn(line))) {
    p.attack1 = 0;
    p.comboStep = 0;
    RestartClock(p);
  }
}

void GroundSpecialClock(Player& p) {
  const ApilTimeline& line = Timeline(ApilTimelineGroundSpecial);
  p.liveHit2 = 1;
  p.animTime += line.step;
  p.vy = 0.0f;
  if (InBoxWindow(line, p.animTime)) {
    p.attackBox = OneSidedBox(p, kApilGroundSpecialBoxes, kApilGroundSpecialBoxCount, p.animTime, false);
  } else {
    p.attackBox = NoAttackBox;
    p.liveHit2 = 0;
  }
  if (AdvanceColumn(p, EndColumn(line))) {
    p.attack1 = 0;
    p.comboStep = 0;
    p.attack2 = 0;
    RestartClock(p);
  }
}

void AirSpecialClock(Player& p) {
  const ApilTimeline& line = Timeline(ApilTimelineAirSpecial);
  p.liveHit3 = 1;
  p.animTime += line.step;
  if (InBoxWindow(line, p.animTime)) {
    p.attackBox = AirSpecialBox(p, p.animTime);
  } else {
    p.attackBox = NoAttackBox;
    p.liveHit3 = 0;
  }
  HoldBack(line, p.animTime);
  if (AdvanceColumn(p, EndColumn(line))) {
    p.attack1 = 0;
    p.comboStep = 0;
    p.attack2 = 0;
    p.attack3 = 0;
    RestartClock(p);
  }
}

void DashClock(Player& p) {
  const ApilTimeline& line = Timeline(ApilTimelineDash);
  p.animTime += line.step;
  if (AdvanceColumn(p, EndColumn(line))) {
    p.dashing = 0;
    RestartClock(p);
  }
}

void AirDodgeClock(Player& p) {
  const ApilTimeline& line = Timeline(ApilTimelineAirDodge);
  p.animTime += line.step;
  HoldBack(line, p.animTime);
  if (AdvanceColumn(p, EndColumn(line))) {
    p.vy = 0.0f;
    p.airDodging = 0;
    RestartClock(p);
  }
}

// The clock of the running action; it stands still in the air without one, and while knocked down.
void RunActionClock(int index, Player& p) {
  const bool idle = p.attack1 == 0 && p.comboStep == 0 && p.attack2 == 0 && p.attack3 == 0 &&
                    p.dashing == 0 && p.airDodging == 0;
  if (p.airborne == 0 && idle && p.knockDownTimer <= 0.0f) {
    const ApilTimeline& standing = Timeline(ApilTimelineStanding);
    RunStandingClock(p, standing.step, EndColumn(standing), standing.row);
  } else if (p.attack1 != 0) {
    SwingClock(index, p);
  } else if (p.attack2 != 0) {
    GroundSpecialClock(p);
  } else if (p.attack3 != 0) {
    AirSpecialClock(p);
  } else if (p.dashing != 0) {
    DashClock(p);
  } else if (p.airDodging != 0) {
    AirDodgeClock(p);
  }
}

void Walk(Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  const auto free = [&p] {
    return p.attack1 == 0 && p.attack2 == 0 && p.dashing == 0 && p.airDodging == 0;
  };
  // During the air special Apil steers but keeps facing the way the slash goes.
  const bool turn = p.attack3 == 0;
  if (Held(p, keys.left) && free()) Stride(p, 1, kWalkPush, kApilWalkClockStep, turn, ApilRowWalking);
  if (Held(p, keys.right) && free()) Stride(p, 0, kWalkPush, kApilWalkClockStep, turn, ApilRowWalking);
}

void TakeJump(Player& p) {
  PlayApilSounds(ApilSoundJump);
  LaunchJump(p, kJumpSpeed);
}

void Jump(Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  if ((Held(p, keys.jump) || p.bufferedAction == BufferedJump) && p.jumpLatch == 0 && p.airDodging == 0 &&
      p.attack2 == 0 && p.attack3 == 0 && p.superActive == 0) {
    // A refused air jump still raises its dust.
    SpawnApilDust(p, ApilDustJump);
    p.bufferedAction = BufferedNone;
    if (p.airborne != 0) {
      if (p.jumpsUsed <= kMaxJumpsBeforeRefusal) TakeJump(p);
    } else {
      TakeJump(p);
    }
  }
  // Keeping Jump held carries the jump higher for a few frames.
  LatchAndCarryJump(p, Held(p, keys.jump) || p.bufferedAction == BufferedJump, Held(p, keys.jump));
}

}  // namespace

void UpdateApilMotion(int index, Player& record) {
  Player& p = record;
  const KeyBindingSet& keys = SaveData.keyBindings;
  p.character = CharacterApil;

  if (p.vy < kFallSpeedLimit) p.vy += (p.attack1 != 0 || p.comboStep != 0) ? kSwingGravity : kGravity;
  // An air dodge hovers, except through the first columns of one started with Down (a dive).
  if (p.airDodging != 0 && !(Held(p, keys.down) && p.animColumn <= kAirDodgeDiveColumns)) {
    p.vy = kAirDodgeHover;
  }
  p.y += p.vy;
  ApplyPitRule(p, index);

  ShowAirbornePose(p, ApilRowFalling, ApilRowRising);

  CollideApilWithMap(SlotOf(index, record));
  if (p.blinkTimer > 0) p.blinkTimer -= 1;
  RunActionClock(index, p);

  if (p.knockDownTimer <= 0.0f) {
    const float limit = (p.dashing != 0 || p.airDodging != 0) ? kEvadeSpeedLimit : kWalkSpeedLimit;
    p.vx = Clamp(p.vx, -limit, limit);
  }
  MoveAlongX(p);
  ApplyFriction(p, kFriction, p.specialLatch != 0 || p.airDodging != 0);

  if (p.knockDownTimer > 0.0f) return;
  Walk(p);
  Jump(p);
}
