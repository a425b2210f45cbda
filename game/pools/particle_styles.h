// The particle styles: for each style code, its cell in effect.png and the range of its
// horizontal speed.
#pragma once

#include <cstdint>

// The style rows: the effect.png cell and the horizontal speed GetRand(vxRange) - vxRange / 2.
struct ParticleStyle {
  int32_t code;
  int32_t cellX;
  int32_t cellY;
  int32_t vxRange;
};
extern const ParticleStyle kParticleStyles[];
constexpr int kParticleStyleCount = 11;

// The row of a style code, or null for a code that has none.
const ParticleStyle* FindParticleStyle(int32_t code);
