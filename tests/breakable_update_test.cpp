// Breakable objects' own step: start values, gravity and falling out, destruction and its
// rewards, the falling bomb's start, the explosion area, the flight's timer and trail, drawing.
#include <cstdint>
#include <ostream>
#include <vector>

#include "actors/breakable.h"
#include "app/assets.h"
#include "breakable_fixture.h"
#include "front/scenes.h"
#include "play/progression.h"
#include "pools/shots.h"

namespace {

using UpdateTest = BreakableTest;

// ---------------------------------------------------------------------------------------------
// Start values

TEST_F(UpdateTest, EachTypeGetsItsStartValuesOnce) {
  // Each case lists a type's start hit points and score value, its gravity, and the sprite row
  // that an update of a live object sets.
  struct Case {
    int32_t type;
    int32_t hp;
    int32_t score;
    float gravity;
    int32_t spriteRow;
  };
  const Case cases[] = {
      {BreakableType1, 60, 100, 0.3f, 0},
      {BreakableType2, 90, 100, 0.3f, 1},
      {BreakableType3, 10000, 0, 0.25f, 3},
      {BreakableType4, 1, 0, 0.25f, 3},
  };
  // ApplyBreakableStats takes no argument, so each pass resets slot 7, types it and points
  // MapEnemies.CurrentBreakableIndex at it before the call.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    Breakable& b = Breakables.BreakableSlots[7];
    ResetBreakable(b);
    b.type = c.type;
    MapEnemies.CurrentBreakableIndex = 7;
    ApplyBreakableStats();
    // The contact pad is 1 for each of the four known types, unlike gravity, hit points and score.
    EXPECT_TRUE(b.statsApplied);
    EXPECT_EQ(b.hp, c.hp);
    EXPECT_EQ(b.scoreValue, c.score);
    EXPECT_EQ(b.contactPad, 1);
    EXPECT_FLOAT_EQ(b.gravity, c.gravity);
    // Applied once: hit points lost stay lost.
    b.hp = 5;
    ApplyBreakableStats();
    EXPECT_EQ(b.hp, 5);
    // The sprite row is set by every update of a live object.
    b.spriteRow = 9;
    b.launched = true;  // keeps a falling bomb from starting
    // A live update rewrites the row 9 planted above with the type's own row, so a stale row
    // cannot survive a step.
    Update(b);
    EXPECT_EQ(b.spriteRow, c.spriteRow);
  }
}

TEST_F(UpdateTest, AFreeOrUnknownTypeIsOnlyMarkedApplied) {
  // Types 0, 5 and -1 fall outside the four known ones: the call still sets statsApplied so it is
  // not repeated, but hit points stay 0 and the planted contact pad 7 and gravity 0.5 are left as
  // they were.
  for (int32_t type : {0, 5, -1}) {
    Breakable& b = Breakables.BreakableSlots[3];
    ResetBreakable(b);
    b.type = type;
    b.contactPad = 7;
    b.gravity = 0.5f;
    MapEnemies.CurrentBreakableIndex = 3;
    ApplyBreakableStats();
    EXPECT_TRUE(b.statsApplied) << type;
    EXPECT_EQ(b.hp, 0) << type;
    EXPECT_EQ(b.contactPad, 7) << type;
    EXPECT_FLOAT_EQ(b.gravity, 0.5f) << type;
  }
}

// ---------------------------------------------------------------------------------------------
// Gravity and falling out

TEST_F(UpdateTest, GravityActsOnlyBelowFiveAndTheStepMovesByBothSpeeds) {
  Breakable& b = Make(BreakableType1);
  b.vy = 4.9f;
  b.vx = 1.5f;
  // A vy of 4.9 is below 5, so type 1's gravity of 0.3 is added once, giving 5.2, and the offset
  // then moves by that new speed. At 5.2 the next step adds no gravity, so offsetY goes from 5.2
  // to 10.4 while offsetX gains 1.5 each step.
  Update(b);
  EXPECT_FLOAT_EQ(b.vy, 5.2f);
  EXPECT_FLOAT_EQ(b.offsetY, 5.2f);
  EXPECT_FLOAT_EQ(b.offsetX, 1.5f);
  Update(b);
  EXPECT_FLOAT_EQ(b.vy, 5.2f);
  EXPECT_FLOAT_EQ(b.offsetY, 10.4f);
  EXPECT_FLOAT_EQ(b.offsetX, 3.0f);
  // Only the offsets move; the cell position stays at the cell's pixel corner, 32 pixels per cell.
  EXPECT_EQ(b.cellX, kColumn * 32.0f);
  EXPECT_EQ(b.cellY, kRow * 32.0f);
}

