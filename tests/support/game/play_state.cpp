#include "play_state.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "field_count.h"
#include "platform/headless.h"
#include "program_harness.h"
#include "temp_dir.h"

namespace {

// Every area a frame of play reads or writes, each with its copy in the state: the one list that
// taking and putting back share. Left out on purpose: the start-up's folder and quit flag, the
// save file's state and the loaded handles, which play never changes.
template <typename State, typename Visit>
void EachArea(State& state, Visit visit) {
  visit(state.scenes, Scenes);
  visit(state.menu, Menu);
  visit(state.options, Options);
  visit(state.stage, Stage);
  visit(state.gameplay, Gameplay);
  visit(state.progression, Progression);
  visit(state.mapCells, MapCells);
  visit(state.mapEnemies, MapEnemies);
  visit(state.players, Players);
  visit(state.enemies, Enemies);
  visit(state.breakables, Breakables);
  visit(state.effects, Effects);
  visit(state.shots, Shots);
  visit(state.save, SaveData);
}
// The areas above and the generator's position: a member added to the state fails here until the
// list above copies it.
static_assert(kFieldCount<PlayState> == 14 + 1);

}  // namespace

void PlayState::Take() {
  EachArea(*this, [](auto& kept, const auto& game) { kept = game; });
  rand = headless::RandState();
}

void PlayState::Put() const {
  EachArea(*this, [](const auto& kept, auto& game) { game = kept; });
  headless::SetRandState(rand);
}

const PlayState& StartUpPlayState() {
  // Both kept to the end of the process: the program's folder and platform outlive every search.
  static PlayState* startUp = nullptr;
  if (startUp == nullptr) {
    auto* harness = new ProgramHarness();
    // The harness is never destroyed, so its folder (the data tree, save.ini) is removed when the
    // process exits, whichever of its tests the process ran. The name is made before the exit
    // function is registered, so it is still there when the function runs.
    static const std::string folder = harness->Folder();
    std::atexit([] { RemoveTree(folder); });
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
