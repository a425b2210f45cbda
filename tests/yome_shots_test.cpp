// Yome's shots: spawning (direction, the spread of the super, a full pool), flight, animation, the
// trail, the homing lock, hits on enemies and breakables, soft blocks, drawing and a run through
// the gameplay frame.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "app/assets.h"
#include "common/geometry.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"

namespace {

using Draws = std::vector<std::pair<int, int>>;

constexpr Box kFarAway{-5000.0f, -4990.0f, -5000.0f, -4990.0f};
constexpr int64_t kEnemyHp = 1000;
constexpr int32_t kBreakableHp = 50;

class YomeShotsTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    CameraX = 0.0f;
    // Nothing stands near the shots unless a test puts it there.
    for (Enemy& e : Enemies.EnemySlots) e.hitbox = kFarAway;
    for (Breakable& b : Breakables.BreakableSlots) b.hitbox = kFarAway;
    Menu.PlayerCount = 1;
    headless::ClearCallLog();
  }

  // A live shot at screen (x, y) that stays where it is unless `vx`/`vy` move it.
  static YomeShot& PlaceShot(int index, float x, float y, float vx = 0.0f, float vy = 0.0f) {
    YomeShot& s = Shots.YomeShots[index];
    s = YomeShot{};
    s.active = 1;
    s.x = x;
    s.y = y;
    s.vx = vx;
    s.vy = vy;
    s.life = 50;
    s.cellY = 256;
    s.spawnCameraX = CameraX;
    return s;
  }

  static Enemy& PlaceEnemy(int index, const Box& box) {
    Enemy& e = Enemies.EnemySlots[index];
    e = Enemy{};
    e.kind = EnemyKind1;
    e.hp = e.maxHp = e.shownHp = kEnemyHp;
    e.hitbox = box;
    return e;
  }

  static Breakable& PlaceBreakable(int index, const Box& box) {
    Breakable& b = Breakables.BreakableSlots[index];
    b = Breakable{};
    b.type = BreakableType1;
    b.hp = kBreakableHp;
    b.hitbox = box;
    return b;
  }

  static int LiveShots() {
    int n = 0;
    for (const YomeShot& s : Shots.YomeShots) n += s.active != 0;
    return n;
  }

  // The draws of one live shot's two trail particles.
  static Draws TrailDraws() { return {{400, 200}, {400, 200}}; }
  // The draws of ten hit particles of a launched record flying right (or left).
  static Draws HitBurstDraws() {
    Draws d;
    for (int i = 0; i < 10; ++i) {
      d.push_back({400, 0});
      d.push_back({300, 0});
      d.push_back({10, 0});
    }
    return d;
  }
  static Draws Join(std::initializer_list<Draws> parts) {
    Draws out;
    for (const Draws& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }

  static void ExpectScriptUsedUp() {
    EXPECT_TRUE(headless::RandMismatches().empty()) << headless::RandMismatches().front();
    EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  }
};

// ---------------------------------------------------------------------------------------------
// Spawning

TEST_F(YomeShotsTest, ASpawnTakesTheLowestFreeRecordAndFliesTheWayItsPlayerFaces) {
  struct Case {
    int index;
    int32_t facing;
    float vx;
  };
  for (const Case& c : {Case{0, 0, 9.0f}, Case{0, 1, -9.0f}, Case{1, 0, 9.0f}, Case{1, 1, -9.0f}}) {
    SCOPED_TRACE(testing::Message() << "player " << c.index << " facing " << c.facing);
    ResetShotState();
    Players.PlayerSlots[c.index].facing = c.facing;
    Players.PlayerSlots[1 - c.index].facing = 1 - c.facing;
    CameraX = 123.25f;
    Shots.YomeShots[0].active = 1;
    // A record used before keeps its old lock and clock until it is taken again.
    YomeShot& s = Shots.YomeShots[1];
    s.locked = 1;
    s.target = 17;
    s.animTime = 5.5f;
    s.cellX = 320;
    SpawnYomeShot(200, 300, c.index);
    EXPECT_EQ(Shots.YomeShots[2].active, 0);
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.x, 200.0f);
    EXPECT_EQ(s.y, 268.0f);
    EXPECT_EQ(s.vx, c.vx);
    EXPECT_EQ(s.vy, 0.0f);
    EXPECT_EQ(s.ay, 0.0f);
    EXPECT_EQ(s.life, 50);
    EXPECT_EQ(s.cellX, 0);
    EXPECT_EQ(s.cellY, 256);
    EXPECT_EQ(s.animTime, 0.0f);
    EXPECT_EQ(s.spawnCameraX, 123.25f);
    EXPECT_EQ(s.locked, 0);
    EXPECT_EQ(s.target, 0);
  }
}