TEST_F(UpdateTest, FallingOutOfTheMapGivesNothingUnlessItsHitPointsAreGone) {
  struct Case {
    int32_t hp;
    bool rewarded;
  };
  for (const Case& c : {Case{60, false}, Case{0, true}, Case{-30, true}}) {
    SCOPED_TRACE(c.hp);
    SetUp();
    Breakable& b = Make(BreakableType1);
    b.hp = c.hp;
    // With vy at 5.0 no gravity is added, and one step from offsetY 549 ends the object with
    // offsetY pinned at 650.
    b.offsetY = 549.0f;
    b.vy = 5.0f;
    Update(b);
    EXPECT_TRUE(b.dead);
    EXPECT_EQ(b.offsetY, 650.0f);
    // Only hit points at or below zero earn the rewards: 100 score, player 1's sp from 50 to 60,
    // ten particles and the Dead1 sound.
    EXPECT_EQ(Progression.RunScore, c.rewarded ? 100 : 0);
    EXPECT_EQ(Players.PlayerSlots[0].sp, c.rewarded ? 60.0f : 50.0f);
    EXPECT_EQ(LiveParticles(), c.rewarded ? 10 : 0);
    EXPECT_EQ(Sounds(), c.rewarded ? std::vector<std::string>{"Dead1.wav"} : std::vector<std::string>{});
  }
}

// ---------------------------------------------------------------------------------------------
// Destruction and rewards

TEST_F(UpdateTest, DestructionRewardsBothPlayersAndBurstsFromTheHitboxCorner) {
  struct Case {
    int32_t type;
    int players;
    int32_t score;
    int burst;
    int32_t cellX;
    int32_t cellY;
  };
  // Types 1 and 2 burst 10 particles and score 100, while types 3 and 4 burst 30 and score
  // nothing. The cell each particle records differs between the two pairs.
  const Case cases[] = {
      {BreakableType1, 1, 100, 10, 390, 260}, {BreakableType2, 2, 100, 10, 390, 260},
      {BreakableType3, 2, 0, 30, 0, 520},     {BreakableType4, 1, 0, 30, 0, 520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " players " << c.players);
    SetUp();
    Menu.PlayerCount = c.players;
    Progression.RunScore = 1000;
    Breakable& b = Make(c.type, 4);
    b.launched = true;  // a falling bomb that has landed
    b.hp = 0;
    Draws draws;
    // Each particle takes three scripted draws, given as range and result: a 400 draw returning
    // 150+i, a 300 draw returning 40 and a 10 draw returning 2. The pair after them is the drop
    // draw, GetRand(2) returning 1, which leaves no item.
    for (int i = 0; i < c.burst; ++i) draws.insert(draws.end(), {{400, 150 + i}, {300, 40}, {10, 2}});
    draws.push_back({2, 1});
    headless::ScriptRand(draws);
    Update(b);
    // Every scripted draw must be consumed, so the count and order of random calls is part of what
    // is checked.
    ExpectScriptUsedUp();
    EXPECT_TRUE(b.dead);
    // Destruction clears statsApplied, which is why the later ApplyBreakableStats call refills the
    // hit points.
    EXPECT_FALSE(b.statsApplied);
    EXPECT_EQ(b.burstCount, c.burst);
    EXPECT_EQ(Progression.RunScore, 1000 + c.score);
    EXPECT_EQ(Players.PlayerSlots[0].sp, 60.0f);
    // With two players, player 2's sp rises from 50 to 60 as well; with one it stays at 50.
    EXPECT_EQ(Players.PlayerSlots[1].sp, c.players == 2 ? 60.0f : 50.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Dead1.wav"});
    ASSERT_EQ(LiveParticles(), c.burst);
    for (int i = 0; i < c.burst; ++i) {
      const Particle& p = Effects.Particles[i];
      // Particle positions are in hundredths, starting 30 pixels up and left of the hitbox corner
      // (325, 320). vx is the 400 draw less 200, so 150+i gives -50+i.
      EXPECT_EQ(p.x, (325 - 30) * 100);
      EXPECT_EQ(p.y, (320 - 30) * 100);
      EXPECT_EQ(p.vx, 150 + i - 200);
      EXPECT_EQ(p.vy, -40);
      EXPECT_EQ(p.gravity, 3);
      EXPECT_EQ(p.alpha, 250);
      EXPECT_EQ(p.cellX, c.cellX);
      EXPECT_EQ(p.cellY, c.cellY);
      EXPECT_EQ(p.spawnCameraX, kCamera);
    }
    // Destroyed, the next stats call refills its hit points without bringing it back.
    ApplyBreakableStats();
    EXPECT_TRUE(b.dead);
    EXPECT_GT(b.hp, 0);
  }
}

TEST_F(UpdateTest, TheDropChanceIsOneDrawOfGetRandTwoInEveryMode) {
  // Each scene is run with each drop draw. AddParticleDraws scripts the ten burst particles before
  // the single GetRand(2) draw.
  for (int scene : {SceneArcade, SceneSurvival, SceneDarkMode}) {
    for (int draw : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "scene " << scene << ", draw " << draw);
      SetUp();
      Scenes.CurrentScene = scene;
      Breakable& b = Make(BreakableType1);
      b.hp = -4;
      Draws draws;
      AddParticleDraws(draws, 10, 400);
      draws.push_back({2, draw});
      headless::ScriptRand(draws);
      Update(b);
      ExpectScriptUsedUp();
      EXPECT_TRUE(b.dead);
      // A draw of 0 leaves a heal item where the object's hitbox stood.
      int items = 0;
      for (const DropItem& item : Shots.DropItems) items += item.active != 0 ? 1 : 0;
      EXPECT_EQ(items, draw == 0 ? 1 : 0);
      if (draw == 0) {
        // The item's x is the hitbox's left edge cut to an integer.
        EXPECT_EQ(Shots.DropItems[0].x, static_cast<int32_t>(b.hitbox.left));
      }
    }
  }
}

