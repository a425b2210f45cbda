#include "players/yome.h"

#include "actors/enemy.h"
#include "players/input.h"
#include "players/yome_feedback.h"
#include "players/yome_tables.h"
#include "world/save.h"

namespace {

constexpr float kDashHop = -1.2f;

bool Held(const Player& p, int32_t binding) { return BindingHeld(p, binding); }

}  // namespace

// The dash attack needs no direction: it goes the way Yome faces, on the ground or in the air.
void HandleYomeEvade(Player& record, int index) {
  Player& p = record;
  // One press, one dash: the latch holds until Evade is let go.
  if (!Held(p, SaveData.keyBindings.evade) && p.bufferedAction != BufferedEvade) {
    p.evadeLatch = 0;
    return;
  }
  if (p.dashing != 0 || p.evadeLatch != 0 || p.jumpLatch != 0 || p.attack3 != 0) return;
  SpawnYomeBurst(p, YomeBurstDash);
  ClearHitFlags(index);
  p.vx = 0.0f;
  PlayYomeSounds(YomeSoundDash);
  p.liveHit1 = 0;
  p.liveHit2 = 0;
  p.liveHit3 = 0;
  p.liveHit4 = 0;
  p.liveHit5 = 0;
  p.attack1 = 0;
  p.comboStep = 0;
  p.attack2 = 0;
  p.attack3 = 0;
  p.attackLatch = 0;
  p.jumpLatch = 0;
  p.animTime = 0.0f;
  p.knockDownTimer = -1.0f;  // a dash gets Yome up from a knock-down
  p.animColumn = 0;
  p.bufferedAction = BufferedNone;
  p.vy = kDashHop;
  p.dashing = 1;
  p.evadeLatch = 1;
  p.liveHit5 = 1;
  p.animRow = YomeRowDash;
}
