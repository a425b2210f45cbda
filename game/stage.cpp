#include "stage.h"

StageState Stage;

void ResetStageState() { Stage = StageState{}; }

void SetupStage() {}