TEST_F(YomeShotsTest, TheTwelveShotsOfYomesSuperEachFlyOffAtTheirOwnHeightAndCurveBack) {
  Player& p1 = Players.PlayerSlots[0];
  p1.character = CharacterYome;
  p1.superActive = 1;
  struct Case {
    int draw;
    float vy;
    float ay;
  };
  // vy = 8.9 - draw * 0.1 in 32-bit floats: 181 speeds from 8.9 down to -9.1; 89 flies level.
  const Case cases[12] = {{0, 8.9f, -0.2f},  {89, 0.0f, 0.0f},  {180, -9.1f, 0.2f}, {1, 8.8f, -0.2f},
                          {88, 0.1f, -0.2f}, {90, -0.1f, 0.2f}, {179, -9.0f, 0.2f}, {45, 4.4f, -0.2f},
                          {100, -1.1f, 0.2f}, {10, 7.9f, -0.2f}, {150, -6.1f, 0.2f}, {60, 2.9f, -0.2f}};
  Draws draws;
  for (const Case& c : cases) draws.push_back({180, c.draw});
  headless::ScriptRand(draws);
  for (int i = 0; i < 12; ++i) SpawnYomeShot(300, 200, 0);
  ExpectScriptUsedUp();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(testing::Message() << "draw " << cases[i].draw);
    const YomeShot& s = Shots.YomeShots[i];
    EXPECT_EQ(s.active, 1);
    EXPECT_NEAR(s.vy, cases[i].vy, 1e-5f);
    EXPECT_EQ(s.vy, 8.9f - static_cast<float>(cases[i].draw * 0.1));
    EXPECT_EQ(s.ay, cases[i].ay);
  }
  // The level shot of a draw of 89 is exactly level.
  EXPECT_EQ(Shots.YomeShots[1].vy, 0.0f);
}

TEST_F(YomeShotsTest, OnlyAYomeInHerSuperAmongThePlayersInPlaySpreadsTheShots) {
  struct Case {
    int32_t playerCount;
    int32_t p1Character;
    uint8_t p1Super;
    int32_t p2Character;
    uint8_t p2Super;
    int draws;  // GetRand(180) calls of one spawn
  };
  const Case cases[] = {
      {1, CharacterYome, 0, CharacterYome, 1, 0},  // P2 is not in play
      {1, CharacterApil, 1, CharacterYome, 0, 0},  // Apil's super spreads nothing
      {1, CharacterYome, 1, CharacterApil, 0, 1},
      {2, CharacterApil, 0, CharacterYome, 1, 1},
      {2, CharacterYome, 1, CharacterYome, 1, 2},  // both draw; the last one counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "players " << c.playerCount << " draws " << c.draws);
    ResetShotState();
    Menu.PlayerCount = c.playerCount;
    Players.PlayerSlots[0].character = c.p1Character;
    Players.PlayerSlots[0].superActive = c.p1Super;
    Players.PlayerSlots[1].character = c.p2Character;
    Players.PlayerSlots[1].superActive = c.p2Super;
    // One spare draw shows that no more than the expected draws were made.
    Draws draws;
    const int values[] = {0, 180};
    for (int i = 0; i < c.draws; ++i) draws.push_back({180, values[i]});
    draws.push_back({180, 89});
    headless::ScriptRand(draws);
    SpawnYomeShot(0, 0, 0);
    EXPECT_EQ(headless::ScriptedRandLeft(), 1);
    const YomeShot& s = Shots.YomeShots[0];
    const float vy = c.draws == 0 ? 0.0f : (c.draws == 1 ? 8.9f : 8.9f - 18.0f);
    EXPECT_EQ(s.vy, vy);
    EXPECT_EQ(s.ay, c.draws == 0 ? 0.0f : (c.draws == 1 ? -0.2f : 0.2f));
  }
}

TEST_F(YomeShotsTest, AFullPoolTakesNoShotAndATwelveShotReleaseMakesOnlyAsManyAsAreFree) {
  for (YomeShot& s : Shots.YomeShots) s.active = 1;
  Shots.YomeShots[59].x = 7.0f;
  SpawnYomeShot(100, 100, 0);
  EXPECT_EQ(LiveShots(), 60);
  EXPECT_EQ(Shots.YomeShots[59].x, 7.0f);

  // Five free records: five of the super's twelve shots are made, and only they draw a speed.
  for (int i : {3, 10, 20, 41, 59}) Shots.YomeShots[i].active = 0;
  Players.PlayerSlots[0].character = CharacterYome;
  Players.PlayerSlots[0].superActive = 1;
  headless::ScriptRand({{180, 0}, {180, 1}, {180, 2}, {180, 3}, {180, 4}, {180, 5}});
  for (int i = 0; i < 12; ++i) SpawnYomeShot(100, 100, 0);
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_EQ(LiveShots(), 60);
  EXPECT_FLOAT_EQ(Shots.YomeShots[3].vy, 8.9f);
  EXPECT_FLOAT_EQ(Shots.YomeShots[59].vy, 8.5f);
}

TEST_F(YomeShotsTest, ASpawnForAnIndexThatIsNoPlayerIsDropped) {
  for (int index : {-1, 2, 1000}) SpawnYomeShot(100, 100, index);
  EXPECT_EQ(LiveShots(), 0);
}

