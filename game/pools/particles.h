// Particles: short-lived sprites from effect.png, in hundredths of a pixel, in a pool of 300.
#pragma once

#include <cstdint>

// The source argument of SpawnHitParticle: 0 to 399 is an object index, the rest are styles.
enum ParticleSource : int32_t {
  ParticleSourceDeathBurst = 44444,
  ParticleSourceExplosion = 44445,
  ParticleSourceBombTrail = 44446,
  ParticleSourceShotTrail = 44447,
  ParticleSourceDebrisA = 44448,
  ParticleSourceDebrisB = 44449,
  ParticleSourceTitle = 50000,
  ParticleSourceDust = 60000,
  ParticleSourceYomeSpecial = 60001,
  ParticleSourcePop = 60002,
  ParticleSourceYomeSpark = 60004,
};

struct Particle {
  int32_t active = 0;
  int32_t x = 0;  // hundredths of a pixel
  int32_t y = 0;
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t gravity = 0;
  int32_t alpha = 0;
  int32_t cellX = 0;  // source cell in effect.png
  int32_t cellY = 0;
  float spawnCameraX = 0.0f;
};

constexpr int kParticleCount = 300;

// The free particle with the lowest index, or null when all 300 are live. Everything that writes
// particles straight into the pool takes its record here.
Particle* FindFreeParticle();

// How a particle written straight into the pool is thrown. Each speed that has a range is drawn
// with GetRand; a range of 0 draws nothing and leaves the base.
struct ParticleThrow {
  int32_t vxRange = 0;      // vx = GetRand(vxRange) - vxRange / 2
  int32_t vyBase = 0;       // vy = vyBase - GetRand(vyRange)
  int32_t vyRange = 300;
  int32_t gravityBase = 1;  // gravity = GetRand(gravityRange) + gravityBase
  int32_t gravityRange = 10;
  int32_t alpha = 250;
  bool vyFirst = false;     // vy is drawn before vx
};

// One particle written into the first free record at screen pixel (x, y) (values beyond the int
// range are held at its ends) with the effect.png cell (cellX, cellY), thrown as `how` says, at
// the present camera. Returns the record, or null (and draws nothing) when the pool is full.
Particle* ThrowParticle(int64_t x, int64_t y, int32_t cellX, int32_t cellY, const ParticleThrow& how);
// The same with the cell and horizontal speed range of a ParticleSource style.
Particle* ThrowStyleParticle(int64_t x, int64_t y, int32_t styleCode, ParticleThrow how = {});

// One particle at screen pixel (x, y), the sprite's top-left corner. `source` is an object index
// (0 to 399: the enemy and breakable records of that index decide its speed and cell) or a
// ParticleSource style. Dropped when the pool is full.
void SpawnHitParticle(int32_t source, int32_t x, int32_t y);
// Move and fade every live particle (nothing while paused); draw those whose active is 1.
void UpdateParticles();
void DrawParticles();

