// A character's body against the map: floors, walls, ceilings, platforms, sinking through with
// Down, the air dodge, the map's edges, and the pit below the screen.
#include <cstring>
#include <string>
#include <vector>

#include "front/title_menu.h"
#include "play/map.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "players/map_collision.h"
#include "players/player.h"
#include "players/status.h"
#include "world/save.h"

namespace {

using platform::KEY_DOWN;

class CollisionTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    CameraX = 350.0f;
  }

  // A record at rest in the air, of `character`, with its sprite top at (x, y).
  static Player& Body(int character, float x, float y, float vy, int index = 0) {
    Player& record = Players.PlayerSlots[index];
    record.character = character;
    record.x = x;
    record.y = y;
    record.vx = 0.0f;
    record.vy = vy;
    record.inputDevice = INPUT_KEY;
    return record;
  }

  static void Collide(Player& record) {
    if (record.character == CharacterYome) {
      CollideYomeWithMap(record);
    } else {
      CollideApilWithMap(record);
    }
  }

  static void FillRow(int row, int32_t code) {
    for (int column = 0; column < kMapColumns; ++column) SetCellAt(row, column, code);
  }
};

// With CameraX 350 and x 350 the body spans world x 656..684: the left probes lie in column 20
// (656, floor probe 666) and the right ones in column 21 (684, floor probe 674).

TEST_F(CollisionTest, TheBodyBoxFollowsXYAndTheCamera) {
  Player& apil = Body(CharacterApil, 400.0f, 100.0f, 0.0f);
  CameraX = 380.0f;
  CollideApilWithMap(apil);
  EXPECT_FLOAT_EQ(apil.bodyBox.left, 326.0f);
  EXPECT_FLOAT_EQ(apil.bodyBox.right, 354.0f);
  EXPECT_FLOAT_EQ(apil.bodyBox.top, 125.0f);
  EXPECT_FLOAT_EQ(apil.bodyBox.bottom, 196.0f);

  Player& yome = Body(CharacterYome, 400.0f, 100.0f, 0.0f, 1);
  CollideYomeWithMap(yome);
  EXPECT_FLOAT_EQ(yome.bodyBox.left, 326.0f);
  EXPECT_FLOAT_EQ(yome.bodyBox.right, 354.0f);
  EXPECT_FLOAT_EQ(yome.bodyBox.top, 205.0f);
  EXPECT_FLOAT_EQ(yome.bodyBox.bottom, 296.0f);
}

TEST_F(CollisionTest, LandingOnSolidGroundSnapsTheSpriteToTheFloorRow) {
  struct Case {
    int character;
    int32_t code;
    float y;         // the sprite's top as the fall brought it
    float expected;  // after the snap
  };
  // The floor's top lies at y 320 (row 10).
  const Case cases[] = {
      {CharacterApil, CellSolid, 230.0f, 224.0f},      // bottom 326: stands on 320
      {CharacterApil, CellHardBlock, 224.0f, 224.0f},  // bottom exactly on the edge
      {CharacterApil, CellGroundStrip, 245.0f, 224.0f},  // 21 px in
      {CharacterApil, CellSoftBlock, 246.0f, 256.0f},    // 22 px in: one row lower
      {CharacterYome, CellGroundTile, 130.0f, 128.0f},   // bottom 326: stands 4 px into it
      {CharacterYome, CellStageBlock, 133.0f, 128.0f},   // 9 px in
      {CharacterYome, CellSolid, 134.0f, 160.0f},        // 10 px in: one row lower
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    FillRow(10, c.code);
    Player& record = Body(c.character, 350.0f, c.y, 3.5f);
    record.onGround = 0;
    record.airborne = 1;
    record.jumpsUsed = 2;
    record.airDodgeCount = 4;
    Collide(record);
    EXPECT_FLOAT_EQ(record.y, c.expected);
    EXPECT_FLOAT_EQ(record.vy, 0.0f);
    EXPECT_EQ(record.onGround, 1);
    EXPECT_EQ(record.airborne, 0);
    EXPECT_EQ(record.jumpsUsed, 0);
    EXPECT_EQ(record.airDodgeCount, 0);
  }
}

