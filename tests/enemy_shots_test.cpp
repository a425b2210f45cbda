// The enemies' shots: firing by owner, flight and animation, body hits and parries on the
// players, the rules that shield both players, and drawing.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actors/enemy.h"
#include "app/assets.h"
#include "common/geometry.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"

namespace {

using Draws = std::vector<std::pair<int, int>>;

constexpr Box kFarAway{-5000.0f, -4972.0f, -5000.0f, -4900.0f};
// A body and an attack box that a shot at (100, 200) meets: its points 122 and 222 lie inside.
constexpr Box kTarget{100.0f, 140.0f, 200.0f, 300.0f};

class EnemyShotsTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    for (Player& p : Players.PlayerSlots) {
      p.hp = 150.0f;
      p.sp = 20.0f;
      p.bodyBox = kFarAway;
      p.attackBox = NoAttackBox;
    }
    // The motion step names the character; these tests run without it.
    Players.PlayerSlots[0].character = CharacterApil;
    Players.PlayerSlots[1].character = CharacterYome;
    CameraX = 0.0f;
  }

  // A live shot placed by hand, standing still unless given a speed.
  static EnemyShot& Place(int index, float x, float y, float vy = 0.0f) {
    EnemyShot& shot = Shots.EnemyShots[index];
    shot = EnemyShot{1, x, y, 0.0f, vy, 0.0f, 500, 0, 128, 0.0f, CameraX};
    return shot;
  }

  static int LiveShots() {
    int live = 0;
    for (const EnemyShot& s : Shots.EnemyShots) live += s.active != 0 ? 1 : 0;
    return live;
  }

  // The draws of a parry's sparks from a player index: each spark's speeds and gravity, then the
  // fresh count draw, always `more` so that 5 + more sparks fly in all.
  static Draws SparkDraws(int more) {
    Draws draws;
    for (int i = 0; i < 5 + more; ++i) {
      draws.push_back({300, 100 + i});
      draws.push_back({300, 50});
      draws.push_back({10, 3});
      draws.push_back({10, more});
    }
    return draws;
  }

  static void ExpectScriptUsedUp() {
    EXPECT_TRUE(headless::RandMismatches().empty()) << headless::RandMismatches().front();
    EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  }
};

// ---------------------------------------------------------------------------------------------
// Firing