// ---------------------------------------------------------------------------------------------
// Flight, animation and the trail

TEST_F(YomeShotsTest, APlainShotFliesLevelAt9PxAFrameFor51UpdatesAndCovers459Px) {
  Players.PlayerSlots[0].facing = 0;
  SpawnYomeShot(40, 232, 0);
  YomeShot& s = Shots.YomeShots[0];
  for (int update = 1; update <= 51; ++update) {
    ASSERT_EQ(s.active, 1) << "update " << update;
    UpdateYomeShots();
    EXPECT_EQ(s.x, 40.0f + 9.0f * static_cast<float>(update));
    EXPECT_EQ(s.y, 200.0f);
    EXPECT_EQ(s.life, 50 - update);
  }
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(s.x - 40.0f, 459.0f);
  // A freed shot moves no more.
  UpdateYomeShots();
  EXPECT_EQ(s.x, 499.0f);

  // Facing left it flies the other way.
  Players.PlayerSlots[0].facing = 1;
  SpawnYomeShot(600, 232, 0);
  UpdateYomeShots();
  EXPECT_EQ(Shots.YomeShots[0].x, 591.0f);
}

TEST_F(YomeShotsTest, ASpreadShotMovesWithTheSpeedOfTheFrameBeforeAndFlattensOut) {
  Players.PlayerSlots[0].character = CharacterYome;
  Players.PlayerSlots[0].superActive = 1;
  headless::ScriptRand({{180, 0}, {180, 180}});
  SpawnYomeShot(100, 332, 0);  // dives: vy 8.9, ay -0.2
  SpawnYomeShot(100, 332, 0);  // climbs: vy -9.1, ay 0.2
  Players.PlayerSlots[0].superActive = 0;
  YomeShot& dive = Shots.YomeShots[0];
  YomeShot& climb = Shots.YomeShots[1];
  UpdateYomeShots();
  EXPECT_FLOAT_EQ(dive.y, 308.9f);
  EXPECT_FLOAT_EQ(dive.vy, 8.7f);
  EXPECT_FLOAT_EQ(climb.y, 290.9f);
  EXPECT_FLOAT_EQ(climb.vy, -8.9f);
  UpdateYomeShots();
  EXPECT_FLOAT_EQ(dive.y, 317.6f);
  EXPECT_FLOAT_EQ(climb.y, 282.0f);
  for (int update = 3; update <= 45; ++update) UpdateYomeShots();
  // Near level after 45 frames: the dive has bottomed out, the climb topped out.
  EXPECT_NEAR(dive.vy, -0.1f, 1e-4f);
  EXPECT_NEAR(climb.vy, -0.1f, 1e-4f);
  EXPECT_NEAR(dive.y, 300.0f + 8.9f * 45.0f - 0.2f * 45.0f * 44.0f / 2.0f, 0.01f);
  EXPECT_EQ(dive.x, 100.0f + 9.0f * 45.0f);
}

TEST_F(YomeShotsTest, ThePictureCyclesThroughEightFramesALittleUnderTwoUpdatesEach) {
  SpawnYomeShot(0, 100, 0);
  YomeShot& s = Shots.YomeShots[0];
  const int32_t frames[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 7, 0, 0, 1};
  for (int32_t frame : frames) {
    UpdateYomeShots();
    EXPECT_EQ(s.cellX, 64 * frame);
  }
  // The clock of a free record runs on as well.
  YomeShot& idle = Shots.YomeShots[5];
  EXPECT_EQ(idle.active, 0);
  EXPECT_EQ(idle.cellX, 64);
  EXPECT_FLOAT_EQ(idle.animTime, 1.2f);
}

TEST_F(YomeShotsTest, EachLiveShotLeavesTwoTrailParticlesWhereItWasBeforeItMoved) {
  CameraX = 200.0f;
  YomeShot& s = PlaceShot(4, 100.7f, 50.9f, 9.0f);
  s.spawnCameraX = 300.25f;  // fired 100.25 px further right: shown 100 px right
  PlaceShot(9, 10.0f, 10.0f).active = 0;
  headless::ScriptRand({{400, 0}, {400, 400}});
  UpdateYomeShots();
  ExpectScriptUsedUp();
  ASSERT_EQ(LiveParticles(), 2);
  const int32_t vxs[] = {-200, 200};
  for (int i = 0; i < 2; ++i) {
    const Particle& p = Effects.Particles[i];
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.x, 21600);
    EXPECT_EQ(p.y, 6100);
    EXPECT_EQ(p.vx, vxs[i]);
    EXPECT_EQ(p.vy, 0);
    EXPECT_EQ(p.gravity, 0);
    EXPECT_EQ(p.alpha, 200);
    EXPECT_EQ(p.cellX, 260);
    EXPECT_EQ(p.cellY, 390);
    EXPECT_EQ(p.spawnCameraX, 200.0f);
  }
}