TEST_F(CollisionTest, JumpsAreCountedAgainOnlyOnTheFirstFrameOfALanding) {
  FillRow(10, CellSolid);
  Player& record = Body(CharacterApil, 350.0f, 224.0f, 0.0f);
  record.onGround = 1;
  record.jumpsUsed = 1;  // a jump taken this frame, before the collision
  CollideApilWithMap(record);
  EXPECT_EQ(record.jumpsUsed, 1);
  EXPECT_EQ(record.onGround, 1);
}

TEST_F(CollisionTest, OneFloorProbeOverASolidCellIsEnough) {
  struct Case {
    int column;
    bool lands;
  };
  // Floor probes at world 666 (column 20) and 674 (column 21); the body's sides at 656 and 684
  // lie in the same columns but the floor is not a wall at the wall probes' rows.
  const Case cases[] = {{20, true}, {21, true}, {19, false}, {22, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    SetCellAt(10, c.column, CellSolid);
    Player& record = Body(CharacterApil, 350.0f, 230.0f, 2.0f);
    record.onGround = 0;
    CollideApilWithMap(record);
    EXPECT_EQ(record.onGround, c.lands ? 1 : 0);
    EXPECT_EQ(record.airborne, c.lands ? 0 : 1);
    EXPECT_FLOAT_EQ(record.y, c.lands ? 224.0f : 230.0f);
  }
}

TEST_F(CollisionTest, RisingThroughAFloorRowDoesNotLand) {
  FillRow(10, CellSolid);
  Player& record = Body(CharacterApil, 350.0f, 230.0f, -4.0f);
  record.onGround = 1;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 230.0f);
  EXPECT_FLOAT_EQ(record.vy, -4.0f);
  EXPECT_EQ(record.airborne, 1);
  EXPECT_EQ(record.onGround, 0);
}

TEST_F(CollisionTest, AWallPushesTheBodyOutOnePixelPerFrameAndStopsItOnContact) {
  FillRow(10, CellSolid);
  // Apil standing at y 224 feels walls at y 264 (row 8), 288 and 295 (row 9).
  SetCellAt(9, 19, CellSolid);
  // x 332: the body's left side at world 638, in column 19.
  Player& record = Body(CharacterApil, 332.0f, 224.0f, 0.0f);
  record.vx = -3.0f;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.x, 333.0f);
  EXPECT_FLOAT_EQ(record.vx, 0.0f);
  EXPECT_EQ(record.blockedLeft, 1);
  EXPECT_EQ(record.blockedRight, 0);
  EXPECT_EQ(record.onGround, 1);

  // Still touching: pushed again, and a speed set since is kept.
  record.vx = -2.0f;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.x, 334.0f);
  EXPECT_FLOAT_EQ(record.vx, -2.0f);
  EXPECT_EQ(record.blockedLeft, 1);

  // Out of the column: both flags clear.
  record.vx = 0.0f;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.x, 334.0f);
  EXPECT_EQ(record.blockedLeft, 0);

  // The right side: x 370 puts the body's right side at world 704, column 22.
  SetCellAt(8, 22, CellHardBlock);
  record.x = 370.0f;
  record.vx = 4.5f;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.x, 369.0f);
  EXPECT_FLOAT_EQ(record.vx, 0.0f);
  EXPECT_EQ(record.blockedRight, 1);
  EXPECT_EQ(record.blockedLeft, 0);
}

TEST_F(CollisionTest, WallsOnBothSidesAreHandledOnTheLeftFirst) {
  // A shaft narrower than the body: walls in the columns of both of its sides, no floor.
  Player& record = Body(CharacterYome, 350.0f, 100.0f, 0.0f);
  // Yome at y 100 feels walls at y 210, 244, 274 and 291: rows 6, 7, 8 and 9.
  SetCellAt(6, 20, CellSolid);
  SetCellAt(9, 21, CellSolid);
  record.blockedRight = 1;
  record.vx = 2.0f;
  CollideYomeWithMap(record);
  EXPECT_FLOAT_EQ(record.x, 351.0f);
  EXPECT_EQ(record.blockedLeft, 1);
  EXPECT_EQ(record.blockedRight, 1);  // not looked at this frame
  EXPECT_FLOAT_EQ(record.vx, 0.0f);
}

