/*
 * Holds the option state; resetting it blanks every key label and counter.
 */
#include "options.h"

OptionState Options;

void ResetOptionState() { Options = OptionState{}; }

void RefreshKeyLabels() {}

void RunOptionScreen() {}
