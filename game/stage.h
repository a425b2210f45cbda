// Stage setup, the stage tables and the live map.
#pragma once

#include <cstdint>

struct StageState {
  int32_t StageId = 0;
};
extern StageState Stage;
void ResetStageState();
