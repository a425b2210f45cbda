// Enemy combat: the hitbox, contact with the players' bodies, the players' attacks, launched
// enemies against walls, ceilings, floors and other enemies, the kind -55 stomp, ledges,
// engagement and separation.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "actors/enemy.h"
#include "actors/enemy_combat.h"
#include "common/geometry.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"

namespace {

using Draws = std::vector<std::pair<int, int>>;

// With the cell at column 20 (x 640), the hitbox left is 640 - 320 - 1 = 319 and its right is 640
// - 320 + 32 + 1 = 353. The extra half pixel would show up in every edge if it were ever rounded
// instead.
constexpr float kCamera = 320.5f;  // truncated to 320 wherever the hitbox is placed
// Row 10 puts the cell's top at 320 px. Row 11, just below, is where floors, ledge cells and
// stomped blocks are laid.
constexpr int kRow = 10;
// Column 20 starts at x 640. Walls go in columns 19 and 21, beside the hitbox's left edge 319 and
// right edge 353.
constexpr int kColumn = 20;
// Far up and to the left of every placed enemy, well outside a sight range of 100, so a player
// parked here neither touches nor engages anything.
constexpr Box kFarAway{-5000.0f, -4972.0f, -5000.0f, -4900.0f};
// Every loss is checked as kFullHp minus the expected amount. The amount may exceed it: hit points
// are allowed to go below zero.
constexpr int64_t kFullHp = 1000;
// Two different powers let each expected loss show which one was used: A for the swing and the
// dash, B for launches, spikes, crashes and strikes.
constexpr int32_t kPowerA = 21;
constexpr int32_t kPowerB = 25;

// Starts from an empty map and a camera at 320.5, with every player slot far away and without an
// attack box. Each test then switches on only the contact, attack or terrain it examines.
class EnemyCombatTest : public PlayTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the map, camera and player fields below overwrite whatever it
    // left.
    PlayTest::SetUp();
    // Each test lays only the cells it names on an empty map.
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    CameraX = kCamera;
    // Every slot is prepared, not only the active players, so tests that raise Menu.PlayerCount
    // find P2 ready.
    for (int i = 0; i < kPlayerSlotCount; ++i) {
      Player& p = Players.PlayerSlots[i];
      // Slot 0 is Apil and every other slot is Yome. The contact tests rely on this to predict
      // which damage voice file plays.
      p.character = i == 0 ? CharacterApil : CharacterYome;
      p.hp = p.maxHp = 150.0f;
      // SP starts at 50, so the swing's gain shows as 53 in the attack table.
      p.sp = 50.0f;
      p.attackPowerA = kPowerA;
      p.attackPowerB = kPowerB;
      p.bodyBox = kFarAway;
      p.attackBox = NoAttackBox;
    }
    // Slot 1 is the enemy most tests use. Resolve sets the index again for whichever slot it
    // resolves.
    MapEnemies.CurrentEnemyIndex = 1;
  }

  // A living, unstunned kind 1 enemy standing in the cell (row, column), old enough to walk; with
  // the camera at 320.5 and the cell at (10, 20) its hitbox is left 319, right 353, top 319,
  // bottom 352.
  static Enemy& PlaceEnemy(int index, int32_t kind = EnemyKind1, int row = kRow, int column = kColumn) {
    Enemy& e = Enemies.EnemySlots[index];
    // Assigning a fresh record clears launch, stun, hit marks, engagement, speeds and offsets left
    // by an earlier loop pass, so every case starts from the same enemy.
    e = Enemy{};
    e.kind = kind;
    e.hp = e.shownHp = e.maxHp = kFullHp;
    // A contact hit costs the player exactly this much: 150 - 16 = 134 in the contact tests.
    e.attackPower = 16;
    // For engagement the hitbox is widened by 100 on each side: 219..453 across and 219..452 down.
    e.sightRange = 100;
    // Pads of 1 give the hitbox 319..353 across and a top of 319. The bottom, 320 + 32 = 352,
    // takes no pad.
    e.hitboxPadX = 1;
    e.hitboxPadTop = 1;
    e.statsApplied = 1;
    // Facing 1 is the leftward value in these tests: a swing while facing 1 sends the enemy to vx
    // -1.
    e.facing = 1;
    e.cellX = static_cast<float>(column * 32);
    e.cellY = static_cast<float>(row * 32);
    // An age of 99 blocks contact hits in a test below; 100 does not.
    e.age = 100;
    return e;
  }

  // The global current-enemy index is set before the call, because the enemy-against-enemy loop is
  // shown below to skip the enemy at that index.
  static void Resolve(int index) {
    MapEnemies.CurrentEnemyIndex = index;
    ResolveEnemyCombat(Enemies.EnemySlots[index]);
  }

  // Both end columns are included: FillRow(11, 18, 22, code) sets five cells.
  static void FillRow(int row, int firstColumn, int lastColumn, int32_t code) {
    for (int c = firstColumn; c <= lastColumn; ++c) SetCellAt(row, c, code);
  }

  // The files of the sounds played, in order.

  // The draws of `count` hit particles of an enemy whose state is (launched, vx) at the time.
  static void AddParticleDraws(Draws& draws, int count, bool launched, float vx) {
    // The scripted draws must match the order the code asks for them. A launched enemy with vx 0
    // takes one draw fewer per particle, so the list depends on the enemy's state when the
    // particles spawn, after the hit has changed it.
    for (int i = 0; i < count; ++i) {
      if (!launched) {
        draws.push_back({300, 11});
      } else if (vx != 0.0f) {
        draws.push_back({400, 11});
      }
      draws.push_back({300, 12});
      draws.push_back({10, 3});
    }
  }

  // Both checks are needed. The first reports a draw asked with a range other than the scripted
  // one. The second reports a scripted draw that was never asked for, meaning an expected branch
  // did not run.
  static void ExpectScriptUsedUp() {
    EXPECT_TRUE(headless::RandMismatches().empty()) << headless::RandMismatches().front();
    EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  }
};

// ---------------------------------------------------------------------------------------------
// The overlap test and the hitbox

TEST(OverlapTest, OnlyTheFirstBoxsEdgesAreTestedAndOnlyStrictlyInside) {
  struct Case {
    Box a;
    Box b;
    bool meets;
  };
  // b spans 0..100 on both axes; every case tests a against it.
  const Box b{0.0f, 100.0f, 0.0f, 100.0f};
  // Boxes read {left, right, top, bottom}. A meeting needs one of a's left or right edges strictly
  // between b's sides and one of a's top or bottom strictly between b's top and bottom. So a box
  // that swallows b misses it, and an edge lying on b's edge does not count.
  for (const Case& c : {
           Case{{50, 150, 50, 150}, b, true},     // a's left and top inside
           Case{{-50, 50, -50, 50}, b, true},     // a's right and bottom inside
           Case{{10, 20, 10, 20}, b, true},       // a wholly inside b
           Case{{-10, 110, -10, 110}, b, false},  // b wholly inside a: a's edges are all outside
           Case{{100, 150, 50, 150}, b, false},   // a's left on b's right edge
           Case{{50, 150, 100, 150}, b, false},   // a's top on b's bottom edge
           Case{{50, 150, 150, 200}, b, false},   // across but not down
       }) {
    EXPECT_EQ(Overlaps(c.a, c.b), c.meets) << c.a.left << " " << c.a.right << " " << c.a.top << " " << c.a.bottom;
  }
}

// Each edge is traced from the truncated position 322, 317. Left 322 - 7 = 315, right 322 + 32 + 7
// = 361, top 317 - 20 = 297, bottom 317 + 32 = 349. The side pad widens both sides, but the top
// pad only raises the top.
TEST_F(EnemyCombatTest, TheHitboxIsTheCellBoxWidenedByThePadsInScreenPixels) {
  Enemy& e = PlaceEnemy(1, EnemyKind55);
  e.hitboxPadX = 7;
  e.hitboxPadTop = 20;
  e.offsetX = 2.7f;   // each position is truncated on its own: 2 + 640 - 320
  e.offsetY = -3.9f;  // 320 - 3
  Resolve(1);
  EXPECT_EQ(e.hitbox.left, 315.0f);
  EXPECT_EQ(e.hitbox.right, 361.0f);
  EXPECT_EQ(e.hitbox.top, 297.0f);
  EXPECT_EQ(e.hitbox.bottom, 349.0f);
}