TEST_F(YomeShotsTest, TrailParticlesAreDroppedOneByOneWhenThePoolIsFull) {
  for (Particle& p : Effects.Particles) p.active = 1;
  Effects.Particles[299].active = 0;
  PlaceShot(0, 100.0f, 100.0f);
  // One free particle: one draw, then the spare is left.
  headless::ScriptRand({{400, 100}, {400, 0}});
  UpdateYomeShots();
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_EQ(Effects.Particles[299].active, 1);
  EXPECT_EQ(Effects.Particles[299].vx, -100);
}

TEST_F(YomeShotsTest, PausedShotsFreezeAndStayDrawn) {
  PlaceShot(0, 100.0f, 120.0f, 9.0f);
  Gameplay.Paused = 1;
  UpdateYomeShots();
  EXPECT_EQ(Shots.YomeShots[0].x, 100.0f);
  EXPECT_EQ(Shots.YomeShots[0].life, 50);
  EXPECT_EQ(Shots.YomeShots[0].animTime, 0.0f);
  EXPECT_EQ(LiveParticles(), 0);
  DrawYomeShots();
  EXPECT_EQ(LoggedCalls({"DrawRectGraph"}).size(), 1u);
  Gameplay.Paused = 0;
  UpdateYomeShots();
  EXPECT_EQ(Shots.YomeShots[0].x, 109.0f);
}

// ---------------------------------------------------------------------------------------------
// Hits

// The shot's picture lies at screen (X, Y) = (200, 100) after its update; its test points are
// x 222 and 260, y 122 and 160.
constexpr float kX = 200.0f;
constexpr float kY = 100.0f;

struct PointCase {
  const char* what;
  Box box;
  bool hit;
};

const PointCase kPointCases[] = {
    {"around the near point", {221.0f, 223.0f, 121.0f, 123.0f}, true},
    {"around the far point", {259.0f, 261.0f, 159.0f, 161.0f}, true},
    {"around the far x, near y", {259.0f, 261.0f, 121.0f, 123.0f}, true},
    {"edge on the near x", {222.0f, 223.0f, 121.0f, 123.0f}, false},
    {"edge on the near y", {221.0f, 223.0f, 122.0f, 123.0f}, false},
    {"edge on the far x", {255.0f, 260.0f, 121.0f, 123.0f}, false},
    {"overlapping the picture between the points", {223.0f, 259.0f, 95.0f, 170.0f}, false},
    {"overlapping the picture's edge", {190.0f, 221.0f, 100.0f, 164.0f}, false},
    {"holding the whole picture", {150.0f, 300.0f, 50.0f, 200.0f}, true},
};

TEST_F(YomeShotsTest, OnlyTheFourPointsInsideThePictureHitEnemiesAndBreakables) {
  for (const PointCase& c : kPointCases) {
    for (bool enemy : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (enemy ? " (enemy)" : " (breakable)"));
      for (Enemy& e : Enemies.EnemySlots) e.hitbox = kFarAway;
      for (Breakable& b : Breakables.BreakableSlots) b.hitbox = kFarAway;
      // Fired with the camera 50.75 px further right; the truncated difference is added.
      CameraX = 100.0f;
      YomeShot& s = PlaceShot(0, kX - 50.0f - 9.0f, kY, 9.0f);
      s.spawnCameraX = 150.75f;
      if (enemy) {
        PlaceEnemy(7, c.box);
      } else {
        PlaceBreakable(7, c.box);
      }
      headless::ClearCallLog();
      UpdateYomeShots();
      EXPECT_EQ(s.active, c.hit ? 0 : 1);
      EXPECT_EQ(TimesPlayed("Hit1.wav"), c.hit ? 1 : 0);
      if (enemy) {
        EXPECT_EQ(Enemies.EnemySlots[7].hp, c.hit ? kEnemyHp - 20 : kEnemyHp);
      } else {
        EXPECT_EQ(Breakables.BreakableSlots[7].hp, c.hit ? kBreakableHp - 10 : kBreakableHp);
      }
      ResetEffectState();
    }
  }
}

struct EnemyHitCase {
  const char* what;
  float shotVx;
  float shotVy;
  int32_t launchStep;  // before the hit
  int launchDraw;      // GetRand(4) of a spread shot, or -1
  int32_t launchStepAfter;
  float vx;
  int32_t hitStun;
};

const EnemyHitCase kEnemyHitCases[] = {
    {"plain shot right", 9.0f, 0.0f, 0, -1, 1, 2.0f, 30},
    {"plain shot left", -9.0f, 0.0f, 2, -1, 3, -2.0f, 30},
    {"plain shot at step 3", 9.0f, 0.0f, 3, -1, 4, 2.0f, 30},
    {"plain shot at step 4", 9.0f, 0.0f, 4, -1, 4, 2.0f, 30},
    {"spread shot, draw 0", 9.0f, 0.5f, 3, 0, 1, 2.0f, 60},
    {"spread shot, draw 2", -9.0f, -3.0f, 0, 2, 3, -2.0f, 60},
    {"spread shot, draw 4 held at 4", 9.0f, 8.9f, 0, 4, 4, 2.0f, 60},
};

