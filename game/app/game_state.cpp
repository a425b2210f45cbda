/*
 * Puts every area of the game's state back to a fresh start, gives the run its nonzero start
 * values and fills the first record of each slot table. The values set by SetStartValues and
 * CreateFirstRecords are overwritten by any later ResetGameState, so those two calls belong after
 * it.
 */
#include "app/game_state.h"

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "front/options.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "world/assets.h"
#include "world/menu.h"
#include "world/save.h"
#include "world/scenes.h"
#include "world/startup.h"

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
  // The option screen fades this down by 5 a frame and draws its rows once it is at most 50: 255
  // reaches 50 on the 41st frame.
  Options.OptionBgAlpha = 255;
}

// Slot 0 of each table takes a default-constructed record.
void CreateFirstRecords() {
  // Every record lives in a fixed table for the whole run; creating one gives it the values of a
  // new record.
  Players.PlayerSlots[0] = Player{};
  Enemies.EnemySlots[0] = Enemy{};
  Breakables.BreakableSlots[0] = Breakable{};
}
