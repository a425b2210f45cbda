// The progress of a run: stage clear, player down, the run's score.
#pragma once

#include <cstdint>

struct ProgressionState {
  uint8_t StageCleared = 0;
  uint8_t PlayerDown = 0;
  int32_t RunScore = 0;
  uint8_t ExEligible = 0;  // the ARCADE run has used no continue
  int32_t ScreenTimer = 0;  // shared with the title screen's blink; kept across stage starts
};
extern ProgressionState Progression;
void ResetProgressionState();
