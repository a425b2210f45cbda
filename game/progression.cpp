/*
 * Holds the single run-progress record and resets it to its declared defaults.
 */
#include "progression.h"

ProgressionState Progression;

void ResetProgressionState() { Progression = ProgressionState{}; }
