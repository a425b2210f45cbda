// Yome in the real gameplay frame: alone and beside Apil in a two-player game (either way
// round), the camera between them, the pull of a player left 700 px behind, P2's pit, and the
// buffered attack that comes out after a hit-stun.
#include <string>
#include <vector>

#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/progression.h"
#include "play_fixture.h"
#include "players/player.h"
#include "world/save.h"

namespace {

class YomePlayTest : public PlayTest {
 protected:
  // A two-player (or one-player) ARCADE stage 1 with P1 playing `p1`, on a flat floor whose top
  // is at y 384 (below both start positions); the keyboard drives the player `driven` and the other reads no
  // device.
  void StartGame(int32_t p1, int playerCount, int driven) {
    Menu.P1Character = p1;
    Menu.PlayerCount = playerCount;
    StartStage(SceneArcade, 1);
    for (int column = 0; column < 320; ++column) {
      for (int row = 0; row < 24; ++row) SetCellAt(row, column, row >= 12 ? CellSolid : CellEmpty);
    }
    SaveData.keyBindings = kDefaultKeyBindings;
    for (int i = 0; i < kPlayerSlotCount; ++i)
      Players.PlayerSlots[i].inputDevice = i == driven ? INPUT_KEY : 0;
    headless::ReleaseAllKeys();
    ProcessMessage();
    // Both land on the floor.
    for (int frame = 0; frame < 40; ++frame) RunGameplay();
    headless::ClearCallLog();
  }
  static Player& P1() { return Players.PlayerSlots[0]; }
  static Player& P2() { return Players.PlayerSlots[1]; }
  // Apil's body bottom on the floor's top edge, Yome's 4 px into it.
  static float StandingY(int32_t character) { return character == CharacterYome ? 192.0f : 288.0f; }
  static int32_t Other(int32_t character) {
    return character == CharacterYome ? CharacterApil : CharacterYome;
  }
};

TEST_F(YomePlayTest, TwoPlayersStandTheirOwnWayAndTheCameraFollowsTheirMidpoint) {
  for (const int32_t p1 : {CharacterApil, CharacterYome}) {
    SCOPED_TRACE(p1 == CharacterApil ? "P1 Apil, P2 Yome" : "P1 Yome, P2 Apil");
    StartGame(p1, 2, 1);
    EXPECT_EQ(P1().character, p1);
    EXPECT_EQ(P2().character, Other(p1));
    EXPECT_FLOAT_EQ(P1().y, StandingY(p1));
    EXPECT_FLOAT_EQ(P2().y, StandingY(Other(p1)));
    EXPECT_EQ(P2().onGround, 1);

    // P2 walks right; the camera takes the midpoint of the positions the frame started with.
    HoldKey(platform::KEY_RIGHT, true);
    float lastMove = 0.0f;
    for (int frame = 0; frame < 20; ++frame) {
      const float x1 = P1().x;
      const float x2 = P2().x;
      RunGameplay();
      EXPECT_FLOAT_EQ(CameraX, (x1 + x2) * 0.5f) << "frame " << frame;
      EXPECT_FLOAT_EQ(P1().halfDistance, (x1 - x2) * 0.5f) << "frame " << frame;
      lastMove = P2().x - x2;
    }
    EXPECT_FLOAT_EQ(P1().x, 350.0f);  // P1 reads no device
    EXPECT_NEAR(lastMove, Other(p1) == CharacterYome ? 4.0f : 4.5f, 1e-4);
    HoldKey(platform::KEY_RIGHT, false);
  }
}

TEST_F(YomePlayTest, AP2LeftSevenHundredPixelsBehindIsPulledOntoP1sHead) {
  for (const int32_t p1 : {CharacterApil, CharacterYome}) {
    SCOPED_TRACE(p1 == CharacterApil ? "P1 Apil, P2 Yome" : "P1 Yome, P2 Apil");
    StartGame(p1, 2, 0);
    P1().x = P2().x + 700.0f;
    const float p1x = P1().x;
    const float p1y = P1().y;
    const float height = P2().bodyBox.bottom - P2().y;  // the sprite top to the body's bottom
    RunGameplay();
    EXPECT_FLOAT_EQ(CameraX, p1x);
    EXPECT_FLOAT_EQ(P2().x, p1x);
    // Pulled to y = P1.y - height, then one frame of gravity.
    EXPECT_NEAR(P2().y, p1y - height + 0.7f, 1e-4);
    EXPECT_EQ(P2().airborne, 1);

    // A distance of 699 px pulls nothing.
    StartGame(p1, 2, 0);
    P1().x = P2().x + 699.0f;
    const float p2x = P2().x;
    RunGameplay();
    EXPECT_FLOAT_EQ(P2().x, p2x);
  }
}

TEST_F(YomePlayTest, P2FallingIntoAPitIsPutBackBesideP1AndLosesNothing) {
  for (const int32_t p1 : {CharacterApil, CharacterYome}) {
    SCOPED_TRACE(p1 == CharacterApil ? "P1 Apil, P2 Yome" : "P1 Yome, P2 Apil");
    StartGame(p1, 2, 0);
    // A pit under P2 (world x 606..634 at x 300): columns 17 to 20.
    for (int column = 17; column <= 20; ++column) {
      for (int row = 0; row < 24; ++row) SetCellAt(row, column, CellEmpty);
    }
    Player& p2 = P2();
    p2.y = 545.0f;
    p2.vy = 7.0f;
    p2.airborne = 1;
    p2.onGround = 0;
    // The body box as the last collision of the fall left it.
    const float base = p2.x - CameraX;
    const bool yome = p2.character == CharacterYome;
    p2.bodyBox =
        Box{base + 306.0f, base + 334.0f, p2.y + (yome ? 105.0f : 25.0f), p2.y + (yome ? 196.0f : 96.0f)};
    const float bottom = p2.bodyBox.bottom;
    const float p1x = P1().x;
    const float p1y = P1().y;
    RunGameplay();
    EXPECT_FLOAT_EQ(p2.hp, 150.0f);
    EXPECT_EQ(Progression.PlayerDown, 0);
    if (p2.character == CharacterYome) {
      EXPECT_FLOAT_EQ(p2.x, p1x);
      EXPECT_FLOAT_EQ(p2.y, p1y - (bottom - 552.0f));
    } else {
      EXPECT_FLOAT_EQ(p2.x, p1x + 10.0f);
      EXPECT_FLOAT_EQ(p2.y, p1y);
    }
    EXPECT_TRUE(LoggedCalls({"PlaySoundMem"}).empty());
  }
}

TEST_F(YomePlayTest, AnAttackPressedDuringHitStunComesOutWhenTheMoveSetRunsAgain) {
  // Yome buffers for either player.
  for (const int index : {0, 1}) {
    SCOPED_TRACE(index == 0 ? "P1 Yome" : "P2 Yome");
    StartGame(index == 0 ? CharacterYome : CharacterApil, 2, index);
    Player& yome = Players.PlayerSlots[index];
    ASSERT_EQ(yome.character, CharacterYome);
    yome.hitStun = 5.0f;
    HoldKey(platform::KEY_X, true);
    RunGameplay();  // stunned: the status step buffers the attack and takes 2 off
    EXPECT_EQ(yome.attack1, 0);
    EXPECT_EQ(yome.bufferedAction, 2);
    EXPECT_FLOAT_EQ(yome.hitStun, 3.0f);
    HoldKey(platform::KEY_X, false);
    RunGameplay();  // 3 -> 1
    RunGameplay();  // 1 -> -1
    EXPECT_EQ(yome.attack1, 0);
    RunGameplay();  // the move set runs: the buffered step starts
    EXPECT_EQ(yome.attack1, 1);
    EXPECT_EQ(yome.animRow, 4);
    EXPECT_EQ(yome.bufferedAction, 0);
  }
}

TEST_F(YomePlayTest, TheStatusStepDrawsTheComboStepRowAndTheSuperShowsYomesCutIn) {
  StartGame(CharacterYome, 1, 0);
  Player& p = P1();
  p.sp = 150.0f;
  p.spBar = 150.0f;
  HoldKey(platform::KEY_X, true);
  HoldKey(platform::KEY_Z, true);
  RunGameplay();
  // The sprite of the combo step (row 4 of 200 px cells) and the cut-in band from the same frame.
  bool stepDrawn = false;
  bool cutIn = false;
  for (const PlayCall& call : LoggedCalls({"DrawRectGraph"})) {
    if (call.what == "yome.png" && call.args.size() > 3 && call.args[3] == 4 * 200) stepDrawn = true;
    if (call.what == "Yome_Cut.png") cutIn = true;
  }
  EXPECT_TRUE(stepDrawn);
  EXPECT_TRUE(cutIn);
  EXPECT_EQ(p.cutInTimer, 49);  // the status step lowered it after the super set it
}

}  // namespace