TEST_F(YomeShotsTest, AnEnemyHitLosesHpIsLaunchedMarkedStunnedAndShowersParticles) {
  for (const EnemyHitCase& c : kEnemyHitCases) {
    SCOPED_TRACE(c.what);
    ResetEffectState();
    ResetShotState();
    // Placed so that the point (X + 22, y + 22) is inside the box after the move.
    YomeShot& s = PlaceShot(0, kX - c.shotVx, kY - c.shotVy, c.shotVx, c.shotVy);
    Enemy& e = PlaceEnemy(12, {221.5f, 223.5f, 121.75f, 123.5f});
    e.launchStep = c.launchStep;
    e.vx = 0.0f;
    Draws draws = TrailDraws();
    if (c.launchDraw >= 0) draws.push_back({4, c.launchDraw});
    Draws burst;
    for (int i = 0; i < 10; ++i) {
      // Sparks fly back against the knock: GetRand(400) for the speed, then vy and gravity.
      burst.push_back({400, 100});
      burst.push_back({300, 50});
      burst.push_back({10, 3});
    }
    headless::ScriptRand(Join({draws, burst}));
    headless::ClearCallLog();
    UpdateYomeShots();
    ExpectScriptUsedUp();

    EXPECT_EQ(e.hp, kEnemyHp - 20);
    EXPECT_EQ(TimesPlayed("Hit1.wav"), 1);
    EXPECT_EQ(e.launchStep, c.launchStepAfter);
    EXPECT_EQ(e.launched, 1);
    EXPECT_EQ(e.vy, -4.0f);
    EXPECT_EQ(e.vx, c.vx);
    EXPECT_EQ(e.hitByP2, 1);
    EXPECT_EQ(e.hitByP1, 0);
    EXPECT_EQ(e.hitStun, c.hitStun);
    EXPECT_EQ(s.active, 0);
    // Two trail particles, then ten hit particles from the box's truncated top-left corner.
    ASSERT_EQ(LiveParticles(), 12);
    for (int i = 2; i < 12; ++i) {
      const Particle& p = Effects.Particles[i];
      EXPECT_EQ(p.x, 22100);
      EXPECT_EQ(p.y, 12100);
      EXPECT_EQ(p.vx, c.vx > 0.0f ? -100 : 100);
    }
  }
}

TEST_F(YomeShotsTest, ShotDamageAndKnockDoNotDependOnTheOwnersPowerOrDarkMode) {
  Scenes.CurrentScene = SceneDarkMode;
  for (Player& p : Players.PlayerSlots) {
    p.attackPowerA = 999;
    p.attackPowerB = 999;
  }
  PlaceShot(0, kX - 9.0f, kY, 9.0f);
  Enemy& e = PlaceEnemy(1, {221.0f, 223.0f, 121.0f, 123.0f});
  // Tall enough to be met after the enemy, as target, drew the shot 4 px down.
  Breakable& b = PlaceBreakable(1, {221.0f, 223.0f, 121.0f, 170.0f});
  UpdateYomeShots();
  EXPECT_EQ(e.hp, kEnemyHp - 20);
  EXPECT_EQ(b.hp, kBreakableHp - 10);
}