TEST_F(EnemyShotsTest, EachOwnerFiresItsOwnShot) {
  struct Case {
    const char* name;
    int32_t owner;
    int32_t facing;  // of the owner's record
    int32_t stageId;
    Draws draws;
    float vx, vy, gravity;
    int32_t life, cellY;
  };
  const Case cases[] = {
      {"aimed, facing right", 12, 0, 1, {{10, 3}, {10, 7}}, 4.0f, -3.8f, 0.12f, 500, 128},
      {"aimed, facing left", 12, 1, 1, {{10, 0}, {10, 0}}, -4.0f, -3.5f, 0.05f, 500, 128},
      {"aimed, highest lob", 58, 1, 1, {{10, 10}, {10, 10}}, -4.0f, -4.5f, 0.15f, 500, 128},
      {"aimed on the last stage", 58, 0, 120, {{10, 5}, {10, 1}}, 4.0f, -4.0f, 0.06f, 500, 128},
      // Owner 69 sprays whatever record 69 holds, and whichever way it faces.
      {"spray", 69, 0, 6, {{6, 2}, {6, 5}, {10, 4}}, -4.0f, -1.0f, 0.09f, 50, 320},
      {"spray, both ends", 69, 1, 6, {{6, 0}, {6, 6}, {10, 10}}, -6.0f, 0.0f, 0.15f, 50, 320},
      // On the last stage the plain spray is drawn first, then replaced.
      {"last-stage spray", 69, 1, 120, {{6, 2}, {6, 5}, {10, 4}, {12, 11}, {6, 0}, {100, 37}}, 5.0f, -6.0f,
       0.042f, 500, 320},
      {"last-stage spray, other end", 69, 1, 120, {{6, 6}, {6, 6}, {10, 10}, {12, 0}, {6, 6}, {100, 100}},
       -6.0f, 0.0f, 0.105f, 500, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShotState();
    Stage.StageId = c.stageId;
    Enemies.EnemySlots[c.owner].kind = EnemyKind58;
    Enemies.EnemySlots[c.owner].facing = c.facing;
    CameraX = 412.5f;
    headless::ScriptRand(c.draws);
    SpawnEnemyShot(c.owner, 300, 150);
    ExpectScriptUsedUp();

    const EnemyShot& shot = Shots.EnemyShots[0];
    EXPECT_EQ(shot.active, 1);
    EXPECT_EQ(shot.x, 300.0f);
    EXPECT_EQ(shot.y, 118.0f);
    EXPECT_EQ(shot.vx, c.vx);
    EXPECT_FLOAT_EQ(shot.vy, c.vy);
    EXPECT_FLOAT_EQ(shot.gravity, c.gravity);
    EXPECT_EQ(shot.life, c.life);
    EXPECT_EQ(shot.cellX, 0);
    EXPECT_EQ(shot.cellY, c.cellY);
    EXPECT_EQ(shot.animTime, 0.0f);
    EXPECT_EQ(shot.spawnCameraX, 412.5f);
    EXPECT_EQ(LiveShots(), 1);
  }
}

TEST_F(EnemyShotsTest, AnOwnerWithNoFacingToAimByFiresStraightUp) {
  // Owners outside the enemy table are never read from it; a facing other than 0 or 1 aims
  // nowhere.
  Enemies.EnemySlots[7].facing = 2;
  for (int32_t owner : {-1, 400, 100000, 7}) {
    SCOPED_TRACE(owner);
    ResetShotState();
    headless::ScriptRand({{10, 0}, {10, 0}});
    SpawnEnemyShot(owner, 10, 20);
    ExpectScriptUsedUp();
    EXPECT_EQ(Shots.EnemyShots[0].active, 1);
    EXPECT_EQ(Shots.EnemyShots[0].vx, 0.0f);
    EXPECT_EQ(Shots.EnemyShots[0].cellY, 128);
  }
}

TEST_F(EnemyShotsTest, AFullPoolDropsTheNewShotAndAFreedRecordIsTakenAgain) {
  for (EnemyShot& s : Shots.EnemyShots) s.active = 1;
  headless::ScriptRand({{6, 1}});
  SpawnEnemyShot(69, 1, 2);
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);  // nothing was drawn
  for (const EnemyShot& s : Shots.EnemyShots) ASSERT_EQ(s.x, 0.0f);

  Shots.EnemyShots[123].active = 0;
  Shots.EnemyShots[200].active = 0;
  headless::ScriptRand({{6, 1}, {6, 1}, {10, 1}});
  SpawnEnemyShot(69, 1, 2);
  ExpectScriptUsedUp();
  EXPECT_EQ(Shots.EnemyShots[123].active, 1);
  EXPECT_EQ(Shots.EnemyShots[123].x, 1.0f);
  EXPECT_EQ(Shots.EnemyShots[200].active, 0);
}

TEST_F(EnemyShotsTest, SpawnedNearTheBottomOfTheIntRangeTheHeightStaysInRange) {
  headless::ScriptRand({{10, 0}, {10, 0}});
  SpawnEnemyShot(3, 0, INT32_MIN);
  EXPECT_EQ(Shots.EnemyShots[0].y, static_cast<float>(int64_t{INT32_MIN} - 32));
}

// ---------------------------------------------------------------------------------------------
// Flight

TEST_F(EnemyShotsTest, AShotMovesThenFallsByItsGravity) {
  Enemies.EnemySlots[4].facing = 0;
  headless::ScriptRand({{10, 5}, {10, 3}});
  SpawnEnemyShot(4, 50, 100);
  const EnemyShot& shot = Shots.EnemyShots[0];
  float x = 50.0f, y = 68.0f, vy = shot.vy;
  const float gravity = shot.gravity;
  for (int step = 1; step <= 60; ++step) {
    UpdateEnemyShots();
    x += 4.0f;
    y += vy;
    vy += gravity;
    ASSERT_EQ(shot.x, x) << step;
    ASSERT_EQ(shot.y, y) << step;
    ASSERT_EQ(shot.vy, vy) << step;
    ASSERT_EQ(shot.life, 500 - step) << step;
  }
  EXPECT_GT(shot.vy, 0.0f);  // it rose and falls back
}

