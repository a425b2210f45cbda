#include "players/camera.h"

#include "play/stage.h"
#include "world/menu.h"
#include "world/scenes.h"

namespace {

constexpr float kPullDistance = 350.0f;
constexpr float kLeftLimit = 32.0f;
constexpr float kArcadeRightLimit = 9568.0f;  // the view ends before column 319
constexpr float kArenaRightLimit = 288.0f;    // the view covers columns 1 to 28
constexpr float kArcadeMapEnd = 10240.0f;
constexpr float kArenaEnd = 960.0f;

bool IsArenaStage(int32_t id) {
  return id == StageArcadeFinal || id == 108 || id == StageDarkFullFinal;
}

}  // namespace

void UpdateCamera(Player& p1) {
  Player& p2 = Players.PlayerSlots[1];
  float& cameraX = p1.cameraX;
  if (Menu.PlayerCount == 2 && IsAlive(p2)) {
    p1.halfDistance = (p1.x - p2.x) * 0.5f;
    if (p1.halfDistance >= kPullDistance || p1.halfDistance <= -kPullDistance) {
      // A player left behind is brought to P1, its feet on P1's head.
      p2.x = p1.x;
      p2.y = p1.y - (p2.bodyBox.bottom - p2.y);
    }
    cameraX = (p1.x + p2.x) * 0.5f;
  } else {
    cameraX = p1.x;
  }

  // The view's right edge with the column beyond it.
  const float w = cameraX + 640.0f + 32.0f;
  const int32_t scene = Scenes.CurrentScene;
  if (cameraX <= kLeftLimit) {
    cameraX = kLeftLimit;
  } else if (scene == SceneArcade && w >= kArcadeMapEnd) {
    cameraX = kArcadeRightLimit;
  } else if (scene == SceneSurvival && w >= kArenaEnd) {
    cameraX = kArenaRightLimit;
  } else if (IsArenaStage(Stage.StageId) && w >= kArenaEnd) {
    // DARK MODE's 320-column stages have no right limit: beyond the map the cells read empty.
    cameraX = kArenaRightLimit;
  }
}
