#include "play_state.h"

#include <cstdlib>
#include <utility>

#include "platform/headless.h"
#include "program_harness.h"

void PlayState::Take() {
  scenes = Scenes;
  menu = Menu;
  options = Options;
  stage = Stage;
  gameplay = Gameplay;
  progression = Progression;
  mapCells = MapCells;
  mapEnemies = MapEnemies;
  players = Players;
  enemies = Enemies;
  breakables = Breakables;
  effects = Effects;
  shots = Shots;
  save = SaveData;
  rand = headless::RandState();
}

void PlayState::Put() const {
  Scenes = scenes;
  Menu = menu;
  Options = options;
  Stage = stage;
  Gameplay = gameplay;
  Progression = progression;
  MapCells = mapCells;
  MapEnemies = mapEnemies;
  Players = players;
  Enemies = enemies;
  Breakables = breakables;
  Effects = effects;
  Shots = shots;
  SaveData = save;
  headless::SetRandState(rand);
}

const PlayState& StartUpPlayState() {
  // Both kept to the end of the process: the program's folder and platform outlive every search.
  static PlayState* startUp = nullptr;
  if (startUp == nullptr) {
    auto* harness = new ProgramHarness();
    if (harness->Start() != 0) std::abort();
    startUp = new PlayState();
    startUp->Take();
  }
  return *startUp;
}

void PrepareStageStart(int32_t stageId, int32_t character, float checkpointX) {
  StartUpPlayState().Put();
  Menu.PlayerCount = 1;
  Menu.P1Character = character;
  Scenes.CurrentScene = stageId >= StageDarkFirst ? SceneDarkMode
                        : stageId == StageSurvival ? SceneSurvival
                                                   : SceneArcade;
  Stage.StageId = stageId;
  MapCells.CheckpointX = checkpointX;
}

int KeyForBinding(int32_t mask) {
  static const std::pair<platform::Key, int32_t> kKeys[] = {
      {platform::KEY_DOWN, PAD_INPUT_DOWN}, {platform::KEY_LEFT, PAD_INPUT_LEFT},
      {platform::KEY_RIGHT, PAD_INPUT_RIGHT}, {platform::KEY_UP, PAD_INPUT_UP},
      {platform::KEY_Z, PAD_INPUT_1},       {platform::KEY_X, PAD_INPUT_2},
      {platform::KEY_C, PAD_INPUT_3},       {platform::KEY_A, PAD_INPUT_4},
      {platform::KEY_S, PAD_INPUT_5},       {platform::KEY_D, PAD_INPUT_6},
      {platform::KEY_Q, PAD_INPUT_7},       {platform::KEY_W, PAD_INPUT_8},
      {platform::KEY_ESCAPE, PAD_INPUT_9},  {platform::KEY_SPACE, PAD_INPUT_10},
  };
  for (const auto& [key, bit] : kKeys) {
    if ((mask & bit) != 0) return key;
  }
  return platform::KEY_COUNT;
}
