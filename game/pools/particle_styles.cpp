/*
 * Lists one row per particle style and finds a style's row by a linear search on its code.
 */
#include "pools/particle_styles.h"

#include "pools/particles.h"

// In the order of the style codes.
const ParticleStyle kParticleStyles[kParticleStyleCount] = {
    {ParticleSourceDeathBurst, 390, 260, 400}, {ParticleSourceExplosion, 0, 520, 400},
    {ParticleSourceBombTrail, 390, 390, 400},  {ParticleSourceShotTrail, 260, 390, 400},
    {ParticleSourceDebrisA, 0, 650, 600},      {ParticleSourceDebrisB, 130, 650, 600},
    {ParticleSourceTitle, 260, 260, 1000},     {ParticleSourceDust, 520, 260, 300},
    {ParticleSourceYomeSpecial, 650, 260, 300}, {ParticleSourcePop, 780, 260, 300},
    {ParticleSourceYomeSpark, 900, 260, 300},
};

static_assert(sizeof(kParticleStyles) / sizeof(kParticleStyles[0]) == kParticleStyleCount);

// Returns the first row whose code matches; a code with no row, such as an object index, gives
// null.
const ParticleStyle* FindParticleStyle(int32_t code) {
  for (const ParticleStyle& style : kParticleStyles) {
    if (style.code == code) return &style;
  }
  return nullptr;
}

