#include "play_fixture.h"

#include <cstring>

#include "app/assets.h"
#include "app/startup.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<PlayCall> LoggedCalls(const std::vector<std::string>& functions) {
  std::vector<PlayCall> calls;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    bool wanted = false;
    for (const std::string& f : functions) wanted = wanted || call.function == f;
    if (!wanted) continue;
    PlayCall out;
    out.function = call.function;
    out.what = call.function == "DrawFormatString" ? call.text : BaseName(call.file);
    out.args = call.args;
    out.blendMode = call.blendMode;
    out.blendParam = call.blendParam;
    calls.push_back(out);
  }
  return calls;
}

std::vector<PlayCall> DrawCalls() {
  return LoggedCalls({"DrawGraph", "DrawRectGraph", "DrawRectExtendGraph", "DrawBox", "DrawFormatString"});
}

bool AppearInOrder(const std::vector<PlayCall>& calls,
                   const std::vector<std::pair<std::string, std::string>>& expected) {
  size_t next = 0;
  for (const PlayCall& call : calls) {
    if (next < expected.size() && call.function == expected[next].first &&
        call.what == expected[next].second) {
      ++next;
    }
  }
  return next == expected.size();
}

void PlayTest::SetUp() {
  GameTest::SetUp();
  WriteDataTree();
  const std::string exeDir = ExeFolder() + "/";
  ASSERT_LT(exeDir.size(), sizeof(Startup.ExeDir));
  std::memcpy(Startup.ExeDir, exeDir.c_str(), exeDir.size() + 1);
  ASSERT_EQ(PlatformInit(), 0);
  LoadAll();
  Menu.PlayerCount = 1;
  Menu.P1Character = CharacterApil;
  StartStage(SceneArcade, 1);
  headless::ClearCallLog();
}

void PlayTest::StartStage(int scene, int stageId) {
  Scenes.CurrentScene = scene;
  Stage.StageId = stageId;
  Players.PlayerSlots[0].cameraX = 350.0f;
  Players.PlayerSlots[0].hp = Players.PlayerSlots[1].hp = 150.0f;
  Gameplay.LastBackEffectCameraX = 350.0f;
  MapCells.BossBattle = 0;
  Progression.StageCleared = 0;
  Progression.PlayerDown = 0;
  Gameplay.QuitToTitle = 0;
  Gameplay.StageLogoFading = 0;
  Gameplay.StageLogoHold = 0;
  Gameplay.BackgroundAlpha = 255;
  Gameplay.StageLogoAlpha = 1;
}

void PlayTest::HoldKey(platform::Key key, bool down) {
  headless::SetKeyDown(key, down);
  ProcessMessage();
}

