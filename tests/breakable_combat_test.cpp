// Breakable combat: the hitbox, the push of a walking body, the players' attacks, flights into
// walls, ceilings and floors, flying objects striking enemies, and pushing apart.
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "breakable_fixture.h"
#include "front/scenes.h"
#include "play/progression.h"

namespace {

using CombatTest = BreakableTest;

// The body box of a player standing just right of the object's hitbox (325 to 347), overlapping
// it.
constexpr Box kBodyRight{340.0f, 368.0f, 300.0f, 371.0f};
// The mirror of kBodyRight: a body whose right side, at 330, reaches 5 pixels into the hitbox from
// the left.
constexpr Box kBodyLeft{300.0f, 330.0f, 300.0f, 371.0f};

// Offsets are cut toward zero before they move the box: 3.7 gives 3 and -2.2 gives -2. So left is
// 325 + 3 = 328 and top is 320 - 2 = 318, and right and bottom add 22 and 32, giving 350 and 350.
TEST_F(CombatTest, TheHitboxIsTwentyTwoByThirtyTwoInsideTheCellBox) {
  Breakable& b = Make(BreakableType1);
  b.offsetX = 3.7f;
  b.offsetY = -2.2f;
  // Cleared first so that the values below must come from Resolve.
  b.hitbox = Box{};
  Resolve();
  EXPECT_EQ(b.hitbox.left, 328.0f);
  EXPECT_EQ(b.hitbox.right, 350.0f);
  EXPECT_EQ(b.hitbox.top, 318.0f);
  EXPECT_EQ(b.hitbox.bottom, 350.0f);
}

// With no players Resolve does no work at all, not even on the hitbox, which stays at the cleared
// 0.
TEST_F(CombatTest, NothingHappensWithoutPlayers) {
  Menu.PlayerCount = 0;
  Breakable& b = Make(BreakableType1);
  b.hitbox = Box{};
  Resolve();
  EXPECT_EQ(b.hitbox.left, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Contact push

TEST_F(CombatTest, AWalkingBodyPushesTheObjectAway) {
  struct Case {
    const char* name;
    Box body;
    float push;
  };
  // A body overlapping the right side pushes the object left by 5.1, and one at the left side
  // pushes it right. A body covering both sides pushes nothing, and neither does one starting at
  // 348, one pixel past the hitbox's right edge of 347.
  const Case cases[] = {
      {"from the right", kBodyRight, -5.1f},
      {"from the left", kBodyLeft, 5.1f},
      {"level with it", Box{325.0f, 350.0f, 300.0f, 371.0f}, 0.0f},
      // Only the point 3 pixels in from the right edge lies inside this narrow body.
      {"inner point", Box{343.0f, 346.0f, 300.0f, 371.0f}, -5.1f},
      {"apart", Box{348.0f, 380.0f, 300.0f, 371.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object is made for each row, so offsetX after one Resolve is this row's push alone.
    Breakable& b = Make(BreakableType1);
    Players.PlayerSlots[0].bodyBox = c.body;
    Resolve();
    EXPECT_FLOAT_EQ(b.offsetX, c.push);
  }
}

// Each row adds a single condition on top of a pushing body; any one of them alone keeps offsetX
// at 0.
TEST_F(CombatTest, NoPushWhileAnyConditionHoldsItBack) {
  struct Case {
    const char* name;
    void (*set)(Breakable&, Player&);
  };
  const Case cases[] = {
      {"recently hit", [](Breakable& b, Player&) { b.launchTimer = 1; }},
      {"player down", [](Breakable&, Player&) { Progression.PlayerDown = 1; }},
      {"knocked down", [](Breakable&, Player& p) { p.knockDownTimer = 0.5f; }},
      {"spent", [](Breakable&, Player& p) { p.hp = 10.0f; }},
      {"wipe closing", [](Breakable&, Player&) { Scenes.ScreenWipe.closing = 1; }},
      {"wipe opening", [](Breakable&, Player&) { Scenes.ScreenWipe.opening = 1; }},
      {"dashing", [](Breakable&, Player& p) { p.dashing = 1; }},
      {"air-dodging", [](Breakable&, Player& p) { p.airDodging = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again for each row because several rows change shared game state, such as
    // Progression.PlayerDown or the wipe flags, which the next row must not inherit.
    SetUp();
    Breakable& b = Make(BreakableType1);
    Player& p = Players.PlayerSlots[0];
    p.bodyBox = kBodyRight;
    c.set(b, p);
    Resolve();
    EXPECT_EQ(b.offsetX, 0.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// Attacks

struct AttackCase {
  const char* name;
  int flag;  // liveHit 1 to 5; 25 sets liveHit2 and liveHit5
  // 0 faces right and 1 faces left; every horizontal result in a row flips sign with it.
  int32_t facing;
  // P1's super softens the plain hit's lift from -4 to -1 and sends a launcher straight to step 4.
  bool p1Super;
  // launchStep on entry, from 0 to 4.
  int32_t stepBefore;
  bool flyingBefore;
  int drawRange;  // 0: no damage draw
  // Hit points lost from the Type2 object's 90: the power plus the damage draw of 3. That is 23
  // for power A, 28 for power B, and 10 for a dash attack, which takes no draw.
  int32_t damage;
  int32_t stepAfter;
  bool flyingAfter;
  bool smashed;
  float vx;
  float vy;
  float offsetX;
  // P1's meter after the hit: a plain hit leaves it at 52, and every other row leaves it at 50.
  float sp;
  // The attacker's own hitStun after landing the blow.
  float hitStun;
  // Only the air smashes move the player, sending P1 up at -8.5.
  float playerVy;
};

// Every row uses a Type2 object at 90 hit points, with P1's attack box overlapping it and the live
// flags taken from flag. A launcher climbs one step per hit, with speeds of 4, 5, 7 and then 8 at
// step 4. The smashes drive the object down at 9 and mark it launched. When liveHit2 and liveHit5
// are both set, the launcher row wins.
TEST_F(CombatTest, EachAttackRowHurtsMovesAndLaunchesTheObject) {
  // Draws: the damage draw gives 3; powers A 20 and B 25.
  const AttackCase cases[] = {
      {"plain", 1, 0, false, 0, false, 10, 23, 0, false, false, 1.0f, -4.0f, 0.0f, 52.0f, 2.0f, 0.0f},
      {"plain ends a flight", 1, 1, false, 2, true, 10, 23, 2, false, false, -1.0f, -4.0f, 0.0f, 52.0f, 2.0f, 0.0f},
      {"plain in P1's super", 1, 0, true, 0, false, 10, 23, 0, false, false, 1.0f, -1.0f, 0.0f, 52.0f, 2.0f, 0.0f},
      {"launcher step 1", 2, 0, false, 0, false, 10, 28, 1, true, false, 4.0f, -3.0f, 2.0f, 50.0f, 8.0f, 0.0f},
      {"launcher step 2 left", 2, 1, false, 1, true, 10, 28, 2, true, false, -5.0f, -3.0f, -2.0f, 50.0f, 8.0f, 0.0f},
      {"launcher step 3", 2, 0, false, 2, true, 10, 28, 3, true, false, 7.0f, -3.0f, 2.0f, 50.0f, 8.0f, 0.0f},
      {"launcher stays at 4", 2, 0, false, 4, true, 10, 28, 4, true, false, 8.0f, -3.0f, 2.0f, 50.0f, 8.0f, 0.0f},
      {"launcher in P1's super", 2, 1, true, 0, false, 10, 28, 4, true, false, -8.0f, -3.0f, -2.0f, 50.0f, 8.0f, 0.0f},
      {"air smash", 3, 0, false, 0, false, 10, 28, 1, true, true, 1.0f, 9.0f, 0.0f, 50.0f, 4.0f, -8.5f},
      {"air smash stays at 4", 3, 1, true, 4, true, 10, 28, 4, true, true, -1.0f, 9.0f, 0.0f, 50.0f, 4.0f, -8.5f},
      {"combo smash", 4, 0, false, 1, false, 5, 28, 2, true, true, 1.0f, 9.0f, 0.0f, 50.0f, 8.0f, 0.0f},
      {"dash attack", 5, 1, false, 3, true, 0, 10, 3, true, false, -1.0f, -2.0f, 0.0f, 50.0f, 2.0f, 0.0f},
      {"dash attack, not flying", 5, 0, false, 0, false, 0, 10, 0, false, false, 1.0f, -2.0f, 0.0f, 50.0f, 2.0f, 0.0f},
      {"launcher over dash attack", 25, 0, false, 0, false, 10, 28, 1, true, false, 4.0f, -3.0f, 2.0f, 50.0f, 8.0f, 0.0f},
  };
  for (const AttackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // State is reset for each row, since every hit marks the object and changes P1.
    SetUp();
    Breakable& b = Make(BreakableType2);
    b.launchStep = c.stepBefore;
    b.launchCellFlag = c.flyingBefore;
    Player& p = Players.PlayerSlots[0];
    p.facing = c.facing;
    p.superActive = c.p1Super ? 1 : 0;
    p.attackBox = Box{330.0f, 400.0f, 300.0f, 340.0f};
    p.liveHit1 = c.flag == 1;
    p.liveHit2 = c.flag == 2 || c.flag == 25;
    p.liveHit3 = c.flag == 3;
    p.liveHit4 = c.flag == 4;
    p.liveHit5 = c.flag == 5 || c.flag == 25;
    Draws draws;
    // Dash attacks draw no damage, so their script starts with the particle-count draw.
    if (c.drawRange > 0) draws.push_back({c.drawRange, 3});
    draws.push_back({10, 1});  // six particles
    AddParticleDraws(draws, 6);
    // Scripted draws are used in order; ExpectScriptUsedUp then checks that Resolve took exactly
    // these, no more and no fewer.
    headless::ScriptRand(draws);
    Resolve();
    ExpectScriptUsedUp();
    EXPECT_EQ(b.hp, 90 - c.damage);
    EXPECT_EQ(b.launchStep, c.stepAfter);
    EXPECT_EQ(b.launchCellFlag, c.flyingAfter);
    EXPECT_EQ(b.launched, c.smashed);
    EXPECT_FLOAT_EQ(b.vx, c.vx);
    EXPECT_FLOAT_EQ(b.vy, c.vy);
    EXPECT_FLOAT_EQ(b.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(p.sp, c.sp);
    EXPECT_FLOAT_EQ(p.hitStun, c.hitStun);
    EXPECT_FLOAT_EQ(p.vy, c.playerVy);
    EXPECT_TRUE(b.hitByP1);
    EXPECT_FALSE(b.hitByP2);
    EXPECT_EQ(b.launchTimer, 60);
    EXPECT_EQ(b.burstCount, 6);
    EXPECT_EQ(LiveParticles(), 6);
    // Particles are kept in hundredths of a pixel. They start at 325 by 320 in every row, even in
    // rows where the hit moves the object by 2.
    EXPECT_EQ(Effects.Particles[0].x, 325 * 100);
    EXPECT_EQ(Effects.Particles[0].y, 320 * 100);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
  }
}

// A hit is refused while the attacker's hitStun is above zero, lands once it is zero, and is then
// refused again because hitByP1 marks the object. An empty script lets rand run seeded, so only
// the range of 20 to 30 is checked.
TEST_F(CombatTest, AnAttackHitsOncePerMarkAndNotDuringTheAttackersHitStop) {
  Breakable& b = Make(BreakableType3);
  Player& p = Players.PlayerSlots[0];
  p.attackBox = Box{330.0f, 400.0f, 300.0f, 340.0f};
  p.liveHit1 = 1;
  p.hitStun = 1.0f;
  headless::ScriptRand({});
  Resolve();
  EXPECT_EQ(b.hp, 10000);
  p.hitStun = 0.0f;
  Resolve();  // seeded draws: 20 to 30 off 10000
  EXPECT_GE(b.hp, 10000 - 30);
  EXPECT_LE(b.hp, 10000 - 20);
  const int32_t hp = b.hp;
  p.hitStun = 0.0f;
  Resolve();
  EXPECT_EQ(b.hp, hp);  // marked
  // An attack box wholly inside the hitbox does not meet its edges.
  b.hitByP1 = false;
  // The box from 330 to 340 by 325 to 345 lies wholly inside the hitbox, so no edge meets, and
  // clearing the mark does not matter.
  p.attackBox = Box{330.0f, 340.0f, 325.0f, 345.0f};
  Resolve();
  EXPECT_EQ(b.hp, hp);
}

// Each player's hit takes a damage draw of 0 and a particle-count draw of 0, which gives five
// particles, so each hit costs exactly power A.
TEST_F(CombatTest, BothPlayersCanHitInTheSameFrame) {
  Menu.PlayerCount = 2;
  Breakable& b = Make(BreakableType2);
  for (Player& p : Players.PlayerSlots) {
    p.attackBox = Box{330.0f, 400.0f, 300.0f, 340.0f};
    p.liveHit1 = 1;
  }
  Draws draws;
  for (int player = 0; player < 2; ++player) {
    draws.push_back({10, 0});
    draws.push_back({10, 0});
    AddParticleDraws(draws, 5);
  }
  headless::ScriptRand(draws);
  Resolve();
  ExpectScriptUsedUp();
  EXPECT_EQ(b.hp, 90 - 2 * kPowerA);
  EXPECT_TRUE(b.hitByP1);
  EXPECT_TRUE(b.hitByP2);
}

// Power A at the int32 maximum plus a draw of 10, against hit points only 5 above the minimum: the
// loss would run past the int32 range, and the hit points are held at the lowest value instead of
// wrapping.
TEST_F(CombatTest, HugeAttackPowersHoldHitPointsAtTheIntRange) {
  Breakable& b = Make(BreakableType3);
  b.hp = std::numeric_limits<int32_t>::min() + 5;
  Player& p = Players.PlayerSlots[0];
  p.attackPowerA = std::numeric_limits<int32_t>::max();
  p.attackBox = Box{330.0f, 400.0f, 300.0f, 340.0f};
  p.liveHit1 = 1;
  Draws draws{{10, 10}, {10, 0}};
  AddParticleDraws(draws, 5);
  headless::ScriptRand(draws);
  Resolve();
  ExpectScriptUsedUp();
  EXPECT_EQ(b.hp, std::numeric_limits<int32_t>::min());
}

// An impact at launch step 4 multiplies power B, here the int32 maximum, far past the range, and
// the hit points stop at the int32 minimum.
TEST_F(CombatTest, AHugeImpactLossIsHeldAtTheIntRangeToo) {
  Players.PlayerSlots[0].attackPowerB = std::numeric_limits<int32_t>::max();
  // A solid cell under the object turns the fall at speed 9 into an impact.
  SetCellAt(kRow + 1, kColumn, CellSolid);
  Breakable& b = Make(BreakableType2);
  b.vy = 9.0f;
  b.launched = true;
  b.launchCellFlag = true;
  b.launchStep = 4;
  headless::ScriptRand({{10, 10}});
  Resolve();
  ExpectScriptUsedUp();
  EXPECT_EQ(b.hp, std::numeric_limits<int32_t>::min());
}

// ---------------------------------------------------------------------------------------------
// Walls

struct WallCase {
  const char* name;
  float offsetX;  // -10 reaches into column 19, +10 into column 21
  // The column that gets the solid cell, in the object's row kRow.
  int wallColumn;
  bool flying;
  float vx;
  int32_t type;
  int32_t hpAfter;  // with a draw of 4 and launch step 2 (2 x 25)
  float offsetAfter;
  float vxAfter;
  float vyAfter;
  // Whether the crash counts: it plays Hit1.wav, takes the draw and resets launchStep to 0.
  bool sound;
};

// A resting object at a wall only loses its speed and gets its offset set back to 0. A flying one
// heading into the wall loses 4 + 2 x 25 = 54 hit points, bounces back at 2 and ends at 10 or -10.
// One flying away keeps its speed and offset. The flight flag ends in every row, and the bomb ends
// at 0.
TEST_F(CombatTest, WallsStopObjectsAndFlightsCrashIntoThem) {
  const WallCase cases[] = {
      {"resting at the left wall", -10.0f, 19, false, -1.0f, BreakableType1, 60, 0.0f, 0.0f, 0.0f, false},
      {"resting at the right wall", 10.0f, 21, false, 1.0f, BreakableType1, 60, 0.0f, 0.0f, 0.0f, false},
      {"flying into the left wall", -10.0f, 19, true, -6.0f, BreakableType1, 60 - 54, 10.0f, 2.0f, -5.0f, true},
      // At the right wall the ceiling probe's right column (right - 5) lies in the wall's cell
      // too, which takes the bounce's upward speed away; at the left (left + 5) it does not.
      {"flying into the right wall", 10.0f, 21, true, 6.0f, BreakableType2, 90 - 54, -10.0f, -2.0f, 0.0f, true},
      {"flying away from the left wall", -10.0f, 19, true, 6.0f, BreakableType1, 60, -10.0f, 6.0f, 0.0f, false},
      {"a bomb flying into a wall", 10.0f, 21, true, 6.0f, BreakableType3, 0, -10.0f, -2.0f, 0.0f, true},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // State is reset for each row.
    SetUp();
    SetCellAt(kRow, c.wallColumn, CellSolid);
    Breakable& b = Make(c.type);
    b.offsetX = c.offsetX;
    b.launchCellFlag = c.flying;
    b.launchStep = 2;
    b.vx = c.vx;
    // Only a crash takes a draw. Rows without a crash run on an empty script, so any stray draw
    // fails ExpectScriptUsedUp.
    headless::ScriptRand(c.sound ? Draws{{10, 4}} : Draws{});
    Resolve();
    ExpectScriptUsedUp();
    EXPECT_FALSE(b.launchCellFlag);
    EXPECT_EQ(b.hp, c.hpAfter);
    EXPECT_FLOAT_EQ(b.offsetX, c.offsetAfter);
    EXPECT_FLOAT_EQ(b.vx, c.vxAfter);
    EXPECT_FLOAT_EQ(b.vy, c.vyAfter);
    EXPECT_EQ(b.launchStep, c.sound ? 0 : 2);
    EXPECT_EQ(Sounds(), c.sound ? std::vector<std::string>{"Hit1.wav"} : std::vector<std::string>{});
  }
}

// A soft block stops a flight as well. With launchStep at 0 the crash takes no draw and costs
// nothing, and the speed of -3 becomes 1.
TEST_F(CombatTest, ALaunchAtStepZeroCrashesWithoutLoss) {
  SetCellAt(kRow, 19, CellSoftBlock);
  Breakable& b = Make(BreakableType1);
  b.offsetX = -10.0f;
  b.launchCellFlag = true;
  b.vx = -3.0f;
  headless::ScriptRand({});
  Resolve();
  ExpectScriptUsedUp();
  EXPECT_EQ(b.hp, 60);
  EXPECT_FLOAT_EQ(b.vx, 1.0f);
}

// The object sits far up and to the left with the camera at 0, so every probe reads outside the
// map. No wall or floor is found, and the offset and falling speed stay as they were.
TEST_F(CombatTest, ProbesOutsideTheMapFindNoWall) {
  Breakable& b = Make(BreakableType1, 1, 0, 0);
  b.offsetX = -100.0f;
  b.offsetY = -90.0f;
  b.vy = 1.0f;
  CameraX = 0.0f;
  Resolve();
  EXPECT_EQ(b.offsetX, -100.0f);
  EXPECT_EQ(b.vy, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Ceiling and floor

TEST_F(CombatTest, TheFloorCatchesAndSnapsAFallingObject) {
  // Solid ground, a platform and a hard block all catch the object. Falling and sideways speed end
  // at 0, the offset snaps back to 0, and a plain landing makes no sound.
  for (int32_t code : {CellSolid, CellPlatform, CellHardBlock}) {
    SCOPED_TRACE(code);
    SetUp();
    SetCellAt(kRow + 1, kColumn, code);
    Breakable& b = Make(BreakableType1);
    b.offsetY = 6.4f;  // bottom 358, in row 11
    b.vy = 3.0f;
    b.vx = 2.0f;
    Resolve();
    EXPECT_EQ(b.vy, 0.0f);
    EXPECT_EQ(b.vx, 0.0f);
    EXPECT_EQ(b.offsetY, 0.0f);
    EXPECT_TRUE(Sounds().empty());
  }
}

// With vy negative the floor test is skipped, so the offset of 6 and the speed of -1 stay, even
// over a solid cell.
TEST_F(CombatTest, ARisingObjectPassesThroughTheFloorTest) {
  SetCellAt(kRow + 1, kColumn, CellSolid);
  Breakable& b = Make(BreakableType1);
  b.offsetY = 6.0f;
  b.vy = -1.0f;
  Resolve();
  EXPECT_EQ(b.offsetY, 6.0f);
  EXPECT_EQ(b.vy, -1.0f);
}

// Every smashed landing clears both launch flags and the step, bounces the object up at -8 and
// plays Hit1.wav. The loss is the draw plus step x 25: Type2 at step 3 with a draw of 7 loses 82
// and keeps 8 of 90. The Type3 object ends at 0, and Type1 at step 0 takes no draw and keeps 60.
TEST_F(CombatTest, ASmashedObjectsLandingIsAnImpact) {
  struct Case {
    int32_t type;
    int32_t step;
    int32_t hpAfter;
  };
  for (const Case& c : {Case{BreakableType2, 3, 90 - 7 - 75}, Case{BreakableType3, 1, 0}, Case{BreakableType1, 0, 60}}) {
    SCOPED_TRACE(c.type);
    SetUp();
    SetCellAt(kRow + 1, kColumn, CellSolid);
    Breakable& b = Make(c.type);
    b.offsetY = 2.0f;
    b.vy = 9.0f;
    b.vx = 1.0f;
    b.launched = true;
    b.launchCellFlag = true;
    b.launchStep = c.step;
    headless::ScriptRand(c.step > 0 ? Draws{{10, 7}} : Draws{});
    Resolve();
    ExpectScriptUsedUp();
    EXPECT_FALSE(b.launched);
    EXPECT_FALSE(b.launchCellFlag);
    EXPECT_EQ(b.launchStep, 0);
    EXPECT_EQ(b.vy, -8.0f);
    EXPECT_EQ(b.vx, 0.0f);
    EXPECT_EQ(b.offsetY, 0.0f);
    EXPECT_EQ(b.hp, c.hpAfter);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
  }
}

// A flight that is not a smash only loses its falling speed on the floor. vx and the flight flag
// stay, unlike the plain landing above, which zeroes vx.
TEST_F(CombatTest, AnObjectFlyingSidewaysAlongTheFloorKeepsItsSpeed) {
  SetCellAt(kRow + 1, kColumn, CellSolid);
  Breakable& b = Make(BreakableType1);
  b.vy = 1.0f;
  b.vx = 5.0f;
  b.launchCellFlag = true;
  Resolve();
  EXPECT_EQ(b.vy, 0.0f);
  EXPECT_EQ(b.vx, 5.0f);
  EXPECT_TRUE(b.launchCellFlag);
}

// A ceiling cell stops the rise, and the offset is set to -2.
TEST_F(CombatTest, ACeilingStopsARisingObject) {
  SetCellAt(kRow - 1, kColumn, CellSolid);
  Breakable& b = Make(BreakableType1);
  b.offsetY = -3.0f;  // top 317, in row 9
  b.vy = -4.0f;
  Resolve();
  EXPECT_EQ(b.vy, 0.0f);
  EXPECT_EQ(b.offsetY, -2.0f);
}

// ---------------------------------------------------------------------------------------------
// Enemies

TEST_F(CombatTest, AFlyingObjectStrikesAnEnemyAndBreaksInItsNextStep) {
  // The enemy's box lies right of the object's, within 5 pixels below its top.
  Enemy& e = PlaceEnemy(9, Box{340.0f, 374.0f, 324.0f, 356.0f});
  Breakable& b = Make(BreakableType1, 2);
  b.launchCellFlag = true;
  b.launchStep = 2;
  b.vx = 5.0f;
  Draws draws{{5, 2}, {10, 1}};  // loss 2 + (2 + 3) x 25; three particles
  AddParticleDraws(draws, 3);
  headless::ScriptRand(draws);
  Resolve(2);
  ExpectScriptUsedUp();
  EXPECT_EQ(e.hp, 1000 - 127);
  // The strike makes exactly one WaitTimer call, with 4.
  ASSERT_EQ(headless::WaitTimerCalls().size(), 1u);
  EXPECT_EQ(headless::WaitTimerCalls().back(), 4);
  // The enemy is sent up at -6 and along the object's direction at 1, with its hitStun set to 60.
  EXPECT_EQ(e.vy, -6.0f);
  EXPECT_EQ(e.vx, 1.0f);
  EXPECT_EQ(e.hitStun, 60);
  EXPECT_EQ(b.burstCount, 3);
  EXPECT_EQ(LiveParticles(), 3);
  EXPECT_FALSE(b.launchCellFlag);
  // The object reaches 0 hit points in the strike but is not yet dead; that happens in its next
  // Update.
  EXPECT_EQ(b.hp, 0);
  // No longer flying, it is pushed back from the enemy at once.
  EXPECT_FLOAT_EQ(b.offsetX, -3.1f);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});

  // The next step scripts ten particle draws with 400, then one draw of range 2. After it the
  // object is dead and the run score is 100.
  Draws burst;
  AddParticleDraws(burst, 10, 400);
  burst.push_back({2, 1});
  headless::ScriptRand(burst);
  Update(b);
  ExpectScriptUsedUp();
  EXPECT_TRUE(b.dead);
  EXPECT_EQ(Progression.RunScore, 100);
}

// An enemy with hitStun 1 is not struck, and the flight goes on. Once the enemy is free, a flying
// Type4 object strikes nothing either and makes no WaitTimer call.
TEST_F(CombatTest, EnemiesInHitStunOrFallingBombsAreNotStruck) {
  Enemy& e = PlaceEnemy(9, Box{340.0f, 374.0f, 324.0f, 356.0f});
  e.hitStun = 1;
  Breakable& b = Make(BreakableType1);
  b.launchCellFlag = true;
  b.launchStep = 2;
  b.vx = -5.0f;
  headless::ScriptRand({});
  Resolve();
  EXPECT_EQ(e.hp, 1000);
  EXPECT_TRUE(b.launchCellFlag);
  EXPECT_EQ(b.offsetX, 0.0f);  // flying objects are not pushed apart

  e.hitStun = 0;
  Breakable& bomb = Make(BreakableType4, 2);
  bomb.launchCellFlag = true;
  bomb.launchStep = 2;
  Resolve(2);
  ExpectScriptUsedUp();
  EXPECT_EQ(e.hp, 1000);
  EXPECT_TRUE(bomb.launchCellFlag);
  EXPECT_TRUE(headless::WaitTimerCalls().empty());
}

// A Type3 object at step 4 flies left into an enemy on its left. The loss of 7 x power B is
// checked in 64-bit arithmetic against 1000. The enemy moves at -1 along the flight, and the
// object, now at 0 hit points, is pushed right by 3.1.
TEST_F(CombatTest, ABombFlyingIntoAnEnemyExplodesAndStrikesWithHugePowerSafely) {
  Players.PlayerSlots[0].attackPowerB = std::numeric_limits<int32_t>::max();
  Enemy& e = PlaceEnemy(9, Box{300.0f, 330.0f, 324.0f, 356.0f});
  Breakable& b = Make(BreakableType3);
  b.launchCellFlag = true;
  b.launchStep = 4;
  b.vx = -5.0f;
  Draws draws{{5, 0}, {10, 0}};
  AddParticleDraws(draws, 2);
  headless::ScriptRand(draws);
  Resolve();
  ExpectScriptUsedUp();
  EXPECT_EQ(e.hp, 1000 - 7LL * std::numeric_limits<int32_t>::max());
  EXPECT_EQ(e.vx, -1.0f);
  EXPECT_EQ(b.hp, 0);
  EXPECT_FLOAT_EQ(b.offsetX, 3.1f);
}

// A standing object overlapping both an enemy and another object is pushed 3.1 away from each,
// -6.2 in all. A launched enemy or a flying neighbour adds no push, which leaves -3.1.
TEST_F(CombatTest, ObjectsArePushedApartFromEnemiesAndEachOther) {
  struct Case {
    const char* name;
    bool enemyLaunched;
    bool otherFlying;
    float push;
  };
  const Case cases[] = {
      {"both standing", false, false, -6.2f},
      {"launched enemy", true, false, -3.1f},
      {"flying neighbour", false, true, -3.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Enemy& e = PlaceEnemy(9, Box{340.0f, 374.0f, 324.0f, 356.0f});
    e.launched = c.enemyLaunched ? 1 : 0;
    Breakable& other = Make(BreakableType2, 5);
    // Set by hand so that it overlaps the right side of b's hitbox, which runs from 325 to 347.
    other.hitbox = Box{336.0f, 358.0f, 316.0f, 348.0f};
    other.launchCellFlag = c.otherFlying;
    Breakable& b = Make(BreakableType1, 2);
    Resolve(2);
    EXPECT_FLOAT_EQ(b.offsetX, c.push);
    EXPECT_EQ(other.hitbox.left, 336.0f);  // the other moves in its own step
  }
}

// The neighbour overlaps b's left side and pushes it right by 3.1. With two players that step runs
// twice, giving 6.2.
TEST_F(CombatTest, WithTwoPlayersTheMapAndNeighbourStepsRunTwice) {
  Menu.PlayerCount = 2;
  Breakable& other = Make(BreakableType2, 5);
  other.hitbox = Box{300.0f, 330.0f, 316.0f, 348.0f};
  Breakable& b = Make(BreakableType1, 2);
  Resolve(2);
  EXPECT_FLOAT_EQ(b.offsetX, 6.2f);
}

}  // namespace