TEST_F(CollisionTest, EachCharacterFeelsWallsAtItsOwnRows) {
  struct Case {
    int character;
    float y;
    int row;
    bool blocked;
  };
  // Apil at y 224: rows of y 264, 288, 295 are 8 and 9; the sprite rows 7 and 10 are not felt.
  // Yome at y 100: rows 6 (210), 7 (244), 8 (274), 9 (291); row 5 and 10 are not.
  const Case cases[] = {
      {CharacterApil, 224.0f, 7, false}, {CharacterApil, 224.0f, 8, true},
      {CharacterApil, 224.0f, 9, true},  {CharacterYome, 100.0f, 5, false},
      {CharacterYome, 100.0f, 6, true},  {CharacterYome, 100.0f, 7, true},
      {CharacterYome, 100.0f, 8, true},  {CharacterYome, 100.0f, 9, true},
      {CharacterYome, 100.0f, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character * 100 + c.row);
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    SetCellAt(c.row, 19, CellSolid);
    Player& record = Body(c.character, 332.0f, c.y, 0.0f);
    record.blockedLeft = 0;
    Collide(record);
    EXPECT_EQ(record.blockedLeft, c.blocked ? 1 : 0);
    EXPECT_FLOAT_EQ(record.x, c.blocked ? 333.0f : 332.0f);
  }
}

TEST_F(CollisionTest, YomeLandingDeepInTheFloorIsPushedOffItsLeftSide) {
  FillRow(10, CellSolid);
  // Bottom at 326: the lowest wall probe (321) reads the floor row at the body's left side.
  Player& record = Body(CharacterYome, 350.0f, 130.0f, 3.0f);
  record.vx = 1.0f;
  CollideYomeWithMap(record);
  EXPECT_FLOAT_EQ(record.x, 351.0f);
  EXPECT_FLOAT_EQ(record.vx, 0.0f);
  EXPECT_EQ(record.blockedLeft, 1);
  EXPECT_FLOAT_EQ(record.y, 128.0f);
}

TEST_F(CollisionTest, ACeilingStopsTheRiseAndPushesDown) {
  // Apil at y 190: the box top (215) lies in row 6, the wall probes (230, 254, 261) in rows 7
  // and 8, so the ceiling cell is not also felt as a wall.
  SetCellAt(6, 20, CellSolid);
  Player& record = Body(CharacterApil, 350.0f, 190.0f, -5.0f);
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.vy, 0.0f);
  EXPECT_FLOAT_EQ(record.y, 191.0f);
  EXPECT_EQ(record.blockedLeft, 0);
  // vy is now 0, so the floor is looked at: nothing underfoot.
  EXPECT_EQ(record.airborne, 1);
  EXPECT_EQ(record.onGround, 0);

  // Again the next frame while touching.
  record.vy = -1.0f;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 192.0f);
  EXPECT_FLOAT_EQ(record.vy, 0.0f);
}