TEST_F(YomeShotsTest, HitPointsAndLaunchStepsHoldAtTheEndsOfTheirRanges) {
  PlaceShot(0, kX - 9.0f, kY, 9.0f);
  Enemy& e = PlaceEnemy(1, {221.0f, 223.0f, 121.0f, 123.0f});
  e.hp = std::numeric_limits<int64_t>::min() + 5;
  e.launchStep = std::numeric_limits<int32_t>::max();
  // Tall enough to be met after the enemy, as target, drew the shot 4 px down.
  Breakable& b = PlaceBreakable(1, {221.0f, 223.0f, 121.0f, 170.0f});
  b.hp = std::numeric_limits<int32_t>::min() + 3;
  b.launchStep = std::numeric_limits<int32_t>::max();
  UpdateYomeShots();
  EXPECT_EQ(e.hp, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(e.launchStep, 4);
  EXPECT_EQ(b.hp, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(b.launchStep, 4);
}

TEST_F(YomeShotsTest, ABreakableHitLosesHpAndIsLaunchedAwayFromTheShot) {
  struct Case {
    float shotVx;
    float shotVy;
    int32_t launchStep;
    int32_t launchStepAfter;
    float vx;
  };
  for (const Case& c : {Case{9.0f, 0.0f, 0, 1, 6.0f}, Case{-9.0f, 0.0f, 3, 4, -6.0f},
                        Case{9.0f, 2.5f, 4, 4, 6.0f}}) {
    SCOPED_TRACE(testing::Message() << "vx " << c.shotVx << " vy " << c.shotVy << " step " << c.launchStep);
    ResetEffectState();
    YomeShot& s = PlaceShot(0, kX - c.shotVx, kY - c.shotVy, c.shotVx, c.shotVy);
    Breakable& b = PlaceBreakable(30, {258.25f, 262.0f, 158.5f, 161.0f});
    b.launchStep = c.launchStep;
    headless::ScriptRand(TrailDraws());
    headless::ClearCallLog();
    UpdateYomeShots();
    EXPECT_EQ(b.hp, kBreakableHp - 10);
    EXPECT_EQ(TimesPlayed("Hit1.wav"), 1);
    EXPECT_EQ(b.launchStep, c.launchStepAfter);
    EXPECT_TRUE(b.launchCellFlag);
    EXPECT_FALSE(b.launched);
    EXPECT_EQ(b.vy, -5.0f);
    EXPECT_EQ(b.vx, c.vx);
    EXPECT_TRUE(b.hitByP2);
    EXPECT_FALSE(b.hitByP1);
    EXPECT_EQ(b.launchTimer, 30);
    EXPECT_EQ(s.active, 0);
    ASSERT_EQ(LiveParticles(), 12);
    for (int i = 2; i < 12; ++i) {
      EXPECT_EQ(Effects.Particles[i].x, 25800);
      EXPECT_EQ(Effects.Particles[i].y, 15800);
    }
  }
}

TEST_F(YomeShotsTest, AShotOverTwoEnemiesAndABreakableHitsAllThreeThenDisappears) {
  YomeShot& s = PlaceShot(0, kX - 9.0f, kY, 9.0f);
  Enemy& first = PlaceEnemy(3, {221.0f, 223.0f, 121.0f, 123.0f});
  // The first enemy becomes the target and draws the shot 4 px down before the others are met.
  Enemy& second = PlaceEnemy(250, {259.0f, 261.0f, 120.0f, 170.0f});
  Breakable& b = PlaceBreakable(399, {221.0f, 261.0f, 121.0f, 170.0f});
  UpdateYomeShots();
  EXPECT_EQ(first.hp, kEnemyHp - 20);
  EXPECT_EQ(second.hp, kEnemyHp - 20);
  EXPECT_EQ(b.hp, kBreakableHp - 10);
  EXPECT_EQ(TimesPlayed("Hit1.wav"), 3);
  EXPECT_EQ(LiveParticles(), 32);
  EXPECT_EQ(s.active, 0);
  // Spent, it hits nothing more.
  UpdateYomeShots();
  EXPECT_EQ(first.hp, kEnemyHp - 20);
}

TEST_F(YomeShotsTest, EveryRecordIsTestedBoundOrNotButADeadEnemysHitboxIsOffScreen) {
  // Index 0 is never bound to a cell, but a box it holds is hit all the same.
  YomeShot& s = PlaceShot(0, kX - 9.0f, kY, 9.0f);
  Enemy& zero = PlaceEnemy(0, {221.0f, 223.0f, 121.0f, 123.0f});
  UpdateYomeShots();
  EXPECT_EQ(zero.hp, kEnemyHp - 20);
  EXPECT_EQ(s.active, 0);
  // A dead enemy's hitbox, -100 on every side, is never hit, nor taken as a target though it
  // lies in the window.
  YomeShot& near = PlaceShot(0, -160.0f, -160.0f, 9.0f);
  Enemy& dead = PlaceEnemy(0, {-100.0f, -100.0f, -100.0f, -100.0f});
  dead.dead = 1;
  UpdateYomeShots();
  EXPECT_EQ(dead.hp, kEnemyHp);
  EXPECT_EQ(near.locked, 0);
  EXPECT_EQ(near.y, -160.0f);
}

// ---------------------------------------------------------------------------------------------
// Homing

// An enemy whose hitbox's top-left corner is at (left, top): 20 x 20, clear of the shot's points
// unless a test wants them.
Box CornerAt(float left, float top) { return Box{left, left + 20.0f, top, top + 20.0f}; }

TEST_F(YomeShotsTest, TheFirstLivingEnemyToEnterTheWindowBecomesTheTarget) {
  struct Case {
    const char* what;
    float left;
    float top;
    bool locks;
  };
  // The window is X - 18 < left < X + 100 and y - 68 < top < y + 150, all strict, with the shot
  // at (200, 100) after its move.
  const Case cases[] = {
      {"on the window's left edge", 182.0f, 100.0f, false},
      {"just inside the left edge", 182.5f, 100.0f, true},
      {"just inside the right edge", 299.5f, 100.0f, true},
      {"on the window's right edge", 300.0f, 100.0f, false},
      {"on the window's top edge", 280.0f, 32.0f, false},
      {"just inside the top edge", 280.0f, 32.5f, true},
      {"just inside the bottom edge", 280.0f, 249.5f, true},
      {"on the window's bottom edge", 280.0f, 250.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YomeShot& s = PlaceShot(0, kX - 9.0f, kY, 9.0f);
    PlaceEnemy(42, CornerAt(c.left, c.top));
    UpdateYomeShots();
    EXPECT_EQ(s.locked, c.locks ? 1 : 0);
    EXPECT_EQ(s.target, c.locks ? 42 : 0);
    Enemies.EnemySlots[42].hitbox = kFarAway;
  }
  // A dead enemy in the window is passed over.
  YomeShot& s = PlaceShot(0, kX - 9.0f, kY, 9.0f);
  PlaceEnemy(42, CornerAt(280.0f, 60.0f)).dead = 1;
  UpdateYomeShots();
  EXPECT_EQ(s.locked, 0);
  EXPECT_EQ(s.y, kY);
}

TEST_F(YomeShotsTest, OfTwoEnemiesEnteringTogetherTheLowerIndexIsTheTargetEvenIfFarther) {
  YomeShot& s = PlaceShot(0, kX - 9.0f, kY, 9.0f);
  PlaceEnemy(30, CornerAt(290.0f, 200.0f));  // far below and ahead
  PlaceEnemy(31, CornerAt(190.0f, 96.0f));   // just above, at the shot's side
  UpdateYomeShots();
  EXPECT_EQ(s.locked, 1);
  EXPECT_EQ(s.target, 30);
  EXPECT_EQ(s.y, kY + 4.0f);  // toward enemy 30, away from the nearer one
}

TEST_F(YomeShotsTest, TheShotClimbsOrSinks4PxAFrameAndSettlesAtMost4PxBelowTheTargetsTop) {
  struct Case {
    float top;
    std::vector<float> ys;  // after each update
  };
  const Case cases[] = {
      {90.0f, {96.0f, 92.0f, 92.0f, 92.0f}},
      {110.0f, {104.0f, 108.0f, 112.0f, 112.0f}},
      {100.0f, {100.0f, 100.0f}},
      {98.5f, {100.0f, 100.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.top);
    // The shot hangs at (170, 100); the enemy's box lies left of its points.
    YomeShot& s = PlaceShot(0, 170.0f, kY);
    PlaceEnemy(5, Box{160.0f, 180.0f, c.top, c.top + 200.0f});
    for (float y : c.ys) {
      UpdateYomeShots();
      EXPECT_EQ(s.y, y);
      EXPECT_EQ(s.active, 1);
    }
  }
}

TEST_F(YomeShotsTest, TheLockHoldsForLifeAShotWhoseTargetDiesOrLeavesFliesOnStraight) {
  YomeShot& s = PlaceShot(0, kX - 9.0f, kY, 9.0f);
  Enemy& target = PlaceEnemy(8, CornerAt(290.0f, 200.0f));
  UpdateYomeShots();
  ASSERT_EQ(s.target, 8);
  EXPECT_EQ(s.y, 104.0f);

  // Killed by something else: the shot flies on level and takes no other enemy.
  target.dead = 1;
  Enemy& other = PlaceEnemy(2, CornerAt(s.x + 9.0f + 60.0f, 40.0f));
  UpdateYomeShots();
  EXPECT_EQ(s.y, 104.0f);
  EXPECT_EQ(s.target, 8);
  EXPECT_EQ(s.locked, 1);

  // Back alive and in the window, the target is steered to again; the other never.
  target.dead = 0;
  target.hitbox = CornerAt(s.x + 9.0f + 60.0f, 200.0f);
  other.hitbox = CornerAt(s.x + 9.0f + 50.0f, 40.0f);
  UpdateYomeShots();
  EXPECT_EQ(s.y, 108.0f);
  // Out of the window it is followed no more.
  target.hitbox = CornerAt(s.x + 9.0f + 100.0f, 200.0f);
  UpdateYomeShots();
  EXPECT_EQ(s.y, 108.0f);
}

TEST_F(YomeShotsTest, ALockOnAnIndexOutsideTheEnemyTableSteersNowhere) {
  for (int32_t target : {-1, 400, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(target);
    YomeShot& s = PlaceShot(0, kX - 9.0f, kY, 9.0f);
    s.locked = 1;
    s.target = target;
    PlaceEnemy(0, CornerAt(290.0f, 200.0f));
    PlaceEnemy(399, CornerAt(290.0f, 200.0f));
    UpdateYomeShots();
    EXPECT_EQ(s.y, kY);
    EXPECT_EQ(s.target, target);
  }
}

// ---------------------------------------------------------------------------------------------
// Soft blocks

TEST_F(YomeShotsTest, ALevelShotIsUsedUpByASoftBlockAndASpreadShotFliesOn) {
  Assets.MapSheet = Assets.PictureHandles[PicMapSecond];
  struct Case {
    const char* what;
    bool super;
    int draw;
    bool usedUp;
  };
  // A draw of 89 in the super gives an exactly level shot, used up like a plain one.
  for (const Case& c : {Case{"plain", false, 0, true}, Case{"super, draw 89", true, 89, true},
                        Case{"super, draw 88", true, 88, false}}) {
    SCOPED_TRACE(c.what);
    ResetShotState();
    Players.PlayerSlots[0].facing = 0;
    Players.PlayerSlots[0].character = CharacterYome;
    Players.PlayerSlots[0].superActive = c.super ? 1 : 0;
    if (c.super) headless::ScriptRand({{180, c.draw}});
    // Fired at (291, 150) with the camera at 0: after one update the picture is at (300, 150), and
    // the block at row 5, column 10 (screen 320, 160) lies inside its 40 px square.
    SpawnYomeShot(291, 182, 0);
    UpdateYomeShots();
    YomeShot& s = Shots.YomeShots[0];
    ASSERT_EQ(s.x, 300.0f);
    s.y = 150.0f;  // the spread shot's first dive set aside
    Stage.StageMap[5][10] = CellSoftBlock;
    UpdateMapBackLayer();
    EXPECT_EQ(Stage.StageMap[5][10], CellEmpty);
    EXPECT_EQ(s.active, c.usedUp ? 0 : 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(YomeShotsTest, LiveShotsAreDrawnFromItemPngAtTheirTruncatedScreenPosition) {
  CameraX = 300.5f;
  YomeShot& a = PlaceShot(0, 100.25f, 40.75f);
  a.spawnCameraX = 250.0f;  // 100.25 + 250 - 300.5 = 49.75
  a.cellX = 192;
  YomeShot& b = PlaceShot(3, 30.0f, -20.5f);
  b.spawnCameraX = 260.0f;  // 30 + 260 - 300.5 = -10.5, truncated toward zero
  b.cellX = 448;
  PlaceShot(5, 10.0f, 10.0f).active = 0;
  PlaceShot(6, 10.0f, 10.0f).active = 2;  // only an active of exactly 1 is drawn
  DrawYomeShots();
  const std::vector<PlayCall> calls = LoggedCalls({"DrawRectGraph"});
  ASSERT_EQ(calls.size(), 2u);
  const std::vector<long long> expected[2] = {{49, 40, 192, 256, 64, 64}, {-10, -20, 448, 256, 64, 64}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i].what, "item.png");
    ASSERT_GE(calls[i].args.size(), 9u);
    EXPECT_EQ(std::vector<long long>(calls[i].args.begin(), calls[i].args.begin() + 6), expected[i]);
    EXPECT_EQ(calls[i].args[7], 1) << "drawn with transparency";
    EXPECT_EQ(calls[i].args[8], 0) << "never mirrored";
  }
}

// ---------------------------------------------------------------------------------------------
// A frame of play

TEST_F(YomeShotsTest, AShotFiredForP1InAFrameOfPlayHomesOntoAnEnemyAndHitsIt) {
  // A floor across row 15 and one kind 1 enemy (code 6) standing on it at column 25.
  std::vector<int32_t> cells(kMapRows * kMapColumns, CellEmpty);
  for (int column = 0; column < kMapColumns; ++column) cells[15 * kMapColumns + column] = CellStageBlock;
  cells[14 * kMapColumns + 25] = 6;
  const StageTable table{1, kMapColumns, cells.data()};
  StartStage(SceneArcade, 1, &table);
  // P1 lands on the floor first.
  for (int frame = 0; frame < 60; ++frame) RunGameplay();
  Enemy& enemy = Enemies.EnemySlots[1];
  ASSERT_EQ(enemy.kind, EnemyKind1);
  ASSERT_EQ(enemy.dead, 0);
  const int64_t hp = enemy.hp;
  ASSERT_GT(hp, 20);

  Player& p1 = Players.PlayerSlots[0];
  p1.facing = 0;
  SpawnYomeShot(static_cast<int32_t>(p1.bodyBox.left), static_cast<int32_t>(p1.bodyBox.top) + 20, 0);
  const YomeShot& shot = Shots.YomeShots[0];
  ASSERT_EQ(shot.active, 1);
  const float firedAt = shot.y;
  ASSERT_LT(firedAt, enemy.hitbox.top);
  headless::ClearCallLog();
  int frames = 0;
  while (shot.active != 0 && frames < 51) {
    RunGameplay();
    ++frames;
  }
  EXPECT_LT(frames, 51) << "the shot ran out without a hit";
  EXPECT_EQ(shot.locked, 1);
  EXPECT_EQ(shot.target, 1);
  EXPECT_GT(shot.y, firedAt) << "drawn down toward the enemy";
  EXPECT_EQ(enemy.hp, hp - 20);
  EXPECT_EQ(enemy.hitStun, 30);
  EXPECT_EQ(enemy.launched, 1);
  EXPECT_EQ(enemy.launchStep, 1);
  EXPECT_EQ(enemy.hitByP2, 1);
  EXPECT_GE(TimesPlayed("Hit1.wav"), 1);
  // The shot was drawn on every frame it flew, the frame of the hit not included.
  int shotPictures = 0;
  for (const PlayCall& c : LoggedCalls({"DrawRectGraph"})) {
    shotPictures += c.what == "item.png" && c.args.size() > 3 && c.args[3] == 256;
  }
  EXPECT_EQ(shotPictures, frames - 1);
}

}  // namespace
