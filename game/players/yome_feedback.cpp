/*
 * Turns Yome's sound and burst events into calls on the shared move helpers by indexing the rows
 * of yome_tables, and starts the shot stance shared by the special and the super. Events and slot
 * indices out of range return without reading the tables.
 */
#include "players/yome_feedback.h"

#include "common/numbers.h"
#include "players/motion_common.h"
#include "players/yome.h"
#include "pools/particles.h"

void PlayYomeSounds(YomeSoundEvent event) {
  if (event < 0 || event >= YomeSoundEventCount) return;
  PlayMoveSounds(kYomeSounds[event].first, kYomeSounds[event].second);
}

void SpawnYomeBurst(Player& record, YomeBurstEvent event) {
  if (event < 0 || event >= YomeBurstEventCount) return;
  SpawnBodyBurst(record, kYomeBursts[event].source, kYomeBursts[event].dy);
}

void StartYomeShotStance(Player& record, int index, float airLift) {
  Player& p = record;
  ResetForMoveStart(p, index);
  p.vx = 0.0f;
  p.attack1 = 0;
  p.comboStep = 0;
  p.attack2 = 0;
  // airLift is positive and up is negative vy, so the special (3.2) and the super (2.0) lift Yome
  // in the air.
  if (p.airborne != 0) p.vy -= airLift;
  PlayYomeSounds(YomeSoundShotStance);
  p.attack3 = 1;
  p.specialLatch = 1;
  p.liveHit1 = 1;
  p.animRow = YomeRowShotStance;
}

void SpawnYomeAttackSparks(int index) {
  if (index < 0 || index >= kPlayerSlotCount) return;
  const Player& p = Players.PlayerSlots[index];
  // Facing left the sparks are placed 50 px left of the box, so they still fly off its front.
  const int64_t x = p.facing == 0 ? int64_t{TruncToInt32(p.attackBox.right)}
                                  : int64_t{TruncToInt32(p.attackBox.left)} + kYomeSparkLeftShift;
  // The truncated edges are widened to 64 bits before the offsets are added, then clamped back to
  // int32.
  const int64_t y = int64_t{TruncToInt32(p.attackBox.bottom)} + kYomeSparkDy;
  for (int32_t i = 0; i < kYomeSparkCount; ++i) {
    SpawnHitParticle(ParticleSourceYomeSpark, ClampToInt32(x), ClampToInt32(y));
  }
}
