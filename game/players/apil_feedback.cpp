/*
 * Turns Apil's sound and dust events into row lookups, ignoring any event outside its table.
 */
#include "players/apil_feedback.h"

#include "players/motion_common.h"
#include "pools/particles.h"

void PlayApilSounds(ApilSoundEvent event) {
  if (event < 0 || event >= ApilSoundEventCount) return;
  // Passes both sounds of the row, kApilNoSound included.
  PlayMoveSounds(kApilSounds[event].first, kApilSounds[event].second);
}

void SpawnApilDust(Player& record, ApilDustEvent event) {
  if (event < 0 || event >= ApilDustEventCount) return;
  SpawnBodyBurst(record, ParticleSourceDust, kApilDustBursts[event].dy);
}
