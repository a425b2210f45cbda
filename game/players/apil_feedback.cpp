#include "players/apil_feedback.h"

#include <initializer_list>

#include "app/assets.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "pools/particles.h"

void PlayApilSounds(ApilSoundEvent event) {
  if (event < 0 || event >= ApilSoundEventCount) return;
  const ApilSoundRow& row = kApilSounds[event];
  for (const int sound : {row.first, row.second}) {
    if (sound < 0 || sound >= SoundCount) continue;
    PlaySoundMem(Assets.SoundHandles[sound], PLAYTYPE_BACK, TRUE);
  }
}

void SpawnApilDust(Player& record, ApilDustEvent event) {
  if (event < 0 || event >= ApilDustEventCount) return;
  const int32_t dy = kApilDustBursts[event].dy;
  const int32_t x = TruncToInt32(record.bodyBox.left);
  const int32_t y = ClampToInt32(int64_t{TruncToInt32(record.bodyBox.bottom)} + dy);
  record.burstCount = kApilDustParticles;
  // Each particle takes the first free record; a full pool drops the rest of the burst.
  for (int32_t i = 0; i < record.burstCount; ++i) SpawnHitParticle(ParticleSourceDust, x, y);
}