TEST_F(EnemyShotsTest, ShotsLiveOutTheirLifeWhereverTheyFly) {
  struct Case {
    int32_t owner;
    Draws draws;
    int updates;
  };
  // Far off the screen in both directions, through the map: only the life ends them.
  for (const Case& c : {Case{5, {{10, 0}, {10, 10}}, 501}, Case{69, {{6, 0}, {6, 0}, {10, 10}}, 51}}) {
    SCOPED_TRACE(c.owner);
    ResetShotState();
    Stage.StageId = 1;
    headless::ScriptRand(c.draws);
    SpawnEnemyShot(c.owner, -3000, 2000);
    const EnemyShot& shot = Shots.EnemyShots[0];
    int updates = 0;
    while (shot.active != 0 && updates < 1000) {
      UpdateEnemyShots();
      ++updates;
    }
    EXPECT_EQ(updates, c.updates);
    EXPECT_EQ(shot.life, -1);
  }
}

TEST_F(EnemyShotsTest, ThePictureCyclesThroughEightColumnsForEveryRecord) {
  // The clock steps by 0.6 as a float: columns 0,1,1,2,3,3,4,4,5,5,6,7,7 then back to 0.
  const int columns[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 7, 0};
  Place(0, 1000.0f, 1000.0f);
  const EnemyShot& live = Shots.EnemyShots[0];
  const EnemyShot& free = Shots.EnemyShots[1];
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 14; ++i) {
      UpdateEnemyShots();
      ASSERT_EQ(live.cellX, columns[i] * 64) << i;
      ASSERT_EQ(free.cellX, columns[i] * 64) << i;
    }
  }
  EXPECT_EQ(free.active, 0);
}

TEST_F(EnemyShotsTest, PausedShotsHoldStillButAreDrawn) {
  EnemyShot& shot = Place(0, 40.0f, 50.0f, -2.0f);
  shot.vx = 3.0f;
  shot.animTime = 2.5f;
  const EnemyShot before = shot;
  Gameplay.Paused = 1;
  for (int i = 0; i < 600; ++i) UpdateEnemyShots();
  EXPECT_EQ(shot.active, 1);
  EXPECT_EQ(shot.x, before.x);
  EXPECT_EQ(shot.y, before.y);
  EXPECT_EQ(shot.life, before.life);
  EXPECT_EQ(shot.animTime, before.animTime);
  DrawEnemyShots();
  EXPECT_EQ(LoggedCalls({"DrawRectGraph"}).size(), 1u);

  Gameplay.Paused = 0;
  UpdateEnemyShots();
  EXPECT_EQ(shot.x, 43.0f);
  EXPECT_EQ(shot.life, before.life - 1);
}

// ---------------------------------------------------------------------------------------------
// Hits

TEST_F(EnemyShotsTest, ABodyHitDamagesKnocksDownAndEndsTheShot) {
  struct Case {
    int32_t character;
    int voiceDraw;
    float shotVy;  // after the step: rising below 0
    const char* voice;
    float knockVx;
  };
  const Case cases[] = {
      {CharacterApil, 0, -1.0f, "damage_01.wav", 6.0f},
      {CharacterApil, 1, 0.0f, "damage_02.wav", -6.0f},
      {CharacterYome, 0, 2.0f, "yome_damage1.wav", -6.0f},
      {CharacterYome, 1, -0.5f, "yome_damage2.wav", 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice);
    ResetShotState();
    headless::ClearCallLog();
    Player& p = Players.PlayerSlots[0];
    p.character = c.character;
    p.hp = 150.0f;
    p.vx = -1.0f;
    p.vy = 3.0f;
    p.knockDownTimer = 0.0f;
    p.overheadBarTimer = 0;
    p.blinkTimer = 0;
    p.bodyBox = kTarget;
    Place(0, 100.0f, 200.0f - c.shotVy, c.shotVy);  // the step moves it onto (100, 200)
    headless::ScriptRand({{1, c.voiceDraw}});
    UpdateEnemyShots();
    ExpectScriptUsedUp();

    EXPECT_EQ(Shots.EnemyShots[0].active, 0);
    EXPECT_EQ(p.hp, 140.0f);
    EXPECT_EQ(p.overheadBarTimer, 100);
    EXPECT_EQ(p.blinkTimer, 100);
    EXPECT_EQ(p.vy, -5.0f);
    EXPECT_EQ(p.vx, c.knockVx);
    EXPECT_EQ(p.knockDownTimer, 100.0f);
    EXPECT_EQ(p.sp, 20.0f);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", c.voice}));
    EXPECT_EQ(LiveParticles(), 0);
  }
}

