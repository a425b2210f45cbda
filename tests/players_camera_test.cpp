// The horizontal camera: following P1 or the midpoint of two live players, pulling a player left
// behind, the limits of each kind of stage, and standing still during a boss battle.
#include <cstdint>
#include <vector>

#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "play_fixture.h"
#include "players/camera.h"
#include "players/player.h"

namespace {

class CameraTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Both records start alive at hp 150 with sprite top 224 and the same body box, so each test
    // sets only what it varies; the dead-player test lowers P2 to 10.
    for (Player& record : Players.PlayerSlots) {
      record.hp = 150.0f;
      record.y = 224.0f;
      record.bodyBox = Box{306.0f, 334.0f, 249.0f, 320.0f};
    }
  }
  static Player& P1() { return Players.PlayerSlots[0]; }
  static Player& P2() { return Players.PlayerSlots[1]; }
};

TEST_F(CameraTest, OnePlayerIsFollowedAndTheOtherRecordLeftAlone) {
  Menu.PlayerCount = 1;
  P1().x = 1000.0f;
  P2().x = 100.0f;
  P1().halfDistance = 7.0f;
  // With one player only P1 counts: the camera takes P1.x, and P2 and P1's halfDistance (a stale
  // 7) are not touched.
  UpdateCamera(P1());
  EXPECT_FLOAT_EQ(CameraX, 1000.0f);
  EXPECT_FLOAT_EQ(P2().x, 100.0f);
  EXPECT_FLOAT_EQ(P2().y, 224.0f);
  EXPECT_FLOAT_EQ(P1().halfDistance, 7.0f);
}

TEST_F(CameraTest, TwoLivePlayersAreFollowedAtTheirMidpoint) {
  Menu.PlayerCount = 2;
  P1().x = 1000.0f;
  P2().x = 700.0f;
  // Midpoint (1000 + 700) / 2 = 850, and halfDistance (1000 - 700) / 2 = 150 is signed, so with P2
  // ahead at 1400 it becomes -200 and the camera 1200.
  UpdateCamera(P1());
  EXPECT_FLOAT_EQ(P1().halfDistance, 150.0f);
  EXPECT_FLOAT_EQ(CameraX, 850.0f);
  EXPECT_FLOAT_EQ(P2().x, 700.0f);

  P2().x = 1400.0f;
  UpdateCamera(P1());
  EXPECT_FLOAT_EQ(P1().halfDistance, -200.0f);
  EXPECT_FLOAT_EQ(CameraX, 1200.0f);
}

TEST_F(CameraTest, ADeadP2IsNoLongerFollowed) {
  Menu.PlayerCount = 2;
  P1().x = 1000.0f;
  P2().x = 100.0f;
  P2().hp = 10.0f;
  P1().halfDistance = 5.0f;
  // P2 at hp 10 counts as down: the camera follows P1 alone, P2 is not pulled, and halfDistance
  // keeps its old 5.
  UpdateCamera(P1());
  EXPECT_FLOAT_EQ(CameraX, 1000.0f);
  EXPECT_FLOAT_EQ(P2().x, 100.0f);  // not pulled either
  EXPECT_FLOAT_EQ(P1().halfDistance, 5.0f);
}

TEST_F(CameraTest, APlayer700PxBehindIsPulledOntoP1sHead) {
  struct Case {
    float p2x;
    bool pulled;
  };
  // Each side's limit is exactly 700 px from P1 at 1000: 300 and 1700 are pulled, 301 and 1699 are
  // not, and -5000 shows there is no far bound.
  const Case cases[] = {{300.0f, true}, {301.0f, false}, {1700.0f, true}, {1699.0f, false},
                        {-5000.0f, true}};
  Menu.PlayerCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p2x);
    P1().x = 1000.0f;
    P1().y = 200.0f;
    P2().x = c.p2x;
    P2().y = 230.0f;
    // The pull keeps the box's offset below the sprite top: y = 200 - (325 - 230) = 105, so P2's
    // box bottom comes to P1's sprite top.
    P2().bodyBox.bottom = 325.0f;  // as last computed: 95 below the sprite top
    UpdateCamera(P1());
    if (c.pulled) {
      EXPECT_FLOAT_EQ(P2().x, 1000.0f);
      EXPECT_FLOAT_EQ(P2().y, 200.0f - 95.0f);
      // Once pulled, both stand at 1000, so the midpoint is 1000.
      EXPECT_FLOAT_EQ(CameraX, 1000.0f);
    } else {
      EXPECT_FLOAT_EQ(P2().x, c.p2x);
      EXPECT_FLOAT_EQ(P2().y, 230.0f);
      EXPECT_FLOAT_EQ(CameraX, (1000.0f + c.p2x) * 0.5f);
    }
  }
}

