#include "effects.h"

EffectState Effects;

void ResetEffectState() { Effects = EffectState{}; }

void UpdateParticles() {}
void DrawParticles() {}
