#include "actors/enemy_death.h"

#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "players/player.h"
#include "pools/drop_items.h"
#include "pools/particle_styles.h"
#include "pools/particles.h"
#include "world/assets.h"
#include "world/menu.h"
#include "world/scenes.h"

namespace {

constexpr int kBurstParticles = 10;
constexpr float kSpReward = 5.0f;

// The death burst is written straight into the pool: its particles do not take their speed from
// the enemy record as SpawnHitParticle would.
void SpawnDeathBurst(int32_t x, int32_t y) {
  for (int i = 0; i < kBurstParticles; ++i) {
    if (ThrowStyleParticle(x, y, ParticleSourceDeathBurst) == nullptr) return;
  }
}

}  // namespace

void KillEnemy(Enemy& record) {
  // Both players gain spirit, whoever dealt the blow.
  Players.PlayerSlots[0].sp += kSpReward;
  if (Menu.PlayerCount >= 2) Players.PlayerSlots[1].sp += kSpReward;
  PlaySoundMem(Assets.SoundHandles[SeDead1], PLAYTYPE_BACK, TRUE);
  Progression.RunScore = ClampToInt32(int64_t{Progression.RunScore} + record.scoreValue);

  record.engagedP1 = record.engagedP2 = 0;
  record.statsApplied = 0;
  record.dead = 1;
  record.burstCount = kBurstParticles;

  const int32_t left = TruncToInt32(record.hitbox.left);
  const int32_t top = TruncToInt32(record.hitbox.top);
  SpawnDeathBurst(ClampToInt32(int64_t{left} - 30), ClampToInt32(int64_t{top} - 30));

  if (Scenes.CurrentScene == SceneArcade && GetRand(10) == 0) {
    SpawnDropItem(left, top, MapEnemies.CurrentEnemyIndex);
  }
  if (record.kind == EnemyKind69) Progression.StageCleared = 1;
}