TEST_F(CameraTest, TheViewIsHeldWithinEachKindOfStage) {
  struct Case {
    int scene;
    int32_t stageId;
    float x;
    float expected;
  };
  // Every case keeps the left limit at 32. Arcade stages 1 and 3 stop at 9568, since 9568 + 640 +
  // 32 = 10240 is the map's right edge. Stage 6, survival 99 and dark 108 and 120 stop at 288.
  // Dark 100 and 119 pass 9568 here.
  const Case cases[] = {
      {SceneArcade, 1, 10.0f, 32.0f},       {SceneArcade, 1, 32.0f, 32.0f},
      {SceneArcade, 1, 33.0f, 33.0f},       {SceneArcade, 1, -900.0f, 32.0f},
      {SceneArcade, 1, 9567.0f, 9567.0f},   {SceneArcade, 1, 9568.0f, 9568.0f},
      {SceneArcade, 3, 12000.0f, 9568.0f},  {SceneArcade, 6, 287.5f, 287.5f},
      {SceneArcade, 6, 400.0f, 288.0f},     {SceneSurvival, 99, 288.0f, 288.0f},
      {SceneSurvival, 99, 5000.0f, 288.0f}, {SceneSurvival, 99, 0.0f, 32.0f},
      {SceneDarkMode, 108, 400.0f, 288.0f}, {SceneDarkMode, 120, 9000.0f, 288.0f},
      {SceneDarkMode, 100, 9568.0f, 9568.0f}, {SceneDarkMode, 119, 12000.0f, 12000.0f},
      {SceneDarkMode, 105, 0.0f, 32.0f},
      // The view's right edge counts the column beyond it: 640 + 32 past the camera.
      {SceneArcade, 1, 9567.5f, 9567.5f},   {SceneArcade, 1, 9568.5f, 9568.0f},
      {SceneArcade, 1, 9568.99f, 9568.0f},  {SceneDarkMode, 100, 9568.5f, 9568.5f},
      {SceneArcade, 6, 288.5f, 288.0f},     {SceneArcade, 6, 288.99f, 288.0f},
      {SceneSurvival, 99, 287.5f, 287.5f},  {SceneSurvival, 99, 288.5f, 288.0f},
      {SceneDarkMode, 108, 287.5f, 287.5f}, {SceneDarkMode, 108, 288.5f, 288.0f},
      {SceneDarkMode, 120, 288.5f, 288.0f},
  };
  // With one player the camera would equal P1.x before the limits apply.
  Menu.PlayerCount = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stageId) + " x " + std::to_string(c.x));
    Scenes.CurrentScene = c.scene;
    Stage.StageId = c.stageId;
    P1().x = c.x;
    UpdateCamera(P1());
    EXPECT_FLOAT_EQ(CameraX, c.expected);
  }
}

TEST_F(CameraTest, TheCameraStandsStillDuringABossBattle) {
  // Open ground under the spot the test puts P1 on, whatever terrain the shipped stage has there:
  // a player set down inside the ground is pushed sideways, after the camera has looked.
  std::vector<int32_t> cells(kMapRows * kMapColumns, CellEmpty);
  // A floor row of stage blocks gives P1 open ground wherever it is placed.
  for (int column = 0; column < kMapColumns; ++column) cells[13 * kMapColumns + column] = CellStageBlock;
  const StageTable flat{1, kMapColumns, cells.data()};
  StartStage(SceneArcade, 1, &flat);
  Menu.PlayerCount = 1;
  // P1 at 2000 lies far from the camera's 350, so any move the camera makes would show.
  CameraX = 350.0f;
  P1().x = 2000.0f;
  MapCells.BossBattle = 1;
  // Three full frames with a boss battle running leave the camera where it was.
  for (int frame = 0; frame < 3; ++frame) RunGameplay();
  EXPECT_FLOAT_EQ(CameraX, 350.0f);

  MapCells.BossBattle = 0;
  // One frame after the battle ends, the camera jumps straight to P1 with no easing.
  RunGameplay();
  EXPECT_FLOAT_EQ(CameraX, P1().x);
  EXPECT_GT(CameraX, 1900.0f);
}

}  // namespace