TEST_F(EnemyShotsTest, TheDamageIsTenWhateverTheMode) {
  Players.PlayerSlots[0].attackPowerA = 999;
  Players.PlayerSlots[0].bodyBox = kTarget;
  Place(0, 100.0f, 200.0f);
  UpdateEnemyShots();
  EXPECT_EQ(Players.PlayerSlots[0].hp, 140.0f);
}

TEST_F(EnemyShotsTest, TheShotsPointsMustLieStrictlyInsideTheBody) {
  struct Case {
    float x, y;  // the shot's corner; its points are +22 and +60
    bool hits;
  };
  // Body 100..140 across, 200..300 down.
  const Case cases[] = {
      {100.0f, 200.0f, true},    // 122, 222
      {78.0f, 200.0f, true},     // 100 lies on the left edge, but 138 inside
      {118.0f, 200.0f, false},   // 140 on the right edge, 178 outside
      {117.0f, 200.0f, true},    // 139
      {41.0f, 200.0f, true},     // only the far point, 101, inside
      {40.0f, 200.0f, false},    // 100 on the edge, 62 outside
      {100.0f, 278.0f, false},   // 300 on the bottom edge, 338 outside
      {100.0f, 141.0f, true},    // only the far point, 201, inside
      {100.0f, 140.0f, false},   // 200 on the top edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    ResetShotState();
    Player& p = Players.PlayerSlots[0];
    p.hp = 150.0f;
    p.bodyBox = kTarget;
    Place(0, c.x, c.y);
    UpdateEnemyShots();
    EXPECT_EQ(p.hp, c.hits ? 140.0f : 150.0f);
    EXPECT_EQ(Shots.EnemyShots[0].active, c.hits ? 0 : 1);
  }
}

TEST_F(EnemyShotsTest, TheShotIsTestedWhereItIsOnTheScreenNow) {
  // Fired when the camera was at 250.5; the camera has moved on to 300, so the shot shows
  // trunc(250.5 - 300) = 49 pixels to the left of its stored x.
  Players.PlayerSlots[0].bodyBox = kTarget;
  CameraX = 250.5f;
  Place(0, 149.5f, 200.0f);
  CameraX = 300.0f;
  UpdateEnemyShots();
  EXPECT_EQ(Players.PlayerSlots[0].hp, 140.0f);

  // Stored at 60, where it would meet the body unscrolled, it shows at 11 and misses.
  CameraX = 250.5f;
  Place(1, 60.0f, 200.0f);
  CameraX = 300.0f;
  Players.PlayerSlots[0].hp = 150.0f;
  UpdateEnemyShots();
  EXPECT_EQ(Players.PlayerSlots[0].hp, 150.0f);
  EXPECT_EQ(Shots.EnemyShots[1].active, 1);
}

TEST_F(EnemyShotsTest, AParryPaysSpiritStopsThePlayerAndThrowsSparks) {
  for (int more : {0, 3, 10}) {
    SCOPED_TRACE(more);
    ResetShotState();
    ResetEffectState();
    headless::ClearCallLog();
    Player& p = Players.PlayerSlots[0];
    p.sp = 20.0f;
    p.hitStun = 0.0f;
    p.attackBox = kTarget;
    // Fired at camera 100.7, shown at camera 40: 60 pixels right of its stored x of 40.9, so its
    // point 40.9 + 60 + 22 lies in the box, and the sparks start at 60 + trunc(40.9) + 15.
    CameraX = 100.7f;
    Place(0, 40.9f, 200.6f);
    CameraX = 40.0f;
    headless::ScriptRand(SparkDraws(more));
    UpdateEnemyShots();
    ExpectScriptUsedUp();

    EXPECT_EQ(Shots.EnemyShots[0].active, 0);
    EXPECT_EQ(p.sp, 25.0f);
    EXPECT_EQ(p.hitStun, 3.0f);
    EXPECT_EQ(p.hp, 150.0f);
    EXPECT_EQ(p.knockDownTimer, 0.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
    ASSERT_EQ(LiveParticles(), 5 + more);
    for (int i = 0; i < 5 + more; ++i) {
      const Particle& spark = Effects.Particles[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(spark.x, (60 + 40 + 15) * 100);
      EXPECT_EQ(spark.y, (200 + 15) * 100);
      EXPECT_EQ(spark.vx, 100 + i - 150);
      EXPECT_EQ(spark.cellX, 0);
      EXPECT_EQ(spark.cellY, 260);
      EXPECT_EQ(spark.spawnCameraX, 40.0f);
    }
  }
}

TEST_F(EnemyShotsTest, AShotOnBodyAndAttackBoxAtOnceHitsAndIsParried) {
  Player& p = Players.PlayerSlots[0];
  p.bodyBox = kTarget;
  p.attackBox = kTarget;
  Place(0, 100.0f, 200.0f, -1.0f);
  Draws draws{{1, 1}};
  for (const auto& d : SparkDraws(0)) draws.push_back(d);
  headless::ScriptRand(draws);
  UpdateEnemyShots();
  ExpectScriptUsedUp();
  EXPECT_EQ(p.hp, 140.0f);
  EXPECT_EQ(p.knockDownTimer, 100.0f);
  EXPECT_EQ(p.vx, 6.0f);
  EXPECT_EQ(p.sp, 25.0f);
  EXPECT_EQ(p.hitStun, 3.0f);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "damage_02.wav", "Hit1.wav"}));
  EXPECT_EQ(LiveParticles(), 5);
  EXPECT_EQ(Shots.EnemyShots[0].active, 0);
}