TEST_F(CollisionTest, PlatformsCarryFromAboveAndLetBodiesRiseThrough) {
  struct Case {
    int character;
    int32_t code;
    int row;
    float y;
    float vy;
    bool lands;
    float expected;
  };
  const Case cases[] = {
      {CharacterApil, CellPlatform, 10, 230.0f, 2.0f, true, 224.0f},
      {CharacterApil, CellPlatformStrip, 10, 255.0f, 7.7f, true, 224.0f},  // bottom 351
      {CharacterApil, 20, 10, 230.0f, 0.0f, true, 224.0f},
      {CharacterApil, CellPlatform, 10, 230.0f, -3.0f, false, 230.0f},  // from below
      {CharacterApil, 21, 10, 230.0f, 2.0f, false, 230.0f},             // not a platform
      {CharacterApil, CellPlatformJoint, 10, 230.0f, 2.0f, false, 230.0f},
      // Near the top of the map (body bottom 128 or less) the snap uses 116.
      {CharacterApil, CellPlatform, 2, -26.0f, 1.0f, true, -32.0f},  // bottom 70: stands on 64
      {CharacterApil, CellPlatform, 3, 4.0f, 1.0f, true, 0.0f},      // bottom 100: stands on 96
      {CharacterYome, CellPlatform, 10, 130.0f, 2.0f, true, 128.0f},
      {CharacterYome, CellPlatform, 10, 149.0f, 2.0f, true, 128.0f},  // 25 px in
      {CharacterYome, CellPlatform, 10, 150.0f, 2.0f, true, 160.0f},  // 26 px in: snaps below
      {CharacterYome, CellPlatform, 5, -26.0f, 1.0f, true, -32.0f},   // bottom 170: k 216
      {CharacterYome, CellPlatform, 6, 0.0f, 1.0f, true, 0.0f},       // bottom 196: k 186
      // The limit itself still counts as near the top; the stored float bottom is compared.
      {CharacterApil, CellPlatform, 4, 32.0f, 1.0f, true, 0.0f},    // bottom 128: k 116
      {CharacterApil, CellPlatform, 4, 32.5f, 1.0f, true, 32.0f},   // bottom 128.5: k 96
      // Yome's two snaps give the same row for any bottom from 185 to 217, the limit 192
      // included; the nearest bottoms where they differ show which side of it each lies on.
      {CharacterYome, CellPlatform, 6, -4.0f, 1.0f, true, 0.0f},     // bottom 192: k 216
      {CharacterYome, CellPlatform, 6, -3.5f, 1.0f, true, 0.0f},     // bottom 192.5: k 186
      {CharacterYome, CellPlatform, 5, -12.0f, 1.0f, true, -32.0f},  // bottom 184: k 216
      {CharacterYome, CellPlatform, 6, 22.0f, 1.0f, true, 32.0f},    // bottom 218: k 186
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.character) + " row " + std::to_string(c.row) + " y " +
                 std::to_string(c.y));
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    FillRow(c.row, c.code);
    Player& record = Body(c.character, 350.0f, c.y, c.vy);
    record.onGround = 0;
    record.airborne = 1;
    record.jumpsUsed = 2;
    record.airDodgeCount = 3;
    Collide(record);
    EXPECT_FLOAT_EQ(record.y, c.expected);
    EXPECT_EQ(record.onGround, c.lands ? 1 : 0);
    EXPECT_EQ(record.airborne, c.lands ? 0 : 1);
    EXPECT_EQ(record.jumpsUsed, c.lands ? 0 : 2);
    EXPECT_EQ(record.airDodgeCount, c.lands ? 0 : 3);
    EXPECT_FLOAT_EQ(record.vy, c.lands ? 0.0f : c.vy);
  }
}

TEST_F(CollisionTest, OnePlatformProbeIsEnough) {
  // Platform probes at L + 5 and R - 5: world x + 311 and x + 329; a platform in column 20
  // (640..671) only.
  SetCellAt(10, 20, CellPlatform);
  const struct {
    float x;
    bool lands;
  } probes[] = {
      {350.0f, true},   // 661 (20), 679 (21)
      {360.0f, true},   // 671 (20), 689 (21)
      {361.0f, false},  // 672 (21), 690 (21)
      {311.0f, true},   // 622 (19), 640 (20)
      {310.0f, false},  // 621 (19), 639 (19)
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.x);
    Player& record = Body(CharacterApil, p.x, 230.0f, 1.0f);
    record.onGround = 0;
    CollideApilWithMap(record);
    EXPECT_EQ(record.onGround, p.lands ? 1 : 0);
  }
}

