/*
 * Resets every shared state record, sets the start values the first frames read, and fills slot 0
 * of the player, enemy and breakable tables with fresh records. SetStartValues belongs after
 * ResetGameState, because the resets rebuild the records it writes into.
 */
#include "game_state.h"

#include "assets.h"
#include "breakables.h"
#include "effects.h"
#include "enemies.h"
#include "gameplay.h"
#include "map_cells.h"
#include "map_enemies.h"
#include "menu.h"
#include "options.h"
#include "players.h"
#include "progression.h"
#include "save.h"
#include "scenes.h"
#include "shots.h"
#include "stage.h"
#include "startup.h"

void ResetGameState() {
  ResetStartupState();
  ResetSaveState();
  ResetAssetState();
  ResetSceneState();
  ResetMenuState();
  ResetOptionState();
  ResetStageState();
  ResetGameplayState();
  ResetProgressionState();
  ResetMapCellState();
  ResetMapEnemyState();
  ResetPlayerState();
  ResetEnemyState();
  ResetBreakableState();
  ResetEffectState();
  ResetShotState();
}

void SetStartValues() {
  // The ending draws pages 1 to 6 only, so it starts at 1, and a TitleFade of 255 starts the
  // menu's background fading down from white.
  Scenes.EndingPage = 1;
  Scenes.EndingFrame = 0;
  Progression.RunScore = 0;
  Stage.StageId = 1;
  Menu.PlayerCount = 1;
  Gameplay.LastBackEffectCameraX = 0.0f;
  Gameplay.Paused = 0;
  MapCells.CheckpointX = 0.0f;
  Gameplay.BackEffectCooldown = 0;
  Gameplay.BackEffectY = 0;
  Menu.TitleFade = 255;
  Options.OptionBgAlpha = 255;
}

void CreateFirstRecords() {
  // Every record lives in a fixed table for the whole run; creating one gives it the values of a
  // new record.
  Players.PlayerSlots[0] = Player{};
  Enemies.EnemySlots[0] = Enemy{};
  Breakables.BreakableSlots[0] = Breakable{};
}