TEST_F(UpdateTest, AFullParticlePoolSkipsTheBurstButNotTheRewards) {
  for (Particle& p : Effects.Particles) p.active = 1;
  Breakable& b = Make(BreakableType2);
  b.hp = 0;
  // With every particle slot taken, no particle draws are scripted. The script still runs out
  // exactly, so the burst asks for no random numbers, yet the score is paid.
  headless::ScriptRand({{2, 2}});  // no particle draws
  Update(b);
  ExpectScriptUsedUp();
  EXPECT_TRUE(b.dead);
  EXPECT_EQ(Progression.RunScore, 100);
}

TEST_F(UpdateTest, AnObjectInFlightIsNotDestroyedUntilItsFlightEnds) {
  Breakable& b = Make(BreakableType1);
  b.hp = -10;
  b.launchCellFlag = true;
  b.launchStep = 3;
  b.launchTimer = 2;
  // While launchCellFlag is set, hit points of -10 do not destroy the object; the step only counts
  // the flight timer down from 2 to 1.
  Update(b);
  EXPECT_FALSE(b.dead);
  EXPECT_TRUE(b.launchCellFlag);
  EXPECT_EQ(b.launchTimer, 1);
  Update(b);  // the timer runs out after the destruction test
  EXPECT_FALSE(b.dead);
  EXPECT_FALSE(b.launchCellFlag);
  EXPECT_EQ(b.launchStep, 0);
  EXPECT_EQ(b.launchTimer, 0);
  // With the flight over, the next step destroys the object and pays type 1's 100 points.
  Update(b);
  EXPECT_TRUE(b.dead);
  EXPECT_EQ(Progression.RunScore, 100);
  // A destroyed object is not stepped on but its sideways speed.
  const float y = b.offsetY;
  b.vx = 2.0f;
  // offsetY keeps its value while offsetX gains the 2.0 of vx from 0.
  Update(b);
  EXPECT_EQ(b.offsetY, y);
  EXPECT_EQ(b.offsetX, 2.0f);
}

// ---------------------------------------------------------------------------------------------
// Flight trail

