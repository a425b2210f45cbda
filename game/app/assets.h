// The start-up load: every picture and sound, the run's first records and start values, and
// save.ini.
#pragma once

#include "world/assets.h"

void LoadAll();
