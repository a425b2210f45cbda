#include "players/apil.h"

#include "players/apil_feedback.h"
#include "players/apil_tables.h"
#include "players/input.h"
#include "world/save.h"

namespace {

// The dash asks for more than the cap allows: the next motion step holds it at the evade cap.
constexpr float kDashLaunch = 100.0f;
constexpr float kDashHop = -6.0f;
constexpr int32_t kMaxAirDodgeCount = 6;
constexpr int32_t kAirDodgeSideBase = 5;  // side speed 5 - count: 4, 3, 2, 1, 0, -1
constexpr float kAirDodgeDrop = 0.1f;
constexpr float kAirDodgeDive = 7.5f;

bool Held(const Player& p, int32_t binding) { return BindingHeld(p, binding); }

bool EvadeAsked(const Player& p) {
  return Held(p, SaveData.keyBindings.evade) || p.bufferedAction == BufferedEvade;
}

void Dash(Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  if (p.dashing != 0 || p.evadeLatch != 0 || p.jumpLatch != 0 || p.airDodging != 0 ||
      p.airDodgeLatch != 0 || p.superActive != 0) {
    return;
  }
  SpawnApilDust(p, ApilDustDash);
  p.vx = 0.0f;
  p.animTime = 0.0f;
  p.knockDownTimer = -1.0f;  // a dash gets Apil up from a knock-down
  p.attack1 = 0;
  p.comboStep = 0;
  p.attack2 = 0;
  p.attackLatch = 0;
  p.jumpLatch = 0;
  p.animColumn = 0;
  p.bufferedAction = BufferedNone;
  PlayApilSounds(ApilSoundEvade);
  if (Held(p, keys.left)) p.facing = 1;
  if (Held(p, keys.right)) p.facing = 0;
  p.vx = p.facing == 0 ? kDashLaunch : -kDashLaunch;
  p.dashing = 1;
  p.evadeLatch = 1;
  p.vy = kDashHop;
  p.animRow = ApilRowDash;
}

void AirDodge(Player& p) {
  const KeyBindingSet& keys = SaveData.keyBindings;
  if (p.dashing != 0 || p.evadeLatch != 0 || p.jumpLatch != 0 || p.airDodging != 0 ||
      p.airDodgeLatch != 0) {
    return;
  }
  SpawnApilDust(p, ApilDustAirDodge);
  p.vx = 0.0f;
  p.attack1 = 0;
  p.comboStep = 0;
  p.attack2 = 0;
  p.attack3 = 0;
  p.attackLatch = 0;
  p.jumpLatch = 0;
  PlayApilSounds(ApilSoundEvade);
  p.animTime = 0.0f;
  p.knockDownTimer = -1.0f;
  p.animColumn = 0;
  if (p.airDodgeCount < kMaxAirDodgeCount) p.airDodgeCount += 1;
  p.vy = kAirDodgeDrop;
  p.bufferedAction = BufferedNone;
  // Each dodge before landing pushes less to the side, the sixth slightly against the direction.
  const float side = static_cast<float>(kAirDodgeSideBase - p.airDodgeCount);
  if (Held(p, keys.left)) {
    p.facing = 1;
    p.vx -= side;
  }
  if (Held(p, keys.right)) {
    p.facing = 0;
    p.vx += side;
  }
  if (Held(p, keys.down)) p.vy = kAirDodgeDive;
  p.airDodging = 1;
  p.airDodgeLatch = 1;
  p.animRow = ApilRowAirDodge;
}

}  // namespace

void HandleApilEvade(Player& record) {
  Player& p = record;
  const KeyBindingSet& keys = SaveData.keyBindings;
  if (p.airborne == 0 && EvadeAsked(p) && (Held(p, keys.left) || Held(p, keys.right))) {
    Dash(p);
    return;
  }
  // One press, one evade: the latches hold until Evade is let go.
  if (!EvadeAsked(p)) {
    p.evadeLatch = 0;
    p.airDodgeLatch = 0;
    return;
  }
  AirDodge(p);
}