TEST_F(CollisionTest, HoldingDownSinksThroughAPlatformButNotThroughGround) {
  FillRow(10, CellPlatform);
  Player& record = Body(CharacterApil, 350.0f, 224.0f, 0.0f);
  record.onGround = 1;
  record.airborne = 0;
  HoldKey(KEY_DOWN, true);

  // Falling a little into the platform row with Down held: nothing is changed but the box.
  record.y = 230.0f;
  record.vy = 0.7f;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 230.0f);
  EXPECT_FLOAT_EQ(record.vy, 0.7f);
  EXPECT_EQ(record.onGround, 1);
  EXPECT_EQ(record.airborne, 0);
  EXPECT_FLOAT_EQ(record.bodyBox.bottom, 326.0f);

  // Out of the platform row: the body falls.
  record.y = 256.0f;
  CollideApilWithMap(record);
  EXPECT_EQ(record.onGround, 0);
  EXPECT_EQ(record.airborne, 1);

  // Released inside the row: it lands again.
  record.y = 230.0f;
  HoldKey(KEY_DOWN, false);
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 224.0f);
  EXPECT_EQ(record.onGround, 1);

  // On solid ground Down changes nothing.
  FillRow(10, CellSolid);
  HoldKey(KEY_DOWN, true);
  record.y = 230.0f;
  record.vy = 0.7f;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 224.0f);
  EXPECT_FLOAT_EQ(record.vy, 0.0f);
}

TEST_F(CollisionTest, DownIsReadFromTheRecordsOwnDeviceAndBinding) {
  FillRow(10, CellPlatform);
  HoldKey(KEY_DOWN, true);
  Player& record = Body(CharacterYome, 350.0f, 130.0f, 1.0f);
  record.inputDevice = INPUT_PAD1;  // no pad: the keyboard's Down is not this player's
  CollideYomeWithMap(record);
  EXPECT_EQ(record.onGround, 1);

  // Down rebound to another bit: the arrow no longer sinks.
  record.inputDevice = INPUT_KEY;
  SaveData.keyBindings.down = PAD_INPUT_UP;
  record.y = 130.0f;
  record.vy = 1.0f;
  CollideYomeWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 128.0f);

  SaveData.keyBindings.down = PAD_INPUT_DOWN;
  record.y = 130.0f;
  record.vy = 1.0f;
  record.onGround = 0;
  CollideYomeWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 130.0f);
  EXPECT_EQ(record.onGround, 0);
}

TEST_F(CollisionTest, AnAirDodgeFallsThroughPlatformsAndEndsOnSolidGround) {
  FillRow(10, CellPlatform);
  Player& record = Body(CharacterApil, 350.0f, 230.0f, 0.3f);
  record.airDodging = 1;
  record.airborne = 1;
  record.onGround = 0;
  record.airDodgeCount = 2;
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 230.0f);
  EXPECT_EQ(record.airDodging, 1);
  EXPECT_EQ(record.airborne, 1);
  EXPECT_EQ(record.airDodgeCount, 2);

  FillRow(10, CellSolid);
  CollideApilWithMap(record);
  EXPECT_FLOAT_EQ(record.y, 224.0f);
  EXPECT_EQ(record.airDodging, 0);
  EXPECT_EQ(record.onGround, 1);
  EXPECT_EQ(record.airDodgeCount, 0);

  // A dodge started on the ground (not airborne yet) is not ended by the ground under it.
  record.airDodging = 1;
  CollideApilWithMap(record);
  EXPECT_EQ(record.airDodging, 1);
  EXPECT_EQ(record.onGround, 1);
}

TEST_F(CollisionTest, ProbesOutsideTheMapReadAsPassable) {
  FillRow(10, CellSolid);
  // Floor probes at world x + 316 and x + 324 (x is the camera position that centres the body).
  const struct {
    float cameraX;
    float x;
    bool lands;
  } probes[] = {
      {32.0f, -330.0f, true},     // world -14 and -6: column 0, as the division truncates
      {32.0f, -370.0f, false},    // world -54 and -46: column -1
      {9568.0f, 9920.0f, true},   // world 10236 (column 319) and 10244 (320)
      {9568.0f, 9930.0f, false},  // world 10246 and 10254: beyond column 319
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.x);
    CameraX = p.cameraX;
    Player& record = Body(CharacterApil, p.x, 230.0f, 1.0f);
    record.onGround = 0;
    CollideApilWithMap(record);
    EXPECT_EQ(record.onGround, p.lands ? 1 : 0);
  }

  // Above the map: a box top at y -31 to -1 reads row 0, at -32 or less nothing.
  std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
  SetCellAt(0, 20, CellSolid);
  CameraX = 350.0f;
  Player& high = Body(CharacterApil, 350.0f, -26.0f, -2.0f);  // top -1
  CollideApilWithMap(high);
  EXPECT_FLOAT_EQ(high.vy, 0.0f);
  EXPECT_FLOAT_EQ(high.y, -25.0f);

  std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
  SetCellAt(0, 20, CellSolid);
  Player& higher = Body(CharacterApil, 350.0f, -57.0f, -2.0f);  // top -32; wall probe -17
  CollideApilWithMap(higher);
  EXPECT_FLOAT_EQ(higher.vy, -2.0f);
  EXPECT_FLOAT_EQ(higher.y, -57.0f);
  EXPECT_EQ(higher.blockedLeft, 1);  // the probe at top + 15 still reads row 0
}

