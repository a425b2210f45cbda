/*
 * Holds the single start-up record; a reset empties ExeDir and sets WindowMode back to TRUE.
 */
#include "world/startup.h"

StartupState Startup;

void ResetStartupState() { Startup = StartupState{}; }
