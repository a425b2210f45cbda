#include "pools/particles.h"

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "common/numbers.h"
#include "common/pool.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/particle_styles.h"
#include "world/assets.h"

namespace {

constexpr int kObjectSourceCount = 400;
constexpr int kParticleSize = 130;
constexpr int kDustCellX = 520;

// The cells of a launched flight, by launch step 1 to 4; any other step leaves the cell.
void SetLaunchCell(Particle& particle, int32_t launchStep) {
  if (launchStep < 1 || launchStep > 4) return;
  particle.cellX = (launchStep - 1) * 130;
  particle.cellY = 390;
}

}  // namespace

Particle* FindFreeParticle() { return TakeFreeRecord(Effects.Particles); }

Particle* ThrowParticle(int64_t x, int64_t y, int32_t cellX, int32_t cellY, const ParticleThrow& how) {
  Particle* found = FindFreeParticle();
  if (found == nullptr) return nullptr;
  Particle& p = *found;
  p.x = ClampToInt32(SaturatingMul(x, 100));
  p.y = ClampToInt32(SaturatingMul(y, 100));
  const auto drawVy = [&] { p.vy = how.vyRange != 0 ? how.vyBase - GetRand(how.vyRange) : how.vyBase; };
  if (how.vyFirst) drawVy();
  p.vx = how.vxRange != 0 ? GetRand(how.vxRange) - how.vxRange / 2 : 0;
  if (!how.vyFirst) drawVy();
  p.gravity = how.gravityRange != 0 ? GetRand(how.gravityRange) + how.gravityBase : how.gravityBase;
  p.alpha = how.alpha;
  p.cellX = cellX;
  p.cellY = cellY;
  p.spawnCameraX = CameraX;
  p.active = 1;
  return &p;
}

Particle* ThrowStyleParticle(int64_t x, int64_t y, int32_t styleCode, ParticleThrow how) {
  const ParticleStyle* style = FindParticleStyle(styleCode);
  if (style == nullptr) return nullptr;
  how.vxRange = style->vxRange;
  return ThrowParticle(x, y, style->cellX, style->cellY, how);
}

void SpawnHitParticle(int32_t source, int32_t x, int32_t y) {
  Particle* found = FindFreeParticle();
  if (found == nullptr) return;
  Particle& p = *found;
  p.x = ClampToInt32(int64_t{x} * 100);
  p.y = ClampToInt32(int64_t{y} * 100);

  // Only an index inside the record tables is an object; any other value is a style code (and
  // a code with no row leaves the speed and cell as the record held them).
  const bool object = source >= 0 && source < kObjectSourceCount;
  if (object) {
    const Enemy& enemy = Enemies.EnemySlots[source];
    if (enemy.launched != 0) {
      // Sparks fly back against the flight; a standing launch keeps the old speed.
      if (enemy.vx > 0.0f) {
        p.vx = -GetRand(400);
      } else if (enemy.vx < 0.0f) {
        p.vx = GetRand(400);
      }
    } else {
      p.vx = GetRand(300) - 150;
    }
  }
  p.vy = -GetRand(300);
  const ParticleStyle* style = object ? nullptr : FindParticleStyle(source);
  if (style != nullptr) p.vx = GetRand(style->vxRange) - style->vxRange / 2;
  p.gravity = GetRand(10) + 1;
  if (source == ParticleSourceDebrisA || source == ParticleSourceDebrisB) {
    p.gravity = GetRand(10) + 10;
    p.vy = -100 - GetRand(300);
  }
  p.alpha = 250;
  if (source == ParticleSourceShotTrail) {
    p.gravity = 0;
    p.alpha = 200;
    p.vy = 0;
  }
  p.active = 1;

  if (style != nullptr) {
    p.cellX = style->cellX;
    p.cellY = style->cellY;
  } else if (object) {
    // A breakable index takes its speed and base cell from the enemy record of the same index.
    const Enemy& enemy = Enemies.EnemySlots[source];
    if (enemy.launched == 0) {
      p.cellX = 0;
      p.cellY = 260;
    } else {
      SetLaunchCell(p, enemy.launchStep);
    }
    const Breakable& breakable = Breakables.BreakableSlots[source];
    if (breakable.launchCellFlag) SetLaunchCell(p, breakable.launchStep);
  }
  p.spawnCameraX = CameraX;
}

void UpdateParticles() {
  if (Gameplay.Paused != 0) return;
  for (Particle& p : Effects.Particles) {
    if (p.active == 0) continue;
    p.x += p.vx;
    p.y += p.vy;
    p.vy += p.gravity;
    p.alpha -= 1;
    if (p.alpha < 230) p.alpha -= 12;
    if (p.cellX == kDustCellX) p.alpha -= 8;
    if (p.alpha < 0) p.active = 0;
  }
}

void DrawParticles() {
  const int sheet = Assets.PictureHandles[PicEffect];
  for (const Particle& p : Effects.Particles) {
    if (p.active != 1) continue;
    SetDrawBlendMode(BLENDMODE_ALPHA, p.alpha);
    DrawRectGraph(TruncToInt32(p.spawnCameraX - CameraX) + p.x / 100, p.y / 100, p.cellX, p.cellY,
                  kParticleSize, kParticleSize, sheet, TRUE, FALSE);
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  }
}

