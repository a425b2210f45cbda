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

// One frame of the stage-clear sequence. True once the screen is covered and the run goes on to
// the StageId now set (its music loaded); the caller then starts that stage or the ending.
bool RunStageClear();
// One frame of the player-down sequence. True once the screen is covered and the same stage is
// to start again (a continue).
bool RunPlayerDown();

// Sets the clear mark of one difficulty (place 1, 10 or 100) in a clear-table entry. Only that
// digit changes: a digit other than 0 or 1 never carries into the others, a negative entry
// (which holds no marks) counts as 0, and the result stays within the field.
int32_t MarkClearDigit(int32_t entry, int32_t place);
