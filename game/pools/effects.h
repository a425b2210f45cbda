// The effect pools: particles, damage numbers and background effects. A record is live while its
// first field is nonzero; freeing one clears only that field.
#pragma once

#include "pools/back_effects.h"
#include "pools/damage_numbers.h"
#include "pools/particles.h"

struct EffectState {
  Particle Particles[kParticleCount];
  DamageNumber DamageNumbers[kDamageNumberCount];
  BackEffect BackEffects[kBackEffectCount];
};
extern EffectState Effects;
void ResetEffectState();