TEST_F(EnemyShotsTest, P1sRecordShieldsBothPlayersAndEachPlayersMoveShieldsOnlyThem) {
  struct Case {
    const char* name;
    float p1Hp;
    uint8_t p1Super, p2Super, p1Dash, p1Dodge, p2Dash, p2Dodge;
    bool p1Hit, p2Hit;
  };
  const Case cases[] = {
      {"nothing shields", 150.0f, 0, 0, 0, 0, 0, 0, true, true},
      {"P1 at 10 hp", 10.0f, 0, 0, 0, 0, 0, 0, false, false},
      {"P1 just above 10 hp", 10.5f, 0, 0, 0, 0, 0, 0, true, false},  // P1's hit leaves 0.5
      {"P1 at 20.5 hp", 20.5f, 0, 0, 0, 0, 0, 0, true, true},
      {"P1 in a super", 150.0f, 1, 0, 0, 0, 0, 0, false, false},
      {"P2 in a super", 150.0f, 0, 1, 0, 0, 0, 0, true, true},
      {"P1 dashing", 150.0f, 0, 0, 1, 0, 0, 0, false, true},
      {"P1 air-dodging", 150.0f, 0, 0, 0, 1, 0, 0, false, true},
      {"P2 dashing", 150.0f, 0, 0, 0, 0, 1, 0, true, false},
      {"P2 air-dodging", 150.0f, 0, 0, 0, 0, 0, 1, true, false},
  };
  Menu.PlayerCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShotState();
    Player& p1 = Players.PlayerSlots[0];
    Player& p2 = Players.PlayerSlots[1];
    p1.hp = c.p1Hp;
    p2.hp = 150.0f;
    p1.superActive = c.p1Super;
    p2.superActive = c.p2Super;
    p1.dashing = c.p1Dash;
    p1.airDodging = c.p1Dodge;
    p2.dashing = c.p2Dash;
    p2.airDodging = c.p2Dodge;
    // Both stand together, body and attack box on the shot.
    for (Player* p : {&p1, &p2}) p->bodyBox = p->attackBox = kTarget;
    p1.sp = p2.sp = 0.0f;
    Place(0, 100.0f, 200.0f);
    UpdateEnemyShots();
    EXPECT_EQ(p1.hp, c.p1Hit ? c.p1Hp - 10.0f : c.p1Hp);
    EXPECT_EQ(p1.sp, c.p1Hit ? 5.0f : 0.0f);
    EXPECT_EQ(p2.hp, c.p2Hit ? 140.0f : 150.0f);
    EXPECT_EQ(p2.sp, c.p2Hit ? 5.0f : 0.0f);
    // A shot nobody takes flies on.
    EXPECT_EQ(Shots.EnemyShots[0].active, c.p1Hit || c.p2Hit ? 0 : 1);
  }
}

