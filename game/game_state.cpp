#include "game_state.h"

#include "assets.h"
#include "players.h"
#include "save.h"
#include "scenes.h"
#include "stage.h"
#include "startup.h"

void ResetGameState() {
  ResetStartupState();
  ResetSaveState();
  ResetAssetState();
  ResetSceneState();
  ResetPlayerState();
  ResetStageState();
}

void SetStartValues() {
  Scenes.EndingPage = 1;
  Scenes.EndingFrame = 0;
  Stage.StageId = 1;
}

void CreateFirstRecords() {}
