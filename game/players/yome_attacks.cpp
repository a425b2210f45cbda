#include "players/yome.h"

#include <initializer_list>

#include "common/numbers.h"
#include "players/input.h"
#include "players/motion_common.h"
#include "players/yome_feedback.h"
#include "players/yome_tables.h"
#include "world/save.h"

namespace {

constexpr float kAirStepLift = -2.0f;        // steps 1 and 2 started in the air
constexpr float kAirStep2ExtraLift = 2.0f;   // step 2 in the air: vy -2 - 2
constexpr float kStep3Lift = -6.0f;          // step 3, on the ground as in the air
constexpr float kStepLunge = 4.0f;
constexpr float kSpecialAirLift = 3.2f;
constexpr float kSuperStanceAirLift = 2.0f;
constexpr int32_t kSuperStanceTicks = 8;  // the stance starts (and the box is emptied) from here
constexpr int32_t kSuperEndTicks = 10;

bool Held(const Player& p, int32_t binding) { return BindingHeld(p, binding); }

// Starts the combo step that comboStep and attack2 name: step 1, step 2 (comboStep) or step 3
// (attack2).
void StartComboStep(Player& p, int index) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  ResetForMoveStart(p, index);
  if (p.airborne != 0) p.vy = kAirStepLift;
  if (Held(p, keys.left)) p.vx = -kStepLunge;
  if (Held(p, keys.right)) p.vx = kStepLunge;
  PlayYomeSounds(p.attack2 != 0 ? YomeSoundComboStep3 : YomeSoundComboStep);
  p.attack1 = 1;
  p.attackLatch = 1;
  p.liveHit1 = 1;
  p.animRow = YomeRowComboStep1;
  if (p.comboStep != 0) {
    p.animRow = YomeRowComboStep2;
    if (p.airborne != 0) p.vy -= kAirStep2ExtraLift;
  }
  if (p.attack2 != 0) {
    p.vy = kStep3Lift;
    p.animRow = YomeRowComboStep3;
    p.liveHit1 = 0;
    p.liveHit4 = 1;
  }
}

// The special: the shot stance, opened with five pairs of dust and flashes.
void StartSpecial(Player& p, int index) {
  p.burstCount = kYomeSpecialPairs;
  for (int32_t i = 0; i < p.burstCount; ++i) {
    for (const YomeBurstEvent event : {YomeBurstSpecialDust, YomeBurstSpecialFlash}) {
      const YomeBurstRow& row = kYomeBursts[event];
      SpawnBodyParticle(p, row.source, row.dy);
    }
  }
  StartYomeShotStance(p, index, kSpecialAirLift);
}

void StartSuper(Player& p) {
  SpawnYomeBurst(p, YomeBurstSuperStart);
  BeginSuper(p);
  PlayYomeSounds(YomeSoundSuperStart);
}

// The combo steps, the special and the super's start; a knock-down blocks them.
void HandleStarts(Player& p, int index) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  if ((Held(p, keys.attack) || p.bufferedAction == BufferedAttack) && p.attack1 == 0 && p.attack3 == 0 &&
      p.attackLatch == 0 && p.jumpLatch == 0 && !Held(p, keys.evade)) {
    StartComboStep(p, index);
  }
  if (!Held(p, keys.attack) && p.bufferedAction != BufferedAttack) p.attackLatch = 0;

  if (Held(p, keys.special) &&
      !(Held(p, keys.attack) || p.attack3 != 0 || p.specialLatch != 0 || p.jumpLatch != 0 ||
        Held(p, keys.evade))) {
    StartSpecial(p, index);
  }
  if (!Held(p, keys.special)) p.specialLatch = 0;

  if (SuperAsked(p)) StartSuper(p);
}

// The super drives one shot stance, started on its eighth frame, and ends two frames after the
// second time its counter reaches 8.
void AdvanceSuper(Player& p, int index) {
  CountUp(p.superTicks);
  if (p.superTicks < kSuperStanceTicks) return;
  CountUp(p.superSteps);
  p.attackBox = NoAttackBox;
  if (p.superSteps == 1) {
    p.superTicks = 0;
    StartYomeShotStance(p, index, kSuperStanceAirLift);
  }
  if (p.superTicks >= kSuperEndTicks) {
    p.superActive = 0;
    p.superLatch = 0;
    p.superSteps = 0;
  }
}

}  // namespace

void HandleYomeAttacks(Player& record, int index) {
  Player& p = record;
  if (p.knockDownTimer <= 0.0f) HandleStarts(p, index);
  if (p.superActive != 0) AdvanceSuper(p, index);
  if (p.attack1 == 0 && p.attack2 == 0 && p.attack3 == 0 && p.dashing == 0) p.attackBox = NoAttackBox;
}
