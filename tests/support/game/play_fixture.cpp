#include "play_fixture.h"

#include "app/startup.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "pools/effects.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // With no slash, the whole path is already the base name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<PlayCall> LoggedCalls(const std::vector<std::string>& functions) {
  std::vector<PlayCall> calls;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    bool wanted = false;
    // Keeps calls of any function named in the list, in the order the log has them.
    for (const std::string& f : functions) wanted = wanted || call.function == f;
    if (!wanted) continue;
    PlayCall out;
    out.function = call.function;
    // For drawn text the content names the call; for other calls it is the file's base name, so
    // folder paths do not matter.
    out.what = call.function == "DrawFormatString" ? call.text : BaseName(call.file);
    out.args = call.args;
    out.blendMode = call.blendMode;
    out.blendParam = call.blendParam;
    calls.push_back(out);
  }
  return calls;
}

std::vector<std::string> Sounds() {
  std::vector<std::string> names;
  for (const PlayCall& call : LoggedCalls({"PlaySoundMem"})) names.push_back(call.what);
  return names;
}

int TimesPlayed(const std::string& file) {
  int times = 0;
  // The whole base name must match, so a.wav does not count for xa.wav.
  for (const std::string& name : Sounds()) times += name == file ? 1 : 0;
  return times;
}

int LiveParticles() {
  int live = 0;
  for (const Particle& particle : Effects.Particles) live += particle.active != 0 ? 1 : 0;
  return live;
}

std::vector<PlayCall> DrawCalls() {
  return LoggedCalls({"DrawGraph", "DrawRectGraph", "DrawRectExtendGraph", "DrawBox", "DrawFormatString"});
}

bool AppearInOrder(const std::vector<PlayCall>& calls,
                   const std::vector<std::pair<std::string, std::string>>& expected) {
  size_t next = 0;
  for (const PlayCall& call : calls) {
    // Greedy matching: each expected pair takes the first later call equal to it, and calls in
    // between are skipped. For example, calls A, B, A against [A, A] match at the first and third.
    if (next < expected.size() && call.function == expected[next].first &&
        call.what == expected[next].second) {
      ++next;
    }
  }
  // True only when every expected pair was matched, so an empty list is always true.
  return next == expected.size();
}

void PlayTest::SetUp() {
  GameTest::SetUp();
  WriteDataTree();
  // The real start-up: everything loaded from the stand-in tree, start values set, save.ini read
  // from ExeFolder().
  ASSERT_EQ(StartProgram(nullptr), 0);
  Menu.P1Character = CharacterApil;
  StartStage(SceneArcade, 1);
  // Clearing the log drops the start-up and stage setup calls, so tests see only their own.
  headless::ClearCallLog();
}

void PlayTest::StartStage(int scene, int stageId, const StageTable* table) {
  // The table override is set before SetupStage, so the stage is built from it.
  ASSERT_TRUE(SetStageTableOverride(table));
  Scenes.CurrentScene = scene;
  Stage.StageId = stageId;
  // Every stage starts while the wipe covers the screen; SetupStage then lets it open.
  Scenes.ScreenWipe = ScreenWipeState{};
  // The wipe starts covered at position 680, the state SetupStage finds at every stage start.
  Scenes.ScreenWipe.covered = 1;
  Scenes.ScreenWipe.position = 680;
  SetupStage();
  // The wipe gets at most 18 updates to open; the asserts then fail the setup if it is still
  // covered or still opening.
  for (int frame = 0; frame < 18 && Scenes.ScreenWipe.covered != 0; ++frame) UpdateScreenWipe();
  ASSERT_EQ(Scenes.ScreenWipe.covered, 0);
  ASSERT_EQ(Scenes.ScreenWipe.opening, 0);
}

void PlayTest::HoldKey(platform::Key key, bool down) {
  headless::SetKeyDown(key, down);
  // ProcessMessage makes the game read the changed key state, as a frame would.
  ProcessMessage();
}

