/*
 * Owns the global effect pools; a reset restores every record's defaults.
 */
#include "pools/effects.h"

EffectState Effects;

void ResetEffectState() { Effects = EffectState{}; }
