#include "players/apil.h"

#include "common/numbers.h"
#include "platform/platform.h"
#include "players/apil_feedback.h"
#include "players/apil_tables.h"
#include "players/input.h"
#include "players/motion_common.h"
#include "world/assets.h"
#include "world/save.h"

namespace {

constexpr float kAirSwingLift = -0.5f;
constexpr float kSwingLunge = 4.0f;
constexpr float kAirSpecialLift = -1.0f;
constexpr int32_t kSuperStrikeInterval = 8;
constexpr int32_t kSuperStrikes = 8;
constexpr int32_t kSuperFinisherStep = kSuperStrikes + 1;
constexpr int32_t kSuperEndStep = kSuperFinisherStep + 1;
constexpr int32_t kSuperFinisherTicks = -20;  // the finisher runs 28 frames before the super ends

bool Held(const Player& p, int32_t binding) { return BindingHeld(p, binding); }

// What every attack's start resets: what either character's does, and an air dodge or a held
// jump ends too.
void ResetForAttack(Player& p, int index) {
  ResetForMoveStart(p, index);
  p.airDodging = 0;
  p.airDodgeLatch = 0;
  p.jumpLatch = 0;
}

// What every swing's start does: the reset, and Left or Right lunges the swing that way.
void BeginStrike(Player& p, int index) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  ResetForAttack(p, index);
  if (Held(p, keys.left)) p.vx = -kSwingLunge;
  if (Held(p, keys.right)) p.vx = kSwingLunge;
}

// The first swing, or the combo swing when comboStep is set.
void StartSwing(Player& p, int index) {
  BeginStrike(p, index);
  if (p.airborne != 0) p.vy = kAirSwingLift;
  PlayApilSounds(p.comboStep != 0 ? ApilSoundComboSwing : ApilSoundFirstSwing);
  p.attack1 = 1;
  p.attackLatch = 1;
  p.liveHit1 = 1;
  p.animRow = p.comboStep != 0 ? ApilRowCombo : ApilRowSwing;
}

// What both specials clear and reset at their start: the dust, the reset, and the swing.
void PrepareSpecial(Player& p, int index, ApilDustEvent dust) {
  SpawnApilDust(p, dust);
  ResetForAttack(p, index);
  p.attack1 = 0;
  p.comboStep = 0;
}

// The ground special; also the super's finisher, wherever Apil is.
void StartGroundSpecial(Player& p, int index) {
  PrepareSpecial(p, index, ApilDustGroundSpecial);
  p.attack3 = 0;
  PlayApilSounds(ApilSoundGroundSpecial);
  p.attack2 = 1;
  p.specialLatch = 1;
  p.liveHit2 = 1;
  p.animRow = ApilRowGroundSpecial;
}

void StartAirSpecial(Player& p, int index) {
  PrepareSpecial(p, index, ApilDustAirSpecial);
  p.attack2 = 0;
  PlayApilSounds(ApilSoundAirSpecial);
  p.vy = kAirSpecialLift;
  p.attack3 = 1;
  p.specialLatch = 1;
  p.liveHit3 = 1;
  p.animRow = ApilRowAirSpecial;
}

// The basic swing and the two specials; a knock-down blocks them.
void HandleSwingsAndSpecials(Player& p, int index) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  if ((Held(p, keys.attack) || p.bufferedAction == BufferedAttack) && p.attack1 == 0 && p.attack2 == 0 &&
      p.attack3 == 0 && p.attackLatch == 0 && p.jumpLatch == 0 && p.superActive == 0 &&
      !Held(p, keys.evade)) {
    StartSwing(p, index);
  }
  if (!Held(p, keys.attack) && p.bufferedAction != BufferedAttack) p.attackLatch = 0;

  if (Held(p, keys.special) && p.superActive == 0 &&
      !(Held(p, keys.attack) || p.attack2 != 0 || p.comboStep != 0 || p.attack3 != 0 ||
        p.attack1 != 0 || p.specialLatch != 0 || p.jumpLatch != 0 || Held(p, keys.evade))) {
    if (p.airborne == 0) {
      StartGroundSpecial(p, index);
    } else {
      StartAirSpecial(p, index);
    }
  }
  if (!Held(p, keys.special)) p.specialLatch = 0;
}

// The super costs the whole gauge and may start even while knocked down.
void StartSuper(Player& p) {
  SpawnApilDust(p, ApilDustSuperStart);
  BeginSuper(p);
  PlayApilSounds(ApilSoundSuperStart);
}

// One strike of the super: a fresh first swing.
void SuperStrike(Player& p, int index) {
  BeginStrike(p, index);
  p.comboStep = 0;
  p.attack2 = 0;
  p.attack3 = 0;
  p.superTicks = 0;
  PlayApilSounds(ApilSoundSuperStrike);
  p.attack1 = 1;
  p.attackLatch = 1;
  p.liveHit1 = 1;
  p.animRow = ApilRowSwing;
}

void AdvanceSuper(Player& p, int index) {
  CountUp(p.superTicks);
  if (p.superTicks < kSuperStrikeInterval) return;
  CountUp(p.superSteps);
  p.attackBox = NoAttackBox;
  if (p.superSteps >= 1 && p.superSteps <= kSuperStrikes) {
    SuperStrike(p, index);
  } else if (p.superSteps == kSuperFinisherStep) {
    StartGroundSpecial(p, index);
    p.superTicks = kSuperFinisherTicks;
  }
  if (p.superSteps >= kSuperEndStep) {
    p.superActive = 0;
    p.superLatch = 0;
    p.superSteps = 0;
  }
}

}  // namespace

void HandleApilAttacks(Player& record, int index) {
  Player& p = record;
  if (p.knockDownTimer <= 0.0f) HandleSwingsAndSpecials(p, index);

  if (SuperAsked(p)) StartSuper(p);

  if (p.attack1 == 0 && p.attack2 == 0 && p.attack3 == 0) p.attackBox = NoAttackBox;
  if (p.superActive != 0) AdvanceSuper(p, index);
}

void DrawApilAttackEffects(int index) {
  if (index < 0 || index >= kPlayerSlotCount) return;
  const Player& p = Players.PlayerSlots[index];
  const int32_t shift = p.facing == 0 ? kApilEffectShiftRight : kApilEffectShiftLeft;
  const int32_t sx = ClampToInt32(int64_t{TruncToInt32(p.x)} - TruncToInt32(CameraX) + shift);
  const uint8_t flags[ApilEffectCount] = {p.attack1, p.attack2, p.attack3};
  for (const ApilEffectRow& row : kApilEffects) {
    if (flags[row.flag] == 0) continue;
    const int32_t sy = ClampToInt32(int64_t{TruncToInt32(p.y)} + row.dy);
    DrawRectGraph(sx, sy, row.cellX, row.cellY, kApilEffectCellSize, kApilEffectCellSize,
                  Assets.PictureHandles[PicEffect], TRUE, p.facing);
  }
}

void DrawApilAttackEffectsInWindow(const Player& record, int index, ApilEffectFlag flag) {
  const ApilEffectRow& window = kApilEffects[flag];
  if (record.animTime >= window.from && record.animTime < window.until) DrawApilAttackEffects(index);
}