TEST_F(EnemyShotsTest, OneShotHitsBothPlayersInOneFrameAndSparksFromEachOfThem) {
  Menu.PlayerCount = 2;
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  p1.character = CharacterApil;
  p2.character = CharacterYome;
  p1.bodyBox = kTarget;
  p2.bodyBox = kTarget;
  p2.attackBox = kTarget;
  Place(0, 100.0f, 200.0f);
  Draws draws{{1, 0}, {1, 1}};
  for (const auto& d : SparkDraws(0)) draws.push_back(d);
  headless::ScriptRand(draws);
  UpdateEnemyShots();
  ExpectScriptUsedUp();
  EXPECT_EQ(p1.hp, 140.0f);
  EXPECT_EQ(p2.hp, 140.0f);
  EXPECT_EQ(p1.sp, 20.0f);
  EXPECT_EQ(p2.sp, 25.0f);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "damage_01.wav", "NoHit1.wav",
                                                "yome_damage2.wav", "Hit1.wav"}));
  EXPECT_EQ(LiveParticles(), 5);
}

TEST_F(EnemyShotsTest, OnlyThePlayersOfTheRunAreTested) {
  // One player: P2's record, however placed, is never hit. A player count beyond the two records
  // tests the two.
  Players.PlayerSlots[1].bodyBox = kTarget;
  Place(0, 100.0f, 200.0f);
  UpdateEnemyShots();
  EXPECT_EQ(Players.PlayerSlots[1].hp, 150.0f);
  EXPECT_EQ(Shots.EnemyShots[0].active, 1);

  Menu.PlayerCount = 5;
  UpdateEnemyShots();
  EXPECT_EQ(Players.PlayerSlots[1].hp, 140.0f);
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(EnemyShotsTest, LiveShotsAreDrawnFromItemPngWhereTheyAreNow) {
  CameraX = 250.5f;
  EnemyShot& a = Place(0, 100.7f, 77.9f);
  a.cellX = 192;
  EnemyShot& b = Place(3, -20.2f, -5.5f);
  b.cellX = 448;
  b.cellY = 320;
  Place(4, 10.0f, 10.0f).active = 2;  // live for the update, but drawn only at 1
  Place(5, 10.0f, 10.0f).active = 0;
  CameraX = 300.0f;
  DrawEnemyShots();

  const auto draws = LoggedCalls({"DrawRectGraph"});
  ASSERT_EQ(draws.size(), 2u);
  // trunc(250.5 - 300 + 100.7) = 51; trunc(250.5 - 300 - 20.2) = -69.
  const std::vector<long long> first{51, 77, 192, 128, 64, 64};
  const std::vector<long long> second{-69, -5, 448, 320, 64, 64};
  EXPECT_EQ(std::vector<long long>(draws[0].args.begin(), draws[0].args.begin() + 6), first);
  EXPECT_EQ(std::vector<long long>(draws[1].args.begin(), draws[1].args.begin() + 6), second);
  for (const PlayCall& call : draws) {
    EXPECT_EQ(call.what, "item.png");
    EXPECT_EQ(call.args[6], Assets.PictureHandles[PicItem]);
    EXPECT_EQ(call.args[7], 1);
    EXPECT_EQ(call.args[8], 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Through the frame of play: a shooter on a small map fires at Apil.

TEST_F(EnemyShotsTest, AShooterOnTheMapHitsApilThroughTheFrameOfPlay) {
  // A floor along row 13 and one kind-58 shooter standing on it, a few cells right of Apil.
  std::vector<int32_t> cells(kMapRows * kMapColumns, CellEmpty);
  for (int column = 0; column < kMapColumns; ++column) cells[13 * kMapColumns + column] = CellStageBlock;
  cells[12 * kMapColumns + 15] = 58;
  const StageTable table{1, kMapColumns, cells.data()};
  StartStage(SceneArcade, 1, &table);
  headless::ClearCallLog();

  const Player& apil = Players.PlayerSlots[0];
  const float startHp = apil.hp;
  bool fired = false;
  for (int frame = 0; frame < 400 && apil.knockDownTimer <= 0.0f; ++frame) {
    RunGameplay();
    fired = fired || LiveShots() > 0;
  }
  ASSERT_TRUE(fired);
  EXPECT_EQ(apil.hp, startHp - 10.0f);
  EXPECT_GT(apil.knockDownTimer, 0.0f);
  const auto sounds = Sounds();
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_TRUE(AppearInOrder(LoggedCalls({"PlaySoundMem"}), {{"PlaySoundMem", "NoHit1.wav"}}));
  // The shot flew left from the shooter, drawn from item.png on the way.
  bool drawn = false;
  for (const PlayCall& call : DrawCalls()) drawn = drawn || call.what == "item.png";
  EXPECT_TRUE(drawn);
}

}  // namespace