TEST_F(UpdateTest, FlyingObjectsLeaveATrailOfTheirType) {
  struct Case {
    int32_t type;
    int32_t x;
    int32_t y;
    int32_t cellX;
    int32_t cellY;
  };
  // With launch step 2 the object sources take the flight's cell (130, 390); the bomb's trail
  // is its own style.
  const Case cases[] = {
      {BreakableType1, 325, 320, 130, 390},
      {BreakableType2, 325, 320, 130, 390},
      {BreakableType3, 325 + 28, 320 - 25, 130, 390},
      {BreakableType4, 325 + 28, 320 - 25, 390, 390},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetUp();
    Breakable& b = Make(c.type, 6);
    b.launched = true;
    b.launchCellFlag = true;
    b.launchStep = 2;
    b.launchTimer = 30;
    Draws draws;
    // The type 4 trail draws from a range of 400 and the others from 300; one particle is scripted
    // each time.
    AddParticleDraws(draws, 1, c.type == BreakableType4 ? 400 : 300);
    headless::ScriptRand(draws);
    Update(b);
    ExpectScriptUsedUp();
    ASSERT_EQ(LiveParticles(), 1);
    const Particle& p = Effects.Particles[0];
    // Types 1 and 2 trail from the hitbox corner (325, 320), and types 3 and 4 from 28 right and
    // 25 up of it.
    EXPECT_EQ(p.x, c.x * 100);
    EXPECT_EQ(p.y, c.y * 100);
    EXPECT_EQ(p.cellX, c.cellX);
    EXPECT_EQ(p.cellY, c.cellY);
  }
}

// ---------------------------------------------------------------------------------------------
// The falling bomb

TEST_F(UpdateTest, AFallingBombStartsAboveItsCellAndMarksThePlayerOfItsRow) {
  struct Case {
    int row;
    bool p1;
    bool p2;
  };
  // Row 0 marks player 1, row 1 marks player 2, and any other row marks neither.
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
    SCOPED_TRACE(c.row);
    SetUp();
    Breakable& b = Make(BreakableType4, 2, c.row, 40);
    b.hitbox = Box{-100.0f, -100.0f, -100.0f, -100.0f};  // never placed yet
    Draws draws;
    AddParticleDraws(draws, 1, 400);  // the first trail particle
    headless::ScriptRand(draws);
    Update(b, c.row, 40);
    ExpectScriptUsedUp();
    EXPECT_TRUE(b.launched);
    EXPECT_TRUE(b.launchCellFlag);
    EXPECT_EQ(b.launchTimer, 119);
    EXPECT_EQ(b.vy, 7.0f);  // too fast for gravity
    EXPECT_EQ(b.vx, -2.0f);
    // The start places the bomb 80 pixels above its cell and the same step moves it by vy 7 and vx
    // -2: -80 + 7 = -73, and 0 - 2 = -2.
    EXPECT_EQ(b.offsetY, -73.0f);
    EXPECT_EQ(b.offsetX, -2.0f);
    EXPECT_EQ(b.hitByP1, c.p1);
    EXPECT_EQ(b.hitByP2, c.p2);
    // The first trail particle comes from the unplaced hitbox left of -100 plus 28, in hundredths.
    EXPECT_EQ(Effects.Particles[0].x, (-100 + 28) * 100);
    // Started once: the next step only falls on.
    headless::ScriptRand({});
    // The second step only moves on: -73 + 7 = -66 and -2 - 2 = -4, with the timer down from 119
    // to 118.
    Update(b, c.row, 40);
    EXPECT_EQ(b.offsetY, -66.0f);
    EXPECT_EQ(b.offsetX, -4.0f);
    EXPECT_EQ(b.launchTimer, 118);
  }
}

TEST_F(UpdateTest, ABombWithoutHitPointsOrAlreadyLaunchedDoesNotStart) {
  Breakable& b = Make(BreakableType4);
  b.hp = 0;
  b.launched = false;
  b.dead = true;
  // With hit points at 0, nothing starts and the offset stays at 0.
  Update(b);
  EXPECT_FALSE(b.launched);
  EXPECT_EQ(b.offsetY, 0.0f);
  // A destroyed type-4 bomb with hit points again starts while dead: its area drifts left.
  b.hp = 1;
  // A dead object moves only sideways, so the start's -80 stays as it is while vx -2 still moves
  // offsetX to -2.
  Update(b);
  EXPECT_TRUE(b.launched);
  EXPECT_TRUE(b.launchCellFlag);
  EXPECT_EQ(b.offsetY, -80.0f);
  EXPECT_EQ(b.offsetX, -2.0f);
}

// ---------------------------------------------------------------------------------------------
// The explosion area