// A dead enemy's hitbox is parked at -100 on every edge and nothing else happens: the P1 body over
// it is not hurt and sight does not engage it.
TEST_F(EnemyCombatTest, ADeadEnemyOnlyMovesItsHitboxAway) {
  Enemy& e = PlaceEnemy(1);
  e.dead = 1;
  Player& p1 = Players.PlayerSlots[0];
  p1.bodyBox = {340.0f, 368.0f, 300.0f, 400.0f};
  Resolve(1);
  EXPECT_EQ(e.hitbox.left, -100.0f);
  EXPECT_EQ(e.hitbox.right, -100.0f);
  EXPECT_EQ(e.hitbox.top, -100.0f);
  EXPECT_EQ(e.hitbox.bottom, -100.0f);
  EXPECT_EQ(p1.hp, 150.0f);
  EXPECT_EQ(e.engagedP1, 0);
}

// The hitbox stays at the zero the fresh record gave it, so with no players the code returns
// before even placing the hitbox.
TEST_F(EnemyCombatTest, NoPlayersNoCombat) {
  Menu.PlayerCount = 0;
  Enemy& e = PlaceEnemy(1);
  Resolve(1);
  EXPECT_EQ(e.hitbox.left, 0.0f);
  EXPECT_EQ(e.hitbox.right, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Contact with a player's body

TEST_F(EnemyCombatTest, AContactHitHurtsKnocksDownAndThrowsThePlayerAway) {
  struct Case {
    int32_t character;
    int voiceDraw;
    Box body;
    float vx;
    const char* voice;
  };
  // Every case traces the same hit. 150 - 16 leaves 134, the player is thrown up at vy -5 and away
  // at 6 px, and one draw of range 1 picks the voice. A body starting at 340, right of the enemy,
  // gets +6; one starting at 300 gets -6.
  for (const Case& c : {
           Case{CharacterApil, 0, {340, 368, 300, 400}, 6.0f, "damage_01.wav"},
           Case{CharacterApil, 1, {300, 328, 300, 400}, -6.0f, "damage_02.wav"},
           Case{CharacterYome, 0, {340, 368, 300, 400}, 6.0f, "yome_damage1.wav"},
           Case{CharacterYome, 1, {340, 368, 300, 400}, 6.0f, "yome_damage2.wav"},
       }) {
    headless::ClearCallLog();
    Enemy& e = PlaceEnemy(1);
    e.vx = 0.7f;
    Player& p = Players.PlayerSlots[0];
    p.character = c.character;
    p.hp = 150.0f;
    p.blinkTimer = 0;
    p.knockDownTimer = 0.0f;
    p.overheadBarTimer = 0;
    p.vx = 3.0f;
    p.vy = 2.0f;
    // Only Yome dashes here. An Apil dash blocks contact in the next test, but Yome's dash is
    // ended by the hit.
    p.dashing = c.character == CharacterYome ? 1 : 0;  // Yome's dash does not pass through
    p.bodyBox = c.body;
    headless::ScriptRand({{1, c.voiceDraw}});
    Resolve(1);
    EXPECT_EQ(p.hp, 134.0f) << c.voice;
    EXPECT_EQ(p.overheadBarTimer, 100);
    EXPECT_EQ(p.blinkTimer, 100);
    EXPECT_EQ(p.dashing, 0);
    EXPECT_EQ(p.vy, -5.0f);
    EXPECT_EQ(p.vx, c.vx);
    EXPECT_EQ(p.knockDownTimer, 160.0f);
    // The hit also halts the enemy and puts its age back to 0, below the 99 that already blocks
    // contact.
    EXPECT_EQ(e.vx, 0.0f);
    EXPECT_EQ(e.age, 0);
    // NoHit1 always plays before the voice.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", c.voice}));
    ExpectScriptUsedUp();
  }
}

// Contact is found through a single inner point of the hitbox, not by box overlap. The body
// 330..350 holds the point 338, so it is hit, and the throws of +6 and -6 both apply and cancel.
TEST_F(EnemyCombatTest, ABodyInsideAWideEnemyTouchesItThroughTheInnerPointAndStaysPut) {
  Enemy& e = PlaceEnemy(1);
  e.hitboxPadX = 7;  // hitbox 313 to 359, inner point 359 - 21 = 338
  Player& p = Players.PlayerSlots[0];
  p.bodyBox = {330.0f, 350.0f, 300.0f, 400.0f};
  headless::ScriptRand({{1, 0}});
  Resolve(1);
  EXPECT_EQ(p.hp, 134.0f);
  EXPECT_EQ(p.vx, 0.0f);  // +6 and -6

  // Without the inner point inside the body, nothing touches.
  PlaceEnemy(1).hitboxPadX = 7;
  p.hp = 150.0f;
  p.blinkTimer = 0;
  p.knockDownTimer = 0.0f;
  // This body still overlaps the hitbox 313..359 but starts at 339, past the point 338, so no
  // damage follows.
  p.bodyBox = {339.0f, 350.0f, 300.0f, 400.0f};
  Resolve(1);
  EXPECT_EQ(p.hp, 150.0f);
}

TEST_F(EnemyCombatTest, NoContactHitUnlessEveryConditionHolds) {
  struct Case {
    const char* name;
    void (*change)(Enemy&, Player&);
  };
  const Case cases[] = {
      {"enemy stunned", [](Enemy& e, Player&) { e.hitStun = 1; }},
      {"player down", [](Enemy&, Player&) { Progression.PlayerDown = 1; }},
      {"knocked down", [](Enemy&, Player& p) { p.knockDownTimer = 0.5f; }},
      {"player at 10 hp", [](Enemy&, Player& p) { p.hp = 10.0f; }},
      {"stage cleared", [](Enemy&, Player&) { Progression.StageCleared = 1; }},
      {"wipe closing", [](Enemy&, Player&) { Scenes.ScreenWipe.closing = 1; }},
      {"wipe opening", [](Enemy&, Player&) { Scenes.ScreenWipe.opening = 1; }},
      {"enemy out of hp", [](Enemy& e, Player&) { e.hp = 0; }},
      {"P1's super", [](Enemy&, Player& p) { p.superActive = 1; }},
      {"kind 58", [](Enemy& e, Player&) { e.kind = EnemyKind58; }},
      {"Apil dashing", [](Enemy&, Player& p) { p.dashing = 1; }},
      {"air dodging", [](Enemy&, Player& p) { p.airDodging = 1; }},
      {"too young", [](Enemy& e, Player&) { e.age = 99; }},
      {"body beside", [](Enemy&, Player& p) { p.bodyBox = {353, 380, 300, 400}; }},
  };
  // Each case breaks exactly one condition of a setup that would otherwise hit: body 340..368 over
  // the inner point and a living, aged, unstunned kind 1. Any hit that slips through shows as lost
  // hp, changed vx or a sound.
  for (const Case& c : cases) {
    headless::ClearCallLog();
    // The lambdas change shared globals, so these are cleared at the top of every pass. Otherwise
    // a case would also carry the previous one's condition.
    Progression.PlayerDown = Progression.StageCleared = 0;
    Scenes.ScreenWipe.closing = Scenes.ScreenWipe.opening = 0;
    Enemy& e = PlaceEnemy(1);
    Player& p = Players.PlayerSlots[0];
    // A fresh player record drops any hit-stun, blink or knock-down left by an earlier pass.
    p = Player{};
    p.character = CharacterApil;
    p.hp = 150.0f;
    p.vx = 2.5f;
    p.bodyBox = {340.0f, 368.0f, 300.0f, 400.0f};
    p.attackBox = NoAttackBox;
    c.change(e, p);
    // Read after the change, because the 10-hp case lowers hp itself.
    const float hpBefore = p.hp;
    Resolve(1);
    EXPECT_EQ(p.hp, hpBefore) << c.name;
    EXPECT_EQ(p.vx, 2.5f) << c.name;
    EXPECT_TRUE(Sounds().empty()) << c.name;
  }
}

TEST_F(EnemyCombatTest, ABlinkingPlayerAndTheEnemyArePushedApartWithoutDamage) {
  struct Case {
    Box body;
    int32_t age;
    float playerVx;
    float enemyVx;
  };
  // A blinking player takes no damage. Instead the two are pushed apart by the side the body lies
  // on: the player to vx +1 or -1 and the enemy to 3 px the other way. The second case's age of 5
  // shows the push needs no age.
  for (const Case& c : {Case{{340, 368, 300, 400}, 100, 1.0f, -3.0f},
                        Case{{300, 328, 300, 400}, 5, -1.0f, 3.0f}}) {
    Enemy& e = PlaceEnemy(1);
    e.age = c.age;
    e.vx = 0.7f;
    Player& p = Players.PlayerSlots[0];
    p.blinkTimer = 30;
    p.vx = 4.0f;
    p.bodyBox = c.body;
    Resolve(1);
    EXPECT_EQ(p.hp, 150.0f);
    EXPECT_EQ(p.vx, c.playerVx);
    EXPECT_EQ(e.vx, c.enemyVx);
    // The push leaves the blink timer as it was; only a real hit restarts it at 100.
    EXPECT_EQ(p.blinkTimer, 30);
  }
  EXPECT_TRUE(Sounds().empty());
}

// P2 is the Yome slot, so its draw of 1 picks yome_damage2. P1's far-off body is left whole.
TEST_F(EnemyCombatTest, WithTwoPlayersEachIsTouchedInItsOwnPass) {
  Menu.PlayerCount = 2;
  PlaceEnemy(1);
  Player& p2 = Players.PlayerSlots[1];
  p2.bodyBox = {340.0f, 368.0f, 300.0f, 400.0f};
  headless::ScriptRand({{1, 1}});
  Resolve(1);
  EXPECT_EQ(p2.hp, 134.0f);
  EXPECT_EQ(Players.PlayerSlots[0].hp, 150.0f);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yome_damage2.wav"}));
}

// P1's record rules what both players share: P1's super keeps every enemy from hurting P2 as
// well (P2's own super does not), and a crash into a wall costs P1's attack power B even when it
// follows P2's launching hit in P2's pass.
TEST_F(EnemyCombatTest, P1sRecordRulesTheSharedEffectsInP2sPass) {
  Menu.PlayerCount = 2;
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  // P1's super shields P2 even though P2's body is over the inner point. With the supers swapped,
  // P2 takes the 16 points.
  for (const bool p1Super : {true, false}) {
    PlaceEnemy(1);
    p1.superActive = p1Super ? 1 : 0;
    p2.superActive = p1Super ? 0 : 1;
    p2.hp = 150.0f;
    p2.blinkTimer = 0;
    p2.knockDownTimer = 0.0f;
    p2.bodyBox = {340.0f, 368.0f, 300.0f, 400.0f};
    headless::ScriptRand({{1, 0}});
    Resolve(1);
    EXPECT_EQ(p2.hp, p1Super ? 150.0f : 134.0f) << "P1's super " << p1Super;
  }
  p1.superActive = p2.superActive = 0;
  p2.bodyBox = kFarAway;

  // Walls in the enemy's own column and the one left of it: P1's pass pushes the walking enemy
  // 2 px right, and in P2's pass its left edge lies in its own column.
  SetCellAt(kRow, kColumn - 1, CellSolid);
  SetCellAt(kRow, kColumn, CellSolid);
  // The powers differ so the loss shows whose power each step used: P2's launch costs 3 + 1000,
  // the crash 4 + 25.
  p1.attackPowerB = 25;
  p2.attackPowerB = 1000;
  p2.liveHit2 = 1;
  p2.facing = 1;
  // Facing 1 launches leftward, toward the wall in column 19. The attack box covers the hitbox's
  // left and top edges even after the 2 px push.
  p2.attackBox = {300.0f, 340.0f, 300.0f, 340.0f};
  Enemy& e = PlaceEnemy(1);
  Draws draws{{10, 3}, {10, 0}};  // P2's damage draw, a burst of 5
  // The particles spawn after the launch, so they take the launched draws at vx -5.5, the step-1
  // leftward speed.
  AddParticleDraws(draws, 5, true, -5.5f);
  draws.push_back({10, 4});  // the crash
  headless::ScriptRand(draws);
  Resolve(1);
  ExpectScriptUsedUp();
  // 1000 - 1003 - 29 = -32: both losses are taken although the first already empties the hit
  // points.
  EXPECT_EQ(e.hp, kFullHp - (3 + 1000) - (4 + 25));
  // The crash ends the launch and resets its step in the same resolve that began it.
  EXPECT_EQ(e.launched, 0);
  EXPECT_EQ(e.launchStep, 0);
}

// ---------------------------------------------------------------------------------------------
// The players' attacks

struct HitCase {
  // One row per live-hit rule. The "before" fields are the enemy's state ahead of the hit; the
  // rest are what the hit must leave.
  const char* name;
  int flag;  // the live-hit flag set, 1 to 5
  int32_t kind;
  bool attackerSuper;
  int32_t facing;
  uint8_t launchedBefore;
  int32_t stepBefore;
  int damageRange;  // the draw of the damage, or 0 for none
  int64_t damage;   // with a damage draw of 7
  float attackerHitStun;
  float sp;         // from 50
  float attackerVy;  // from 0
  float vx;          // from 0.5
  float vy;
  float offsetX;     // from 0
  uint8_t launched;
  uint8_t latch;
  int32_t step;
  int32_t hitStun;
};

// Lets gtest print a failing row by its name instead of dumping its bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class PlayerAttackTest : public EnemyCombatTest, public ::testing::WithParamInterface<HitCase> {};

// Flags 2 to 4 in the table. Flag 2 launches: the step rises by one up to 4 (straight to 4 in
// super), vx follows the new step (5.5, 6, 7, 8), offsetX ±2, stun 60. Flag 3 spikes down at vy 9,
// sets the latch, leaves a step of at least 1 and lifts the attacker to vy -8.5. Flag 4 spikes
// with a damage range of 5 and raises the step.
TEST_P(PlayerAttackTest, EachLiveHitFlagHasItsOwnRule) {
  const HitCase& c = GetParam();
  Enemy& e = PlaceEnemy(1, c.kind);
  e.vx = 0.5f;
  e.launched = c.launchedBefore;
  e.launchStep = c.stepBefore;
  Player& p = Players.PlayerSlots[0];
  p.superActive = c.attackerSuper ? 1 : 0;
  p.facing = c.facing;
  p.attackBox = {300.0f, 340.0f, 300.0f, 340.0f};
  // The five flags are separate fields, so the array maps the row's number 1..5 onto them.
  uint8_t* flags[] = {&p.liveHit1, &p.liveHit2, &p.liveHit3, &p.liveHit4, &p.liveHit5};
  *flags[c.flag - 1] = 1;

  Draws draws;
  // The damage draw comes first, then the burst draw, then the particles.
  if (c.damageRange > 0) draws.push_back({c.damageRange, 7});
  draws.push_back({10, 0});  // a burst of 5
  // Particles follow the state after the hit, hence the row's result fields.
  AddParticleDraws(draws, 5, c.launched != 0, c.vx);
  headless::ScriptRand(draws);
  Resolve(1);

  EXPECT_EQ(e.hp, kFullHp - c.damage);
  // Only P1's mark is set, so the same attack cannot hit this enemy again.
  EXPECT_EQ(e.hitByP1, 1);
  EXPECT_EQ(e.hitByP2, 0);
  EXPECT_EQ(p.hitStun, c.attackerHitStun);
  EXPECT_EQ(p.sp, c.sp);
  EXPECT_EQ(p.vy, c.attackerVy);
  EXPECT_EQ(e.vx, c.vx);
  EXPECT_EQ(e.vy, c.vy);
  EXPECT_EQ(e.offsetX, c.offsetX);
  EXPECT_EQ(e.launched, c.launched);
  EXPECT_EQ(e.launchHitLatch, c.latch);
  EXPECT_EQ(e.launchStep, c.step);
  EXPECT_EQ(e.hitStun, c.hitStun);
  EXPECT_EQ(e.burstCount, 5);
  EXPECT_EQ(LiveParticles(), 5);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
  ExpectScriptUsedUp();
}

// Flags 1 and 5 in the table. A swing costs draw plus power A, stuns 120, gives 3 SP unless in
// super, and sets vx ±1 and vy -4 (-1 in super). It also ends a launch but keeps its step, and
// leaves the attacker a hit-stop of 2, or 6 against kind 55. The dash draws nothing, costs 21 / 2
// = 10, sets vx ±4 and vy 0.5, and leaves launch and step untouched.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlayerAttackTest,
    ::testing::Values(
        // name, flag, kind, super, facing, launched, step, range, damage, stun, sp, pvy, vx, vy, x, launched, latch, step, stun
        HitCase{"swing", 1, EnemyKind1, false, 0, 1, 2, 10, 7 + kPowerA, 2, 53, 0, 1, -4, 0, 0, 0, 2, 120},
        HitCase{"swing_left", 1, EnemyKind1, false, 1, 0, 0, 10, 7 + kPowerA, 2, 53, 0, -1, -4, 0, 0, 0, 0, 120},
        HitCase{"swing_at_kind55", 1, EnemyKind55, false, 0, 0, 0, 10, 7 + kPowerA, 6, 53, 0, 1, -4, 0, 0, 0, 0, 120},
        HitCase{"super_strike", 1, EnemyKind1, true, 0, 0, 0, 10, 7 + kPowerA, 2, 50, 0, 1, -1, 0, 0, 0, 0, 120},
        HitCase{"launch_1", 2, EnemyKind1, false, 0, 0, 0, 10, 7 + kPowerB, 8, 50, 0, 5.5f, -3, 2, 1, 0, 1, 60},
        HitCase{"launch_2", 2, EnemyKind1, false, 0, 1, 1, 10, 7 + kPowerB, 8, 50, 0, 6, -3, 2, 1, 0, 2, 60},
        HitCase{"launch_3_left", 2, EnemyKind1, false, 1, 1, 2, 10, 7 + kPowerB, 8, 50, 0, -7, -3, -2, 1, 0, 3, 60},
        HitCase{"launch_4", 2, EnemyKind1, false, 0, 1, 3, 10, 7 + kPowerB, 8, 50, 0, 8, -3, 2, 1, 0, 4, 60},
        HitCase{"launch_past_4", 2, EnemyKind1, false, 0, 1, 4, 10, 7 + kPowerB, 8, 50, 0, 8, -3, 2, 1, 0, 4, 60},
        HitCase{"launch_in_super", 2, EnemyKind1, true, 0, 0, 0, 10, 7 + kPowerB, 8, 50, 0, 8, -3, 2, 1, 0, 4, 60},
        HitCase{"air_spike", 3, EnemyKind1, false, 0, 0, 0, 10, 7 + kPowerB, 4, 50, -8.5f, 1, 9, 0, 1, 1, 1, 60},
        HitCase{"air_spike_left", 3, EnemyKind1, false, 1, 1, 4, 10, 7 + kPowerB, 4, 50, -8.5f, -1, 9, 0, 1, 1, 4, 60},
        HitCase{"combo_spike", 4, EnemyKind1, false, 0, 1, 1, 5, 7 + kPowerB, 8, 50, 0, 1, 9, 0, 1, 1, 2, 60},
        HitCase{"dash", 5, EnemyKind1, false, 0, 0, 0, 0, kPowerA / 2, 2, 50, 0, 4, 0.5f, 0, 0, 0, 0, 120},
        HitCase{"dash_keeps_launch", 5, EnemyKind1, false, 1, 1, 3, 0, kPowerA / 2, 2, 50, 0, -4, 0.5f, 0, 1, 0, 3, 120}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// With flags 2 and 5 both live, only the launch rule runs: the loss is draw 0 + 25 with no dash's
// 10, step 1, and a hit-stop of 8.
TEST_F(EnemyCombatTest, TheFirstLiveHitFlagChoosesTheRule) {
  Enemy& e = PlaceEnemy(1);
  Player& p = Players.PlayerSlots[0];
  p.attackBox = {300.0f, 340.0f, 300.0f, 340.0f};
  p.liveHit2 = p.liveHit5 = 1;
  Draws draws{{10, 0}, {10, 0}};
  AddParticleDraws(draws, 5, true, 5.5f);
  headless::ScriptRand(draws);
  Resolve(1);
  EXPECT_EQ(e.hp, kFullHp - kPowerB);
  EXPECT_EQ(e.launchStep, 1);
  EXPECT_EQ(p.hitStun, 8.0f);
  ExpectScriptUsedUp();
}

TEST_F(EnemyCombatTest, NoHitWithoutALiveAttackThatReachesTheHitboxEdges) {
  struct Case {
    const char* name;
    void (*change)(Enemy&, Player&);
  };
  const Case cases[] = {
      {"no live-hit flag", [](Enemy&, Player& p) { p.liveHit1 = 0; }},
      {"attacker in hit-stop", [](Enemy&, Player& p) { p.hitStun = 1.0f; }},
      {"already hit by this attack", [](Enemy& e, Player&) { e.hitByP1 = 1; }},
      {"no attack box", [](Enemy&, Player& p) { p.attackBox = NoAttackBox; }},
      {"attack box inside the hitbox", [](Enemy&, Player& p) { p.attackBox = {325, 345, 325, 345}; }},
      {"attack box touching the left edge", [](Enemy&, Player& p) { p.attackBox = {280, 319, 300, 340}; }},
  };
  // Each case removes one part of a live flag-1 attack. The hitbox is the first box given to the
  // overlap test. So an attack box inside it reaches none of its edges, and an attack box ending
  // at 319 only touches the hitbox's left edge 319, which is not strictly inside.
  for (const Case& c : cases) {
    headless::ClearCallLog();
    Enemy& e = PlaceEnemy(1);
    Player& p = Players.PlayerSlots[0];
    p.hitStun = 0.0f;
    p.liveHit1 = 1;
    p.attackBox = {300.0f, 340.0f, 300.0f, 340.0f};
    c.change(e, p);
    Resolve(1);
    EXPECT_EQ(e.hp, kFullHp) << c.name;
    EXPECT_EQ(e.hitStun, 0) << c.name;
    EXPECT_TRUE(Sounds().empty()) << c.name;
  }
}

TEST_F(EnemyCombatTest, EachPlayerHitsOnceWithItsOwnMark) {
  Menu.PlayerCount = 2;
  Enemy& e = PlaceEnemy(1);
  // With P1's mark already set, only P2's swing lands: draw 0 + 21, and only P2 gets the hit-stop
  // of 2.
  e.hitByP1 = 1;  // P1's attack already hit it
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  p1.liveHit1 = p2.liveHit1 = 1;
  p1.attackBox = p2.attackBox = {300.0f, 340.0f, 300.0f, 340.0f};
  Draws draws{{10, 0}, {10, 0}};
  AddParticleDraws(draws, 5, false, 0.0f);
  headless::ScriptRand(draws);
  Resolve(1);
  EXPECT_EQ(e.hp, kFullHp - kPowerA);
  EXPECT_EQ(e.hitByP2, 1);
  EXPECT_EQ(p1.hitStun, 0.0f);
  EXPECT_EQ(p2.hitStun, 2.0f);
  ExpectScriptUsedUp();

  // The next frame neither hits again.
  p2.hitStun = 0.0f;
  headless::ClearCallLog();
  Resolve(1);
  EXPECT_EQ(e.hp, kFullHp - kPowerA);
  EXPECT_TRUE(Sounds().empty());
}

// The first hit leaves the attacker a hit-stop of 2, and an attacker in hit-stop hits nothing. So
// the second enemy under the same box is spared until the hit-stop is cleared.
TEST_F(EnemyCombatTest, AnAttackOverTwoEnemiesHitsOneAtATime) {
  Enemy& first = PlaceEnemy(1);
  Enemy& second = PlaceEnemy(2);
  Player& p = Players.PlayerSlots[0];
  p.liveHit1 = 1;
  p.attackBox = {300.0f, 340.0f, 300.0f, 340.0f};
  Resolve(1);
  Resolve(2);
  EXPECT_LT(first.hp, kFullHp);
  EXPECT_EQ(second.hp, kFullHp);  // held back by the attacker's hit-stop
  p.hitStun = 0.0f;
  Resolve(2);
  EXPECT_LT(second.hp, kFullHp);
}

TEST_F(EnemyCombatTest, DamageBeyond32BitsIsSubtractedWholeAndHitPointsStopAtTheirLimit) {
  Enemy& e = PlaceEnemy(1);
  e.hp = std::numeric_limits<int64_t>::min() + 5;
  Player& p = Players.PlayerSlots[0];
  p.attackPowerA = std::numeric_limits<int32_t>::max();
  p.liveHit1 = 1;
  p.attackBox = {300.0f, 340.0f, 300.0f, 340.0f};
  headless::ScriptRand({{10, 10}});
  Resolve(1);
  // min + 5 - (10 + 2147483647) lies far below the int64 minimum. The result is held at the
  // minimum rather than wrapping around to a large positive value.
  EXPECT_EQ(e.hp, std::numeric_limits<int64_t>::min());

  // A wall impact at step 4 costs 10 times a power of 2^31 - 1: more than 32 bits hold.
  Enemy& flying = PlaceEnemy(2);
  SetCellAt(kRow, kColumn - 1, CellSolid);
  flying.launched = 1;
  flying.launchStep = 4;
  flying.vx = -8.0f;
  p.attackPowerB = std::numeric_limits<int32_t>::max();
  // A draw of 3 plus 10 × (2^31 - 1) = 21474836473 does not fit in 32 bits, yet it is taken whole.
  headless::ScriptRand({{10, 3}});
  Resolve(2);
  EXPECT_EQ(flying.hp, kFullHp - 3 - int64_t{std::numeric_limits<int32_t>::max()} * 10);
}

// ---------------------------------------------------------------------------------------------
// Walls and ceilings

TEST_F(EnemyCombatTest, ALaunchedEnemyCrashesIntoAWallByItsLaunchStep) {
  struct Case {
    int32_t kind;
    int32_t step;
    float vx;  // flying left, or right into the right wall
    Draws draws;
    int64_t loss;
  };
  // A wall costs the draw plus B times 1, 2, 3 or 10 for steps 1 to 4, and nothing at step 0. Kind
  // 55 takes a second loss of its own draw plus 2 × B, even at step 0. Every crash ends the
  // launch, pushes the enemy 20 px off the wall, reverses it at a third of its speed, sets vy -5
  // and plays Hit1.
  const Case cases[] = {
      {EnemyKind1, 0, -8.0f, {}, 0},
      {EnemyKind1, 1, -5.5f, {{10, 3}}, 3 + kPowerB},
      {EnemyKind1, 2, -6.0f, {{10, 3}}, 3 + 2 * kPowerB},
      {EnemyKind1, 3, -7.0f, {{10, 3}}, 3 + 3 * kPowerB},
      {EnemyKind1, 4, -8.0f, {{10, 3}}, 3 + 10 * kPowerB},
      {EnemyKind1, 4, 8.0f, {{10, 3}}, 3 + 10 * kPowerB},
      {EnemyKind55, 2, -6.0f, {{10, 3}, {10, 4}}, 3 + 2 * kPowerB + 4 + 2 * kPowerB},
      {EnemyKind55, 0, -6.0f, {{10, 4}}, 4 + 2 * kPowerB},
  };
  for (const Case& c : cases) {
    headless::ClearCallLog();
    // Only the wall it flies into: flying away from the other would end the launch first.
    SetCellAt(kRow, kColumn - 1, c.vx < 0 ? CellSolid : CellEmpty);
    SetCellAt(kRow, kColumn + 1, c.vx > 0 ? CellSolid : CellEmpty);
    Enemy& e = PlaceEnemy(1, c.kind);
    e.launched = 1;
    e.launchStep = c.step;
    e.vx = c.vx;
    // Falling at vy 1 before the crash; the bounce replaces this with -5.
    e.vy = 1.0f;
    headless::ScriptRand(c.draws);
    Resolve(1);
    EXPECT_EQ(e.hp, kFullHp - c.loss) << "kind " << c.kind << " step " << c.step;
    EXPECT_EQ(e.launched, 0);
    EXPECT_EQ(e.launchStep, 0);
    EXPECT_EQ(e.offsetX, c.vx < 0 ? 20.0f : -20.0f);
    EXPECT_FLOAT_EQ(e.vx, -c.vx / 3.0f);
    EXPECT_EQ(e.vy, -5.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
    ExpectScriptUsedUp();
  }
}

TEST_F(EnemyCombatTest, ALaunchFlyingAwayFromAWallOrSpikedDownOnlyEndsThere) {
  SetCellAt(kRow, kColumn - 1, CellSolid);
  // With latch 0 the enemy flies right, away from the left wall. With latch 1 it flies left into
  // the wall after a spike. Either way only launched is cleared: no loss, sound, push or bounce,
  // and step and latch stay.
  for (const uint8_t latch : {uint8_t{0}, uint8_t{1}}) {
    Enemy& e = PlaceEnemy(1);
    e.launched = 1;
    e.launchStep = 4;
    e.launchHitLatch = latch;
    e.vx = latch != 0 ? -1.0f : 6.0f;  // away from the left wall, or spiked down into it
    e.vy = -2.0f;
    Resolve(1);
    EXPECT_EQ(e.hp, kFullHp);
    EXPECT_EQ(e.launched, 0);
    EXPECT_EQ(e.launchStep, 4);
    EXPECT_EQ(e.launchHitLatch, latch);
    EXPECT_EQ(e.offsetX, 0.0f);
    EXPECT_EQ(e.vy, -2.0f);
  }
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(EnemyCombatTest, AWalkingEnemyStopsAtAWallStepsBackAndTurns) {
  struct Case {
    int wallColumn;
    float vx;
    uint8_t engaged;
    float offsetX;
    int32_t facing;
  };
  // The enemy stops and steps 2 px back from the wall. Unless engaged, it turns away: facing 0
  // after a wall on the left, 1 after one on the right. An engaged enemy keeps its facing, even at
  // the faster 1.4 speed.
  for (const Case& c : {Case{kColumn - 1, -0.7f, 0, 2.0f, 0}, Case{kColumn + 1, 0.7f, 0, -2.0f, 1},
                        Case{kColumn - 1, -1.4f, 1, 2.0f, 1}, Case{kColumn + 1, 1.4f, 1, -2.0f, 0}}) {
    // The previous pass's wall may be on the other side, so both side cells are emptied before the
    // new wall is set.
    Stage.StageMap[kRow][kColumn - 1] = Stage.StageMap[kRow][kColumn + 1] = CellEmpty;
    FillRow(kRow + 1, kColumn - 2, kColumn + 2, CellGroundTile);  // ground under it: no ledge
    SetCellAt(kRow, c.wallColumn, CellStageBlock);
    Enemy& e = PlaceEnemy(1);
    e.vx = c.vx;
    e.facing = c.vx < 0 ? 1 : 0;
    e.engagedP1 = c.engaged;
    Resolve(1);
    EXPECT_EQ(e.vx, 0.0f);
    EXPECT_EQ(e.offsetX, c.offsetX);
    EXPECT_EQ(e.facing, c.facing) << "wall column " << c.wallColumn << " engaged " << int(c.engaged);
  }
}

TEST_F(EnemyCombatTest, ACeilingStopsARisingEnemyButKind63) {
  // A ceiling stops a rising enemy and nudges it 1 px down. Kind 63 rises through it unchanged.
  SetCellAt(kRow - 1, kColumn, CellSolid);
  Enemy& e = PlaceEnemy(1);
  e.vy = -3.0f;
  Resolve(1);
  EXPECT_EQ(e.vy, 0.0f);
  EXPECT_EQ(e.offsetY, 1.0f);

  Enemy& leaper = PlaceEnemy(1, EnemyKind63);
  leaper.vy = -3.0f;
  Resolve(1);
  EXPECT_EQ(leaper.vy, -3.0f);
  EXPECT_EQ(leaper.offsetY, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Floors

TEST_F(EnemyCombatTest, AFallingEnemyLandsOnFloorsAndPlatformsOntoTheGrid) {
  // Solid, hard block, platform and code 20 all hold a falling enemy. Landing snaps offsetY back
  // to 0, so the cell box sits on top of row 11.
  for (const int32_t code : {int32_t{CellSolid}, int32_t{CellHardBlock}, int32_t{CellPlatform}, int32_t{20}}) {
    // Only under its floor points (column 20): the columns of its sides would be walls.
    SetCellAt(kRow + 1, kColumn, code);
    Enemy& e = PlaceEnemy(1);
    e.offsetY = 10.0f;  // bottom 362, sunk into row 11
    e.vy = 2.0f;
    Resolve(1);
    EXPECT_EQ(e.vy, 0.0f) << "code " << code;
    EXPECT_EQ(e.offsetY, 0.0f) << "code " << code;
  }
  // Passable codes and a rising enemy do not land.
  for (const int32_t code : {int32_t{CellEmpty}, int32_t{21}, int32_t{CellSpOrb}}) {
    SetCellAt(kRow + 1, kColumn, code);
    Enemy& e = PlaceEnemy(1);
    e.offsetY = 10.0f;
    e.vy = 2.0f;
    Resolve(1);
    EXPECT_EQ(e.vy, 2.0f) << "code " << code;
    EXPECT_EQ(e.offsetY, 10.0f);
  }
  SetCellAt(kRow + 1, kColumn, CellSolid);
  // The solid cell is still there, but an enemy moving up at vy -0.5 is not landed.
  Enemy& rising = PlaceEnemy(1);
  rising.offsetY = 10.0f;
  rising.vy = -0.5f;
  Resolve(1);
  EXPECT_EQ(rising.vy, -0.5f);
  EXPECT_EQ(rising.offsetY, 10.0f);
}

// Rows and columns come from divisions that truncate toward zero: a bottom edge 8 pixels above
// the map lies in row 0, not in a row above it, and the enemy lands on row 0 with its cell box
// on top of it.
TEST_F(EnemyCombatTest, AnEnemyJustAboveTheMapLandsOnRowZero) {
  SetCellAt(0, kColumn, CellSolid);  // under both floor points (columns 20 and 20)
  Enemy& e = PlaceEnemy(1, EnemyKind1, 0, kColumn);
  e.offsetY = -40.0f;  // top -41, bottom -8
  e.vy = 2.0f;
  Resolve(1);
  // Bottom -8 confirms the placement traced in the test's comments, and -8 / 32 truncates to row
  // 0.
  EXPECT_EQ(e.hitbox.bottom, -8.0f);
  EXPECT_EQ(e.vy, 0.0f);
  EXPECT_EQ(e.offsetY, -32.0f);  // 32 * ((-8 - 0 - 32) / 32), the division cut toward zero

  // Without the cell in row 0 it falls on: nothing above the map is read as ground.
  SetCellAt(0, kColumn, CellEmpty);
  Enemy& falling = PlaceEnemy(1, EnemyKind1, 0, kColumn);
  falling.offsetY = -40.0f;
  falling.vy = 2.0f;
  Resolve(1);
  EXPECT_EQ(falling.vy, 2.0f);
  EXPECT_EQ(falling.offsetY, -40.0f);
}

TEST_F(EnemyCombatTest, ASpikedEnemyBouncesOffTheFloorAndIsHurtByItsLaunchStep) {
  struct Case {
    int32_t kind;
    int32_t step;
    Draws draws;
    int64_t loss;
  };
  // Spiked landings cost the draw plus B / 4 = 6 at step 1 (range 5), B / 2 = 12 at step 2 (range
  // 8), and 2 × B or 5 × B at steps 3 and 4 (range 10). Step 0 costs nothing. Kind 55 adds its own
  // range-10 draw plus 2 × B.
  const Case cases[] = {
      {EnemyKind1, 0, {}, 0},
      {EnemyKind1, 1, {{5, 2}}, 2 + kPowerB / 4},
      {EnemyKind1, 2, {{8, 2}}, 2 + kPowerB / 2},
      {EnemyKind1, 3, {{10, 2}}, 2 + 2 * kPowerB},
      {EnemyKind1, 4, {{10, 2}}, 2 + 5 * kPowerB},
      {EnemyKind55, 1, {{5, 2}, {10, 1}}, 2 + kPowerB / 4 + 1 + 2 * kPowerB},
  };
  // One solid cell under the floor points serves every case, so it is laid once before the loop.
  SetCellAt(kRow + 1, kColumn, CellSolid);
  for (const Case& c : cases) {
    headless::ClearCallLog();
    Enemy& e = PlaceEnemy(1, c.kind);
    e.launched = 1;
    e.launchHitLatch = 1;
    e.launchStep = c.step;
    e.vx = 1.0f;
    e.vy = 9.0f;
    e.offsetY = 20.0f;
    e.hitStun = 50;
    headless::ScriptRand(c.draws);
    Resolve(1);
    EXPECT_EQ(e.hp, kFullHp - c.loss) << "kind " << c.kind << " step " << c.step;
    // The bounce sets vy -6, clears the latch, keeps the launch and leaves the stun of 50
    // untouched.
    EXPECT_EQ(e.vy, -6.0f);
    EXPECT_EQ(e.launchHitLatch, 0);
    EXPECT_EQ(e.launched, 1);
    EXPECT_EQ(e.offsetY, 0.0f);
    EXPECT_EQ(e.hitStun, 50);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
    ExpectScriptUsedUp();

    // Landing again it only stops.
    headless::ClearCallLog();
    e.vy = 3.0f;
    e.offsetY = 5.0f;
    Resolve(1);
    EXPECT_EQ(e.hp, kFullHp - c.loss);
    EXPECT_EQ(e.vy, 0.0f);
    EXPECT_EQ(e.offsetY, 0.0f);
    EXPECT_TRUE(Sounds().empty());
  }
}

TEST_F(EnemyCombatTest, ASpikedLandingThatEmptiesTheHitPointsShortensTheStun) {
  SetCellAt(kRow + 1, kColumn, CellSolid);
  Enemy& e = PlaceEnemy(1);
  e.hp = 10;
  e.launched = e.launchHitLatch = 1;
  e.launchStep = 4;
  e.vy = 9.0f;
  e.hitStun = 60;
  headless::ScriptRand({{10, 0}});
  Resolve(1);
  // 10 - (0 + 5 × 25) = -115. With the hit points gone, the stun drops from 60 to 20 instead of
  // staying as it did in the bounce above.
  EXPECT_EQ(e.hp, 10 - 5 * kPowerB);
  EXPECT_EQ(e.hitStun, 20);
}

// ---------------------------------------------------------------------------------------------
// The kind -55 stomp

class StompTest : public EnemyCombatTest {
 protected:
  // Kind -55 at (10, 20) a little lower: hitbox left 313, right 359, bottom 357 in row 11; its
  // inner left point is in column 19, its middle point in 20, its inner right point in 21.
  static Enemy& PlaceBoss(float vy) {
    Enemy& e = PlaceEnemy(1, EnemyKindMinus55);
    // Pads of 7 give left 640 - 320 - 7 = 313 and right 320 + 32 + 7 = 359. That is wide enough
    // for the inner points to fall in three columns.
    e.hitboxPadX = 7;
    e.hitboxPadTop = 20;
    // Lowers the hitbox to a bottom of 320 + 5 + 32 = 357, so it lies in the row where the blocks
    // are laid.
    e.offsetY = 5.0f;
    e.vy = vy;
    return e;
  }
};

TEST_F(StompTest, FallingFastOntoAHardBlockBreaksTheCellsUnderItsOuterPoints) {
  struct Case {
    int32_t left, middle, right;
  };
  // A fall at 12 over a hard block clears the cells under the inner left and right points,
  // whatever they hold, including solid and ground tile. The middle cell is left alone. Each stomp
  // here adds 20 to the run score, spawns 10 debris particles, plays Hit1 and leaves the enemy
  // falling at vy 3.
  for (const Case& c : {Case{CellHardBlock, CellHardBlock, CellHardBlock}, Case{CellSolid, CellHardBlock, CellGroundTile},
                        Case{CellHardBlock, CellEmpty, CellSoftBlock}}) {
    headless::ClearCallLog();
    // The particle pool is renewed every pass, so the count of 10 belongs to this stomp alone.
    ResetEffectState();
    Progression.RunScore = 100;
    SetCellAt(kRow + 1, kColumn - 1, c.left);
    SetCellAt(kRow + 1, kColumn, c.middle);
    SetCellAt(kRow + 1, kColumn + 1, c.right);
    Enemy& e = PlaceBoss(12.0f);
    Resolve(1);
    EXPECT_EQ(CellAt(kRow + 1, kColumn - 1), CellEmpty);
    EXPECT_EQ(CellAt(kRow + 1, kColumn), c.middle);  // the middle is never cleared
    EXPECT_EQ(CellAt(kRow + 1, kColumn + 1), CellEmpty);
    EXPECT_EQ(e.vy, 3.0f);  // nothing left under the floor points to land on
    EXPECT_EQ(Progression.RunScore, 120);
    EXPECT_EQ(LiveParticles(), 10);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
  }
}

TEST_F(StompTest, TheDebrisFlyFromBelowTheBossesLeftEdge) {
  SetCellAt(kRow + 1, kColumn, CellHardBlock);
  PlaceBoss(14.0f);
  Draws draws;
  // Each debris particle takes three draws in turn; the first, less 300, becomes its vx, so here
  // 100 + i - 300.
  for (int i = 0; i < 10; ++i) {
    draws.push_back({600, 100 + i});
    draws.push_back({300, 50});
    draws.push_back({10, 4});
  }
  headless::ScriptRand(draws);
  Resolve(1);
  ExpectScriptUsedUp();
  for (int i = 0; i < 10; ++i) {
    const Particle& p = Effects.Particles[i];
    EXPECT_EQ(p.active, 1);
    // Positions are in hundredths of a pixel: x at the hitbox left 313, y at the hitbox bottom
    // plus 20.
    EXPECT_EQ(p.x, 313 * 100);
    EXPECT_EQ(p.y, (357 + 20) * 100);
    EXPECT_EQ(p.vx, 100 + i - 300);
    EXPECT_EQ(p.vy, -150);
    EXPECT_EQ(p.gravity, 14);
    EXPECT_EQ(p.alpha, 250);
    EXPECT_EQ(p.cellX, 130);
    EXPECT_EQ(p.cellY, 650);
    EXPECT_EQ(p.spawnCameraX, kCamera);
  }
}

TEST_F(StompTest, NothingBreaksBelowTheSpeedOrWithoutAHardBlockOrForOtherKinds) {
  FillRow(kRow + 1, kColumn - 1, kColumn + 1, CellHardBlock);
  // 11.9 is just under the speed that breaks blocks.
  PlaceBoss(11.9f);
  Resolve(1);
  Enemy& other = PlaceBoss(15.0f);
  // Kind 55 does not stomp even at 15, so the hard row survives both falls.
  other.kind = EnemyKind55;
  Resolve(1);
  for (int c = kColumn - 1; c <= kColumn + 1; ++c) EXPECT_EQ(CellAt(kRow + 1, c), CellHardBlock);

  // A soft row is not broken even at 15. Across all three falls, no score is added and no particle
  // spawns.
  FillRow(kRow + 1, kColumn - 1, kColumn + 1, CellSoftBlock);
  PlaceBoss(15.0f);
  Resolve(1);
  for (int c = kColumn - 1; c <= kColumn + 1; ++c) EXPECT_EQ(CellAt(kRow + 1, c), CellSoftBlock);
  EXPECT_EQ(Progression.RunScore, 0);
  EXPECT_EQ(LiveParticles(), 0);
}

TEST_F(StompTest, AStompAtTheMapsRightEndWritesNothingOutsideTheMap) {
  // The inner left and middle points lie in the last column, the inner right point past it.
  CameraX = 9568.0f;
  SetCellAt(kRow + 1, kMapColumns - 1, CellHardBlock);
  SetCellAt(kRow + 2, 0, CellHardBlock);  // the cell after the last one of the row
  Enemy& e = PlaceBoss(12.0f);
  e.cellX = static_cast<float>((kMapColumns - 1) * 32);
  e.offsetX = 12.0f;
  Resolve(1);
  // This left edge confirms the enemy sits in the map's last column with the camera scrolled to
  // it, which puts its inner right point one column past the end.
  EXPECT_EQ(e.hitbox.left, 645.0f);
  EXPECT_EQ(CellAt(kRow + 1, kMapColumns - 1), CellEmpty);
  // The cell that would follow the row's last cell is the first cell of the next row. It keeps its
  // hard block, so the out-of-range point writes nothing there.
  EXPECT_EQ(CellAt(kRow + 2, 0), CellHardBlock);
  EXPECT_EQ(e.vy, 3.0f);
  // Only one cell broke, yet the score still rises by the same 20 as for two.
  EXPECT_EQ(Progression.RunScore, 20);
}

TEST_F(StompTest, AFullParticlePoolDropsTheDebrisButTheBlocksStillBreak) {
  // With every particle already active the debris is dropped, yet the stomp still clears the block
  // and scores.
  for (Particle& p : Effects.Particles) p.active = 1;
  SetCellAt(kRow + 1, kColumn - 1, CellHardBlock);
  PlaceBoss(12.0f);
  Resolve(1);
  EXPECT_EQ(CellAt(kRow + 1, kColumn - 1), CellEmpty);
  EXPECT_EQ(Progression.RunScore, 20);
}

// ---------------------------------------------------------------------------------------------
// Ledges and engagement

TEST_F(EnemyCombatTest, AWalkingEnemyTurnsBackWhereTheGroundBelowItsSideIsEmpty) {
  struct Case {
    int32_t leftBelow;   // the cell below its left edge
    int32_t rightBelow;  // the cell below its right edge
    bool engaged;
    int32_t facingBefore;
    int32_t facing;
  };
  // The enemy checks the cell below the side it faces. Facing 1 (left) over an empty cell turns it
  // to 0; facing 0 over an empty right cell turns it to 1. Decoration 34 and the SP orb both count
  // as ground here, though the orb does not hold a falling enemy. An engaged enemy never turns.
  for (const Case& c : {Case{CellEmpty, CellSolid, false, 1, 0}, Case{CellSolid, CellEmpty, false, 0, 1},
                        Case{34, CellSolid, false, 1, 1},  // a decoration counts as ground
                        Case{CellSpOrb, CellSolid, false, 1, 1}, Case{CellEmpty, CellSolid, true, 1, 1},
                        Case{CellEmpty, CellEmpty, false, 0, 1}}) {
    SetCellAt(kRow + 1, kColumn - 1, c.leftBelow);  // hitbox left 319 is in column 19
    // The middle cell stays solid so the enemy stands rather than falls.
    SetCellAt(kRow + 1, kColumn, CellSolid);
    SetCellAt(kRow + 1, kColumn + 1, c.rightBelow);  // right 353 in column 21
    Enemy& e = PlaceEnemy(1);
    e.facing = c.facingBefore;
    e.engagedP1 = c.engaged ? 1 : 0;
    Resolve(1);
    EXPECT_EQ(e.facing, c.facing) << c.leftBelow << " " << c.rightBelow << " " << c.engaged;
  }
}

TEST_F(EnemyCombatTest, APlayerEngagesAnEnemyWhoseBodyCornerIsWithinSight) {
  struct Case {
    int players;
    float left, top;  // P1's body corner; P2's is the same moved 5 px right
    uint8_t engagedP1, engagedP2;
  };
  // Hitbox 319..353 x 319..352, sight 100: the corner must lie strictly inside 219..453 x 219..452.
  for (const Case& c : {Case{1, 220, 220, 1, 0}, Case{1, 219, 300, 0, 0}, Case{1, 300, 452, 0, 0},
                        Case{2, 447, 300, 1, 1}, Case{2, 448, 300, 1, 0}, Case{2, 452, 300, 1, 0}}) {
    // Case 447 puts P2's corner at 452, just inside 453. At 448 it lands on 453, the edge, and
    // misses; at 452 P2 is past it while P1 is still inside.
    Menu.PlayerCount = c.players;
    Enemy& e = PlaceEnemy(1);
    e.engagedP2 = 0;
    Players.PlayerSlots[0].bodyBox = {c.left, c.left + 28, c.top, c.top + 100};
    Players.PlayerSlots[1].bodyBox = {c.left + 5, c.left + 33, c.top, c.top + 100};
    Resolve(1);
    EXPECT_EQ(e.engagedP1, c.engagedP1) << c.left << " " << c.top;
    EXPECT_EQ(e.engagedP2, c.engagedP2) << c.left << " " << c.top;
  }
  // Leaving sight clears it.
  Menu.PlayerCount = 1;
  Enemy& e = PlaceEnemy(1);
  e.engagedP1 = 1;
  Players.PlayerSlots[0].bodyBox = kFarAway;
  Resolve(1);
  EXPECT_EQ(e.engagedP1, 0);
}

// ---------------------------------------------------------------------------------------------
// Enemies against enemies

TEST_F(EnemyCombatTest, ALaunchedEnemyStrikesAnotherByItsLaunchStep) {
  struct Case {
    int32_t step;
    float vx;
    Draws lossDraws;
    int64_t struckLoss;
    int64_t ownLoss;
  };
  // The struck enemy loses its draw (range 5) plus 3, 6, 10 or 15 × B for steps 1 to 4. The flyer
  // loses its draw (range 10) plus 2, 6, 10 or 15 × B. Step 0 costs neither, yet every strike
  // calls the wait timer with 4, knocks the struck enemy to vx ±3 and vy -2 with stun 60, bursts 3
  // particles and lets the flyer go on.
  const Case cases[] = {
      {0, 6.0f, {}, 0, 0},
      {1, 5.5f, {{5, 1}, {10, 2}}, 1 + 3 * kPowerB, 2 + 2 * kPowerB},
      {2, 6.0f, {{5, 1}, {10, 2}}, 1 + 6 * kPowerB, 2 + 6 * kPowerB},
      {3, -7.0f, {{5, 1}, {10, 2}}, 1 + 10 * kPowerB, 2 + 10 * kPowerB},
      {4, 8.0f, {{5, 1}, {10, 2}}, 1 + 15 * kPowerB, 2 + 15 * kPowerB},
  };
  // The wait-timer log is not emptied by ClearCallLog, so the expected count grows by one per
  // case.
  int waits = 0;
  for (const Case& c : cases) {
    headless::ClearCallLog();
    ResetEffectState();
    Enemy& flying = PlaceEnemy(1);
    flying.launched = 1;
    flying.launchStep = c.step;
    flying.vx = c.vx;
    flying.vy = -1.0f;
    Enemy& struck = PlaceEnemy(2, EnemyKind1, kRow, kColumn + 1);
    // Only the resolved enemy's hitbox is recomputed, so the struck one's is set by hand. Its
    // 340..374 overlaps the flyer's 319..353.
    struck.hitbox = {340.0f, 374.0f, 319.0f, 352.0f};  // as its own last step left it
    struck.vy = 1.0f;
    Draws draws = c.lossDraws;
    draws.push_back({10, 1});  // a burst of 3
    AddParticleDraws(draws, 3, false, 0.0f);  // the struck enemy is not launched
    headless::ScriptRand(draws);
    Resolve(1);
    ExpectScriptUsedUp();
    EXPECT_EQ(struck.hp, kFullHp - c.struckLoss) << "step " << c.step;
    EXPECT_EQ(flying.hp, kFullHp - c.ownLoss) << "step " << c.step;
    EXPECT_EQ(headless::WaitTimerCalls().size(), static_cast<size_t>(++waits));
    EXPECT_EQ(headless::WaitTimerCalls().back(), 4);
    EXPECT_EQ(struck.vx, c.vx > 0 ? 3.0f : -3.0f);
    EXPECT_EQ(struck.vy, -2.0f);
    EXPECT_EQ(struck.hitStun, 60);
    EXPECT_EQ(struck.launched, 0);
    EXPECT_EQ(flying.burstCount, 3);
    EXPECT_EQ(LiveParticles(), 3);
    EXPECT_EQ(flying.launched, 1);  // it flies on
    EXPECT_EQ(flying.vx, c.vx);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Hit1.wav"});
  }
}

// The first strike leaves the struck enemy at stun 60. A second flyer at step 4 then passes it: no
// loss on either side and no second wait-timer call.
TEST_F(EnemyCombatTest, AStruckEnemyIsNotHitAgainWhileStunned) {
  Enemy& first = PlaceEnemy(1);
  first.launched = 1;
  first.launchStep = 2;
  first.vx = 6.0f;
  Enemy& struck = PlaceEnemy(2, EnemyKind1, kRow, kColumn + 1);
  struck.hitbox = {340.0f, 374.0f, 319.0f, 352.0f};
  Resolve(1);
  ASSERT_EQ(headless::WaitTimerCalls().size(), 1u);
  const int64_t hpAfter = struck.hp;

  Enemy& second = PlaceEnemy(3);
  second.launched = 1;
  second.launchStep = 4;
  second.vx = 8.0f;
  Resolve(3);
  EXPECT_EQ(struck.hp, hpAfter);
  EXPECT_EQ(second.hp, kFullHp);
  EXPECT_EQ(headless::WaitTimerCalls().size(), 1u);
}

// The flyer overlaps its own hitbox and the dead enemy's stored one, yet strikes neither. Of the
// two below, a top 5 px under the flyer's bottom 352 misses and one 4 px under meets, so exactly
// one strike happens.
TEST_F(EnemyCombatTest, TheEnemyLoopSkipsItselfDeadRecordsAndMissesByMoreThanFivePixels) {
  Enemy& flying = PlaceEnemy(1);
  flying.launched = 1;
  flying.launchStep = 1;
  flying.vx = 5.5f;
  Enemy& dead = PlaceEnemy(2);
  dead.hitbox = {340.0f, 374.0f, 319.0f, 352.0f};
  dead.dead = 1;
  Enemy& below = PlaceEnemy(3);
  below.hitbox = {340.0f, 374.0f, 357.0f, 389.0f};  // its top 5 px under this bottom: no meeting
  Enemy& near = PlaceEnemy(4);
  near.hitbox = {340.0f, 374.0f, 356.0f, 389.0f};  // 4 px under: they meet
  Resolve(1);
  EXPECT_EQ(dead.hp, kFullHp);
  EXPECT_EQ(below.hp, kFullHp);
  EXPECT_LT(near.hp, kFullHp);
  EXPECT_EQ(headless::WaitTimerCalls().size(), 1u);
}

TEST_F(EnemyCombatTest, TwoWalkingEnemiesDriftApart) {
  struct Case {
    int players;
    Box other;
    bool bothEngaged;
    float offsetX;
    float vx;
    int32_t facing;  // from 0 when moving left, 1 when moving right
  };
  // Overlapping walking enemies ease apart. The resolved one moves 0.1 px away from the other's
  // left edge per player pass, with vx set to ±0.1, and turns that way unless both players engage
  // it. The other enemy never moves. Equal left edges leave everything as it was.
  const Case cases[] = {
      {1, {340, 374, 319, 352}, false, -0.1f, -0.1f, 1},
      {1, {300, 334, 319, 352}, false, 0.1f, 0.1f, 0},
      {2, {340, 374, 319, 352}, false, -0.2f, -0.1f, 1},  // once in each player's pass
      {3, {340, 374, 319, 352}, false, -0.2f, -0.1f, 1},  // there are only two players' passes
      {1, {340, 374, 319, 352}, true, -0.1f, -0.1f, 0},   // both engaged: the facing stays
      {1, {319, 400, 319, 352}, false, 0.0f, 0.7f, 0},    // equal left edges: nothing
  };
  FillRow(kRow + 1, kColumn - 2, kColumn + 2, CellSolid);  // no ledge turns them first
  for (const Case& c : cases) {
    Menu.PlayerCount = c.players;
    Enemy& e = PlaceEnemy(1);
    e.vx = 0.7f;
    // The starting facing is the opposite of the expected one, so a missing turn fails the check.
    // In the both-engaged case it starts at the value it must keep.
    e.facing = c.offsetX > 0 ? 1 : 0;
    if (c.bothEngaged) {
      e.engagedP2 = 1;
      Players.PlayerSlots[0].bodyBox = {300.0f, 328.0f, 250.0f, 300.0f};  // in sight, not touching
    } else {
      Players.PlayerSlots[0].bodyBox = kFarAway;
    }
    Enemy& other = PlaceEnemy(2);
    other.hitbox = c.other;
    Resolve(1);
    EXPECT_FLOAT_EQ(e.offsetX, c.offsetX) << c.players << " " << c.other.left;
    EXPECT_FLOAT_EQ(e.vx, c.vx);
    EXPECT_EQ(e.facing, c.facing);
    EXPECT_EQ(other.vx, 0.0f);
  }
}

// Only the other enemy is launched, so this one strikes nothing, and separation skips the launched
// partner: no offset, no speed change, no wait-timer call.
TEST_F(EnemyCombatTest, LaunchedAndStrikingEnemiesDoNotSeparate) {
  Enemy& e = PlaceEnemy(1);
  Enemy& other = PlaceEnemy(2);
  other.hitbox = {340.0f, 374.0f, 319.0f, 352.0f};
  other.launched = 1;
  Resolve(1);
  EXPECT_EQ(e.offsetX, 0.0f);
  EXPECT_EQ(e.vx, 0.0f);
  EXPECT_TRUE(headless::WaitTimerCalls().empty());
}

}  // namespace
