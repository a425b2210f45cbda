#include "players/yome.h"

#include "actors/enemy.h"
#include "common/numbers.h"
#include "players/input.h"
#include "players/map_collision.h"
#include "players/motion_common.h"
#include "players/yome_feedback.h"
#include "players/yome_tables.h"
#include "pools/yome_shots.h"
#include "world/menu.h"
#include "world/save.h"

namespace {

constexpr float kGravity = 0.7f;
constexpr float kFallSpeedLimit = 7.0f;  // gravity is added only below this speed
constexpr float kWalkSnapFrom = 3.5f;     // from here the walking speed snaps to the cap
constexpr float kWalkSpeedLimit = 4.0f;
constexpr float kDashSnapFrom = 9.0f;
constexpr float kDashSpeedLimit = 9.5f;
constexpr FrictionRule kFriction = {0.6f, true, 0.0f, 0.46153849f /* 6/13 */};
constexpr float kWalkPush = 1.1f;
constexpr float kWalkClockStep = 0.07f;
constexpr float kJumpSpeed = -7.0f;
constexpr int32_t kMaxJumpsBeforeRefusal = 1;  // an air jump needs jumpsUsed at most this
constexpr int32_t kSuperShots = 12;            // the stance inside the super releases this many

const YomeTimeline& Timeline(YomeTimelineId id) { return kYomeTimelines[id]; }
int32_t EndColumn(const YomeTimeline& line) {
  return ColumnsShown(kYomeSpriteRows, kYomeSpriteRowCount, line.row);
}

bool Held(const Player& p, int32_t binding) { return BindingHeld(p, binding); }

bool Within(float t, float from, float until, bool inclusive) {
  return t >= from && (inclusive ? t <= until : t < until);
}
bool InBoxWindow(const YomeTimeline& line, float t) {
  return Within(t, line.boxFrom, line.boxUntil, line.boxInclusive);
}
bool InHoldWindow(const YomeTimeline& line, float t) {
  return Within(t, line.holdFrom, line.holdUntil, line.holdInclusive);
}
bool InClockWindow(const YomeClockWindow& window, float t) {
  return Within(t, window.from, window.until, true);
}

Box RowBox(const Player& p, const AttackBoxRow& row) {
  return PlaceFacingBox(p, row.left, row.right, row.top, row.bottom);
}

// The box of the running combo step for the clock t, or NoAttackBox between its rows.
Box ComboBox(const Player& p, float t) {
  const int step = p.attack2 != 0 ? 2 : (p.comboStep != 0 ? 1 : 0);
  for (const AttackBoxRow& row : kYomeComboBoxes[step]) {
    if (t >= row.from && t < row.until) return RowBox(p, row);
  }
  return NoAttackBox;
}

// A combo step: its boxes, then the window in which a fresh Attack press asks for the next step;
// the attack handler of this frame starts it.
void ComboClock(int index, Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  const YomeTimeline& line = Timeline(YomeTimelineCombo);
  p.animTime += line.step;
  if (InBoxWindow(line, p.animTime)) {
    // The sparks read the box of the previous frame.
    if (p.comboStep != 0 || p.attack2 != 0) SpawnYomeAttackSparks(index);
    p.attackBox = ComboBox(p, p.animTime);
  } else {
    p.attackBox = NoAttackBox;
  }
  if (InHoldWindow(line, p.animTime)) {
    p.animTime -= line.holdBack;
    if ((Held(p, keys.attack) || p.bufferedAction == BufferedAttack) && p.attackLatch == 0 && p.attack2 == 0) {
      // The third step is the last: with attack2 set a press asks for nothing.
      if (p.comboStep == 0) {
        p.comboStep = 1;
      } else {
        p.comboStep = 0;
        p.attack2 = 1;
      }
      p.attack1 = 0;
      RestartClock(p);
    }
  }
  if (AdvanceColumn(p, EndColumn(line))) {
    p.attack1 = 0;
    p.comboStep = 0;
    p.attack2 = 0;
    RestartClock(p);
  }
}

// The band of the dash for the clock t, or null outside the bands.
const YomeDashBand* DashBand(float t) {
  for (const YomeDashBand& band : kYomeDashBands) {
    if (t >= band.box.from && t < band.box.until) return &band;
  }
  return nullptr;
}

// The dash attack: a slow wind-up drifting backward, then a rush that hits on every frame.
void DashClock(int index, Player& p) {
  const YomeTimeline& line = Timeline(YomeTimelineDash);
  const float forward = p.facing == 0 ? 1.0f : -1.0f;
  p.animTime += line.step;
  if (p.animTime >= kYomeDashSparksFrom && p.animTime < line.boxUntil) {
    SpawnYomeAttackSparks(index);
    if (p.airborne != 0) p.vy -= kYomeDashAirSink;
    const YomeDashBand* band = InBoxWindow(line, p.animTime) ? DashBand(p.animTime) : nullptr;
    if (band != nullptr) {
      // Every frame of the rush may hit every enemy and breakable again.
      ClearHitFlags(index);
      p.attackBox = RowBox(p, band->box);
      if (band->liveHit2 == YomeLiveHitSet) p.liveHit2 = 1;
      if (band->liveHit2 == YomeLiveHitCleared) p.liveHit2 = 0;
      if (p.airborne != 0) p.vy = p.facing == 0 ? band->airVyFacingRight : band->airVyFacingLeft;
    }
  } else {
    p.attackBox = NoAttackBox;
  }
  if (InClockWindow(kYomeDashWindUp, p.animTime)) {
    p.animTime -= kYomeDashWindUp.clockBack;
    p.vx -= forward * kYomeDashWindUp.push;
  }
  if (InClockWindow(kYomeDashRush, p.animTime)) p.vx += forward * kYomeDashRush.push;
  if (InHoldWindow(line, p.animTime)) p.animTime -= line.holdBack;
  if (AdvanceColumn(p, EndColumn(line))) {
    p.dashing = 0;
    p.liveHit2 = 0;
    p.liveHit3 = 0;
    RestartClock(p);
  }
}

// The shot stance: a short box, then the release of one shot, twelve inside the super.
void ShotStanceClock(int index, Player& p) {
  const YomeTimeline& line = Timeline(YomeTimelineShotStance);
  p.animTime += line.step;
  if (InClockWindow(kYomeShotRelease, p.animTime)) {
    const int32_t x = TruncToInt32(p.bodyBox.left);
    const int32_t y = ClampToInt32(int64_t{TruncToInt32(p.bodyBox.top)} + 20);
    const int32_t shots = p.superActive != 0 ? kSuperShots : 1;
    for (int32_t i = 0; i < shots; ++i) SpawnYomeShot(x, y, index);
  }
  p.attackBox = InBoxWindow(line, p.animTime) ? RowBox(p, kYomeShotStanceBox) : NoAttackBox;
  if (InHoldWindow(line, p.animTime)) p.animTime -= line.holdBack;
  if (AdvanceColumn(p, EndColumn(line))) {
    p.attack3 = 0;
    p.liveHit1 = 0;
    p.vx = 0.0f;
    RestartClock(p);
  }
}

// The clock of the running action; it stands still in the air without one, and while knocked
// down without one.
void RunActionClock(int index, Player& p) {
  const bool idle = p.attack1 == 0 && p.comboStep == 0 && p.attack2 == 0 && p.attack3 == 0 &&
                    p.dashing == 0;
  if (p.airborne == 0 && idle && p.knockDownTimer <= 0.0f) {
    const YomeTimeline& standing = Timeline(YomeTimelineStanding);
    RunStandingClock(p, standing.step, EndColumn(standing), standing.row);
  } else if (p.attack1 != 0) {
    ComboClock(index, p);
  } else if (p.dashing != 0) {
    DashClock(index, p);
  } else if (p.attack3 != 0) {
    ShotStanceClock(index, p);
  }
}

// Speeds from the snap point up are raised to the cap on the right; on the left only those past
// the snap point are (so +3.5 becomes 4 while -3.5 stays).
void CapSpeed(Player& p) {
  const float snap = p.dashing != 0 ? kDashSnapFrom : kWalkSnapFrom;
  const float cap = p.dashing != 0 ? kDashSpeedLimit : kWalkSpeedLimit;
  if (p.vx >= snap) {
    p.vx = cap;
  } else if (p.vx < -snap) {
    p.vx = -cap;
  }
}

void Walk(Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  const auto free = [&p] { return p.attack1 == 0 && p.attack2 == 0 && p.attack3 == 0 && p.dashing == 0; };
  if (Held(p, keys.left) && free()) Stride(p, 1, kWalkPush, kWalkClockStep, true, YomeRowWalking);
  if (Held(p, keys.right) && free()) Stride(p, 0, kWalkPush, kWalkClockStep, true, YomeRowWalking);
}

void Jump(Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  const bool asked = Held(p, keys.jump) || p.bufferedAction == BufferedJump;
  if (asked && p.jumpLatch == 0 && p.attack2 == 0 && p.attack3 == 0 && p.dashing == 0) {
    // A refused air jump still raises its dust.
    SpawnYomeBurst(p, YomeBurstJump);
    p.bufferedAction = BufferedNone;
    if (p.airborne != 0) {
      if (p.jumpsUsed <= kMaxJumpsBeforeRefusal) {
        SpawnYomeBurst(p, YomeBurstAirJump);
        LaunchJump(p, kJumpSpeed);
        PlayYomeSounds(YomeSoundJump);
      }
    } else {
      // A ground jump cancels combo steps 1 and 2 with a flash.
      if (p.attack1 != 0 || p.comboStep != 0) SpawnYomeBurst(p, YomeBurstJumpCancel);
      LaunchJump(p, kJumpSpeed);
      PlayYomeSounds(YomeSoundJump);
    }
  }
  LatchAndCarryJump(p, Held(p, keys.jump) || p.bufferedAction == BufferedJump, Held(p, keys.jump));
}

}  // namespace

void UpdateYomeMotion(Player& record, int index) {
  Player& p = record;
  p.character = CharacterYome;

  if (p.vy < kFallSpeedLimit) p.vy += kGravity;
  p.y += p.vy;
  ApplyPitRule(p, index);
  ShowAirbornePose(p, YomeRowFalling, YomeRowRising);

  CollideYomeWithMap(SlotOf(index, record));
  if (p.blinkTimer > 0) p.blinkTimer -= 1;
  RunActionClock(index, p);

  if (p.knockDownTimer <= 0.0f) CapSpeed(p);
  MoveAlongX(p);
  ApplyFriction(p, kFriction, p.specialLatch != 0);

  if (p.knockDownTimer > 0.0f) return;
  Walk(p);
  Jump(p);
}
