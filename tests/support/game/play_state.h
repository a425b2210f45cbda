// The whole state of play as one value, for the searches that branch the game: every area's
// struct a frame of play reads or writes, and the random generator's position. Taking and putting
// one copies plain data, so a search can try a way, go back and try another.
//
//   PlayState here;
//   here.Take();        // the game as it stands
//   ...play frames...
//   here.Put();         // and back again
//
// The programs behind the searches: the game's state is global, so one started program (a
// ProgramHarness on the stand-in data tree, kept to the end of the process, when its folder is
// removed) serves every search, and StartUpPlayState() is the state its start-up left, from which
// each search starts afresh.
#pragma once

#include <array>
#include <cstdint>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "front/options.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "world/save.h"

struct PlayState {
  SceneState scenes;
  MenuState menu;
  OptionState options;
  StageState stage;
  GameplayState gameplay;
  ProgressionState progression;
  MapCellState mapCells;
  MapEnemyState mapEnemies;
  PlayerState players;
  EnemyState enemies;
  BreakableState breakables;
  EffectState effects;
  ShotState shots;
  SaveRecord save;
  std::array<uint64_t, 4> rand;

  void Take();
  void Put() const;
};

// Starts the searches' program once for the process (a harness the caller made before is no longer
// live afterwards) and gives the state its start-up left.
const PlayState& StartUpPlayState();

// Puts back the start-up state and readies stage `stageId` for one player playing `character`,
// restarting at `checkpointX` (0: the stage start), in the stage's own mode: what the menu and a
// continue leave before SetupStage.
void PrepareStageStart(int32_t stageId, int32_t character, float checkpointX);

// The keyboard key that gives a binding's pad bit, from the keyboard's fixed table; KEY_COUNT when
// no key gives it.
int KeyForBinding(int32_t mask);