TEST_F(UpdateTest, ADestroyedBombsAreaGrowsForTwelveStepsThenIsGone) {
  for (int32_t type : {BreakableType3, BreakableType4}) {
    SCOPED_TRACE(type);
    SetUp();
    Breakable& b = Make(type);
    b.launched = true;
    b.dead = true;
    b.hp = 0;
    // x = 640 - 320 = 320; the top and bottom move on from the hitbox at destruction.
    for (int step = 0; step <= 12; ++step) {
      const int32_t ticks = step * 5;
      Update(b);
      EXPECT_EQ(b.blastTicks, ticks + 5) << step;
      if (step < 12) {
        EXPECT_FLOAT_EQ(b.hitbox.left, 320.0f - 1.5f * ticks) << step;
        EXPECT_FLOAT_EQ(b.hitbox.right, 352.0f + 1.5f * ticks) << step;
        EXPECT_FLOAT_EQ(b.hitbox.top, 320.0f - 5.0f * (step + 1)) << step;
        EXPECT_FLOAT_EQ(b.hitbox.bottom, 352.0f + 2.0f * (step + 1)) << step;
      } else {
        EXPECT_EQ(b.hitbox.left, 0.0f);
        EXPECT_EQ(b.hitbox.right, 0.0f);
        EXPECT_EQ(b.hitbox.top, 0.0f);
        EXPECT_EQ(b.hitbox.bottom, 0.0f);
      }
    }
    // Five more steps add 25 to make 90, and the area stays cleared.
    for (int step = 0; step < 5; ++step) Update(b);
    EXPECT_EQ(b.hitbox.left, 0.0f);
    EXPECT_EQ(b.blastTicks, 90);
  }
}

TEST_F(UpdateTest, OnlyBombsHaveAnExplosionAreaAndTheClockSaturates) {
  Breakable& crate = Make(BreakableType2);
  crate.dead = true;
  // A dead type 2 object gets no blast clock, and its hitbox is left at 325.
  Update(crate);
  EXPECT_EQ(crate.blastTicks, 0);
  EXPECT_EQ(crate.hitbox.left, 325.0f);

  Breakable& bomb = Make(BreakableType3, 2);
  bomb.dead = true;
  // A clock already at 1000000000 is not advanced, so it never wraps.
  bomb.blastTicks = 1000000000;
  Update(bomb);
  EXPECT_EQ(bomb.blastTicks, 1000000000);
  EXPECT_EQ(bomb.hitbox.left, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(UpdateTest, DrawingShowsTheTypesRowAndASlidingCratesSecondPicture) {
  struct Case {
    int32_t type;
    float vx;
    int32_t row;
    long long sourceX;
  };
  const Case cases[] = {
      {BreakableType1, 0.0f, 0, 0},  {BreakableType1, -1.0f, 0, 64}, {BreakableType2, 3.0f, 1, 0},
      {BreakableType3, 1.0f, 3, 0},  {BreakableType4, 0.0f, 3, 0},
  };
  const long long item = Assets.PictureHandles[PicItem];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " vx " << c.vx);
    headless::ClearCallLog();
    Breakable& b = Make(c.type);
    b.spriteRow = c.row;
    b.vx = c.vx;
    // The offsets are cut toward zero, so 3.7 gives 3 and -2.2 gives -2. The source y is the row
    // times 64, and only type 1 moving left (vx -1) takes the second picture at source x 64.
    b.offsetX = 3.7f;
    b.offsetY = -2.2f;
    DrawBreakable(b);
    const std::vector<PlayCall> sprites = LoggedCalls({"DrawRectGraph"});
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].what, "item.png");
    // x = 640 - 320 + 3 - 16, y = 320 - 2 - 27.
    EXPECT_EQ(sprites[0].args, (std::vector<long long>{307, 291, c.sourceX, c.row * 64LL, 64, 64, item, TRUE, FALSE}));
  }
}

TEST_F(UpdateTest, DrawingFarOffPositionsIsClampedNotWrapped) {
  Breakable& b = Make(BreakableType1);
  b.offsetX = 3.0e9f;
  b.offsetY = -3.0e9f;
  DrawBreakable(b);
  const std::vector<PlayCall> sprites = LoggedCalls({"DrawRectGraph"});
  ASSERT_EQ(sprites.size(), 1u);
  // An offset of 3e9 is beyond the int range, so x comes out as INT32_MAX instead of a wrapped
  // value.
  EXPECT_EQ(sprites[0].args[0], INT32_MAX);
  // The offset is held at the int range before the cell row is added.
  EXPECT_EQ(sprites[0].args[1], INT32_MIN + 320LL - 27);
}

}  // namespace