TEST_F(CollisionTest, APositionFarBeyondTheMapReadsNoCell) {
  FillRow(10, CellSolid);
  const float positions[] = {3.0e9f, -3.0e9f, 1.0e30f};
  for (float x : positions) {
    SCOPED_TRACE(x);
    Player& record = Body(CharacterApil, x, 230.0f, 1.0f);
    record.onGround = 0;
    CollideApilWithMap(record);
    EXPECT_EQ(record.onGround, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Pits

TEST_F(CollisionTest, P1FallingPastY550DiesWithTheCharactersVoice) {
  struct Case {
    int character;
    const char* voice;
  };
  const Case cases[] = {{CharacterApil, "damage_03.wav"}, {CharacterYome, "yome_dead.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice);
    headless::ClearCallLog();
    Player& record = Body(c.character, 350.0f, 550.0f, 7.7f);
    record.hp = record.hpBar = 150.0f;
    ApplyPitRule(record, 0);
    EXPECT_FLOAT_EQ(record.hp, 150.0f);
    EXPECT_TRUE(Sounds().empty());

    record.y = 550.5f;
    ApplyPitRule(record, 0);
    EXPECT_FLOAT_EQ(record.hp, 10.0f);
    EXPECT_FLOAT_EQ(record.hpBar, 10.0f);
    EXPECT_FLOAT_EQ(record.y, 550.5f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{c.voice});
    const std::vector<PlayCall> plays = LoggedCalls({"PlaySoundMem"});
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].args[1], PLAYTYPE_BACK);
    EXPECT_EQ(plays[0].args[2], TRUE);
  }
}

TEST_F(CollisionTest, P1InAPitIsDeadByTheSameFramesStatusStep) {
  Player& record = Body(CharacterApil, 350.0f, 551.0f, 7.7f);
  ApplyPitRule(record, 0);
  CollideApilWithMap(record);
  UpdateApilStatus(record, 0);
  EXPECT_EQ(Progression.PlayerDown, 1);
  EXPECT_EQ(record.animRow, 9999);
  // The pit's voice and the death's voice both start in this frame.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"damage_03.wav", "damage_03.wav"}));
}

TEST_F(CollisionTest, P2FallingPastY550IsPutBackBesideP1) {
  Player& p1 = Players.PlayerSlots[0];
  p1.x = 800.0f;
  p1.y = 224.0f;

  Player& apil = Body(CharacterApil, 300.0f, 551.0f, 7.7f, 1);
  apil.hp = 42.0f;
  ApplyPitRule(apil, 1);
  EXPECT_FLOAT_EQ(apil.x, 810.0f);
  EXPECT_FLOAT_EQ(apil.y, 224.0f);
  EXPECT_FLOAT_EQ(apil.hp, 42.0f);

  // Yome: the last body box's bottom comes to P1's sprite top.
  Player& yome = Body(CharacterYome, 300.0f, 555.0f, 7.7f, 1);
  yome.bodyBox.bottom = 744.0f;  // computed when y was 548
  ApplyPitRule(yome, 1);
  EXPECT_FLOAT_EQ(yome.x, 800.0f);
  EXPECT_FLOAT_EQ(yome.y, 224.0f - (744.0f - 555.0f));
  EXPECT_FLOAT_EQ(yome.hp, 42.0f);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Progression.PlayerDown, 0);
}

}  // namespace
