#include "counters.h"
#include "effects.h"

#include <cmath>
#include <limits>

#include "assets.h"
#include "breakables.h"
#include "enemies.h"
#include "gameplay.h"
#include "platform/platform.h"
#include "players.h"
#include "save.h"

EffectState Effects;

void ResetEffectState() { Effects = EffectState{}; }

namespace {

constexpr int kObjectSourceCount = 400;
constexpr int kParticleSize = 130;
constexpr int kDustCellX = 520;

// Truncation toward zero of a screen offset; a value outside int's range (never met in play)
// is held at the range's end instead of being undefined.
int32_t TruncToInt(float value) {
  if (std::isnan(value)) return 0;
  if (!(value < 2147483648.0f)) return std::numeric_limits<int32_t>::max();
  if (value < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The style rows: the effect.png cell and the horizontal speed GetRand(vxRange) - vxRange / 2.
struct ParticleStyle {
  int32_t code;
  int32_t cellX;
  int32_t cellY;
  int32_t vxRange;
};
constexpr ParticleStyle kStyles[] = {
    {ParticleSourceDeathBurst, 390, 260, 400}, {ParticleSourceExplosion, 0, 520, 400},
    {ParticleSourceBombTrail, 390, 390, 400},  {ParticleSourceShotTrail, 260, 390, 400},
    {ParticleSourceDebrisA, 0, 650, 600},      {ParticleSourceDebrisB, 130, 650, 600},
    {ParticleSourceTitle, 260, 260, 1000},     {ParticleSourceDust, 520, 260, 300},
    {ParticleSourceYomeSpecial, 650, 260, 300}, {ParticleSourcePop, 780, 260, 300},
    {ParticleSourceYomeSpark, 900, 260, 300},
};

const ParticleStyle* FindStyle(int32_t code) {
  for (const ParticleStyle& style : kStyles) {
    if (style.code == code) return &style;
  }
  return nullptr;
}

// The cells of a launched flight, by launch step 1 to 4; any other step leaves the cell.
void SetLaunchCell(Particle& particle, int32_t launchStep) {
  if (launchStep < 1 || launchStep > 4) return;
  particle.cellX = (launchStep - 1) * 130;
  particle.cellY = 390;
}

}  // namespace

Particle* FindFreeParticle() {
  for (Particle& particle : Effects.Particles) {
    if (particle.active == 0) return &particle;
  }
  return nullptr;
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
  const ParticleStyle* style = object ? nullptr : FindStyle(source);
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
    DrawRectGraph(TruncToInt(p.spawnCameraX - CameraX) + p.x / 100, p.y / 100, p.cellX, p.cellY,
                  kParticleSize, kParticleSize, sheet, TRUE, FALSE);
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  }
}

void SpawnDamageNumber(int64_t value, int32_t x, int32_t y) {
  DamageNumber* found = nullptr;
  for (DamageNumber& number : Effects.DamageNumbers) {
    if (number.active == 0) {
      found = &number;
      break;
    }
  }
  // A full pool shows nothing and adds nothing to the total.
  if (found == nullptr) return;
  DamageNumber& d = *found;
  d.x = x;
  d.y = ClampToInt32(int64_t{y} - 32);
  d.vx = GetRand(4) - 2;
  d.vy = -3 - GetRand(6);
  d.gravity = 1;
  d.alpha = 255;
  d.active = 1;
  d.value = ClampToInt32(value);
  d.landingY = ClampToInt32(int64_t{d.y} + 5 + GetRand(5));
  d.spawnCameraX = CameraX;

  // The total only grows, and stops at its cap.
  uint64_t& total = SaveData.totalDamage;
  if (total >= kMaxTotalDamage) {
    total = kMaxTotalDamage;
  } else if (value > 0) {
    const uint64_t room = kMaxTotalDamage - total;
    total += static_cast<uint64_t>(value) < room ? static_cast<uint64_t>(value) : room;
  }
}

void UpdateDamageNumbers() {
  if (Gameplay.Paused != 0) return;
  for (DamageNumber& d : Effects.DamageNumbers) {
    if (d.active == 0) continue;
    if (d.y < d.landingY) {
      d.x += d.vx;
      d.y += d.vy;
    }
    d.vy += d.gravity;
    d.alpha -= 3;
    if (d.alpha < 0) d.active = 0;
  }
}

void DrawDamageNumbers() {
  for (const DamageNumber& d : Effects.DamageNumbers) {
    if (d.active != 1) continue;
    SetDrawBlendMode(BLENDMODE_ALPHA, d.alpha);
    const unsigned colour = GetColor(d.alpha, d.alpha, d.alpha);
    const int x = TruncToInt(d.spawnCameraX - CameraX) + d.x;
    if (d.value > 10000) {
      DrawFormatString(x, d.y, colour, "%d \x96\x9C", d.value / 10000);  // "万": tens of thousands
    } else {
      DrawFormatString(x, d.y, colour, "%d", d.value);
    }
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  }
}

void SpawnBackEffect(int32_t x) {
  for (BackEffect& effect : Effects.BackEffects) {
    if (effect.active != 0) continue;
    effect.active = 1;
    effect.x = static_cast<float>(x);
    effect.y = static_cast<float>(Gameplay.BackEffectY);
    effect.vx = -0.2f;
    effect.spawnCameraX = CameraX;
    effect.shrinkX = GetRand(20);
    effect.shrinkY = GetRand(50);
    return;
  }
}

void MoveBackEffects() {
  if (Gameplay.Paused != 0) return;
  for (BackEffect& effect : Effects.BackEffects) {
    if (effect.active != 0) effect.x += effect.vx;
  }
}

void DrawBackEffects() {
  const int picture = Assets.PictureHandles[PicBackEffect];
  for (const BackEffect& effect : Effects.BackEffects) {
    if (effect.active != 1) continue;
    SetDrawBlendMode(BLENDMODE_ALPHA, 190);
    const int x = TruncToInt(effect.x) + TruncToInt(effect.spawnCameraX - CameraX);
    const int y = TruncToInt(effect.y);
    DrawRectExtendGraph(x, y, x + 256 - effect.shrinkX, y + 128 - effect.shrinkY, 0, 0, 256, 128,
                        picture, TRUE);
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  }
}
