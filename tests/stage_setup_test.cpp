// Stage setup: every record and pool of play back to its start, the table copied into the live
// map, and what a stage start keeps.
#include <vector>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "world/save.h"

namespace {

// Fixture for the stage-setup tests. Each test starts from the state the real start-up leaves,
// then writes the globals it needs (Scenes, Stage, Players, MapCells, Menu and the rest) before it
// calls InitPlayer or SetupStage.
class StageSetupTest : public GameTest {
 protected:
  // Because this is an ASSERT inside SetUp, a failed start-up ends the test before its body runs,
  // so no body ever works on half-built state.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(StartProgram(nullptr), 0);  // the real start-up, without a data tree
  }

  // Connects `count` joypads and lets the platform see them.
  static void ConnectPads(int count) {
    headless::SetPads(std::vector<platform::PadDevice>(static_cast<size_t>(count)));
    ProcessMessage();
  }

  // Checks every cell of the live map against the stage's table. The table is row-major with its
  // own width, so the cell at (row 2, column 5) is read from cells[2 * width + 5]. Any column at
  // or past that width must hold CellEmpty, which means a table narrower than kMapColumns must
  // still blank the rest of each row.
  static void ExpectMapEqualsTable(int32_t stageId) {
    const StageTable* table = FindStageTable(stageId);
    // An ASSERT in a void helper returns only from the helper. The calling test goes on, but the
    // failure is recorded.
    ASSERT_NE(table, nullptr) << "stage " << stageId;
    for (int row = 0; row < kMapRows; ++row) {
      for (int column = 0; column < kMapColumns; ++column) {
        const int32_t expected = column < table->width ? table->cells[row * table->width + column] : CellEmpty;
        // Stopping at the first wrong cell keeps a wholly wrong map to one message instead of one
        // for each cell.
        ASSERT_EQ(Stage.StageMap[row][column], expected) << "stage " << stageId << " cell (" << row << ", " << column << ")";
      }
    }
  }

  // Writes one code into every cell, so a later check can tell the cells SetupStage wrote from the
  // ones it left alone.
  static void FillMap(int32_t code) {
    for (auto& row : Stage.StageMap) {
      for (int32_t& cell : row) cell = code;
    }
  }
};

// Builds an enemy with every field away from its reset value. hp is beyond 32 bits, facing is 0
// where the reset gives 1, and the timers are negative, so each field the reset touches shows a
// change.
Enemy DirtyEnemy() {
  Enemy e;
  e.kind = 58;
  e.hp = e.shownHp = e.maxHp = 123456789012LL;
  e.facing = 0;
  e.attackPower = 9;
  e.sightRange = 270;
  e.scoreValue = 300;
  e.hitboxPadX = 7;
  e.hitboxPadTop = 35;
  e.gravity = 0.2f;
  e.large = 1;
  e.statsApplied = e.dead = e.hitByP1 = e.hitByP2 = e.engagedP1 = e.engagedP2 = 1;
  e.launched = e.launchHitLatch = 1;
  e.launchStep = 3;
  e.offsetX = 12.5f;
  e.offsetY = -4.0f;
  e.vx = 1.4f;
  e.vy = -3.0f;
  e.cellX = 640.0f;
  e.cellY = 96.0f;
  e.hitbox = Box{10.0f, 56.0f, 20.0f, 60.0f};
  e.age = 500;
  e.hitStun = -7;
  e.spriteRow = 13;
  e.burstCount = 10;
  e.actionTimer = -3;
  e.lungeTimer = -300;
  e.extraSprayTimer = -150;
  e.respawnTimer = -401;
  e.frame = 3;
  e.animClock = 3.5f;
  return e;
}

// Breakable counterpart of DirtyEnemy. Every field is non-zero, so the checks can split what
// ResetBreakable clears from what it keeps.
Breakable DirtyBreakable() {
  Breakable b;
  b.type = 3;
  b.spriteRow = 3;
  b.hp = 9990;
  b.scoreValue = 100;
  b.contactPad = 1;
  b.gravity = 0.25f;
  b.dead = b.statsApplied = b.hitByP1 = b.hitByP2 = b.launchCellFlag = b.launched = true;
  b.launchStep = 4;
  b.offsetX = 30.0f;
  b.offsetY = 5.0f;
  b.vx = 7.0f;
  b.vy = -2.0f;
  b.cellX = 320.0f;
  b.cellY = 32.0f;
  b.hitbox = Box{1.0f, 2.0f, 3.0f, 4.0f};
  b.launchTimer = 25;
  b.burstCount = 30;
  b.blastTicks = 65;
  return b;
}

// The hitbox is split by the reset: left and bottom go to 0, while right (56) and top (20) keep
// the values DirtyEnemy gave. The cell position, the pads, gravity and large are kept too.
TEST(ResetEnemyTest, MakesTheRecordFreshAndKeepsItsCellAndShape) {
  Enemy e = DirtyEnemy();
  ResetEnemy(e);
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(e.shownHp, 0);
  EXPECT_EQ(e.maxHp, 0);
  EXPECT_EQ(e.attackPower, 0);
  EXPECT_EQ(e.sightRange, 0);
  EXPECT_EQ(e.scoreValue, 0);
  EXPECT_EQ(e.launchStep, 0);
  EXPECT_EQ(e.offsetX, 0.0f);
  EXPECT_EQ(e.offsetY, 0.0f);
  EXPECT_EQ(e.vx, 0.0f);
  EXPECT_EQ(e.vy, 0.0f);
  EXPECT_EQ(e.hitbox.left, 0.0f);
  EXPECT_EQ(e.hitbox.bottom, 0.0f);
  EXPECT_EQ(e.age, 0);
  EXPECT_EQ(e.hitStun, 0);
  EXPECT_EQ(e.spriteRow, 0);
  EXPECT_EQ(e.burstCount, 0);
  EXPECT_EQ(e.actionTimer, 0);
  EXPECT_EQ(e.lungeTimer, 0);
  EXPECT_EQ(e.extraSprayTimer, 0);
  EXPECT_EQ(e.respawnTimer, 0);
  EXPECT_EQ(e.frame, 0);
  EXPECT_EQ(e.animClock, 0.0f);
  EXPECT_EQ(e.statsApplied, 0);
  EXPECT_EQ(e.dead, 0);
  EXPECT_EQ(e.hitByP1, 0);
  EXPECT_EQ(e.hitByP2, 0);
  EXPECT_EQ(e.engagedP1, 0);
  EXPECT_EQ(e.engagedP2, 0);
  EXPECT_EQ(e.launched, 0);
  EXPECT_EQ(e.launchHitLatch, 0);
  EXPECT_EQ(e.facing, 1);
  // Kept.
  EXPECT_EQ(e.hitboxPadX, 7);
  EXPECT_EQ(e.hitboxPadTop, 35);
  EXPECT_EQ(e.gravity, 0.2f);
  EXPECT_EQ(e.large, 1);
  EXPECT_EQ(e.cellX, 640.0f);
  EXPECT_EQ(e.cellY, 96.0f);
  EXPECT_EQ(e.hitbox.right, 56.0f);
  EXPECT_EQ(e.hitbox.top, 20.0f);
}

// Unlike ResetEnemy, this reset puts all four hitbox sides to -100 rather than 0. It also keeps
// launchStep, which the enemy reset clears.
TEST(ResetBreakableTest, FreesTheRecordAndKeepsItsCellAndCounters) {
  Breakable b = DirtyBreakable();
  ResetBreakable(b);
  EXPECT_EQ(b.type, 0);
  EXPECT_EQ(b.spriteRow, 0);
  EXPECT_EQ(b.hp, 0);
  EXPECT_EQ(b.scoreValue, 0);
  EXPECT_EQ(b.offsetX, 0.0f);
  EXPECT_EQ(b.offsetY, 0.0f);
  EXPECT_EQ(b.vx, 0.0f);
  EXPECT_EQ(b.vy, 0.0f);
  EXPECT_FALSE(b.statsApplied);
  EXPECT_FALSE(b.dead);
  EXPECT_FALSE(b.hitByP1);
  EXPECT_FALSE(b.hitByP2);
  EXPECT_FALSE(b.launchCellFlag);
  EXPECT_FALSE(b.launched);
  EXPECT_EQ(b.blastTicks, 0);
  EXPECT_EQ(b.hitbox.left, -100.0f);
  EXPECT_EQ(b.hitbox.right, -100.0f);
  EXPECT_EQ(b.hitbox.top, -100.0f);
  EXPECT_EQ(b.hitbox.bottom, -100.0f);
  // Kept.
  EXPECT_EQ(b.contactPad, 1);
  EXPECT_EQ(b.gravity, 0.25f);
  EXPECT_EQ(b.launchStep, 4);
  EXPECT_EQ(b.cellX, 320.0f);
  EXPECT_EQ(b.cellY, 32.0f);
  EXPECT_EQ(b.launchTimer, 25);
  EXPECT_EQ(b.burstCount, 30);
}

// ---------------------------------------------------------------------------------------------
// InitPlayer

struct StartCase {
  // The name is only for labels. scene, stageId and checkpointX are inputs, and cameraX, p1X and
  // p2X are the positions InitPlayer is expected to give.
  const char* name;
  int32_t scene;
  int32_t stageId;
  float checkpointX;
  float cameraX;
  float p1X;
  float p2X;
};

// gtest finds this PrintTo through argument-dependent lookup, so a failing case prints its name
// instead of the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class PlayerStartTest : public StageSetupTest, public ::testing::WithParamInterface<StartCase> {};

// y is preset to -5 for each slot, so the check for 160 proves that InitPlayer writes y and does
// not merely keep it.
TEST_P(PlayerStartTest, PlayersStartByModeStageAndCheckpoint) {
  const StartCase& c = GetParam();
  Scenes.CurrentScene = c.scene;
  Stage.StageId = c.stageId;
  MapCells.CheckpointX = c.checkpointX;
  for (int index = 0; index < 2; ++index) {
    Player& record = Players.PlayerSlots[index];
    record.y = -5.0f;
    InitPlayer(index, record);
    EXPECT_EQ(record.cameraX, c.cameraX) << "player " << index + 1;
    EXPECT_EQ(record.y, 160.0f) << "player " << index + 1;
  }
  EXPECT_EQ(Players.PlayerSlots[0].x, c.p1X);
  EXPECT_EQ(Players.PlayerSlots[1].x, c.p2X);
}

// Worked cases. A fresh arcade start puts P1 at 350 and P2 at 300. A checkpoint of 6400 on stage 2
// adds the same offsets (6750, 6700), and dark stage 113 does the same from 4800 (5150, 5100).
// Arcade stage 6 ignores its 6400 checkpoint and gives 150/190 with the camera still at 350.
// SURVIVAL gives 150/190 with the camera at 150.
INSTANTIATE_TEST_SUITE_P(
    Starts, PlayerStartTest,
    ::testing::Values(StartCase{"ArcadeFresh", SceneArcade, 0, 0.0f, 350.0f, 350.0f, 300.0f},
                      StartCase{"ArcadeCheckpoint", SceneArcade, 2, 6400.0f, 350.0f, 6750.0f, 6700.0f},
                      StartCase{"ArcadeArena", SceneArcade, 6, 6400.0f, 350.0f, 150.0f, 190.0f},
                      StartCase{"Survival", SceneSurvival, 99, 6400.0f, 150.0f, 150.0f, 190.0f},
                      StartCase{"DarkCheckpoint", SceneDarkMode, 113, 4800.0f, 350.0f, 5150.0f, 5100.0f},
                      StartCase{"DarkArena", SceneDarkMode, 120, 0.0f, 350.0f, 350.0f, 300.0f}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// P1 takes pad 1 when there is at least one pad, and the keyboard when there is none. P2 takes the
// keyboard with exactly one pad and pad 2 with exactly two. With zero pads or three pads, P2 keeps
// whatever device it had before.
TEST_F(StageSetupTest, InputDevicesFollowTheConnectedPads) {
  struct Case {
    int pads;
    int p2Before;
    int p1Device;
    int p2Device;
  };
  const Case cases[] = {
      {0, INPUT_PAD2, INPUT_KEY, INPUT_PAD2},  // no pad: P2 keeps its device
      {1, INPUT_PAD2, INPUT_PAD1, INPUT_KEY},
      {2, INPUT_KEY, INPUT_PAD1, INPUT_PAD2},
      {3, INPUT_KEY, INPUT_PAD1, INPUT_KEY},   // more than two: P2 keeps its device
  };
  Scenes.CurrentScene = SceneArcade;
  for (const Case& c : cases) {
    // The pad count changes in each case before the two InitPlayer calls, so each row checks the
    // devices chosen for that count alone.
    ConnectPads(c.pads);
    Players.PlayerSlots[1].inputDevice = c.p2Before;
    InitPlayer(0, Players.PlayerSlots[0]);
    InitPlayer(1, Players.PlayerSlots[1]);
    EXPECT_EQ(Players.PlayerSlots[0].inputDevice, c.p1Device) << c.pads << " pads";
    EXPECT_EQ(Players.PlayerSlots[1].inputDevice, c.p2Device) << c.pads << " pads";
  }
}

// Only DARK mode adds SaveData.totalDamage. HP is 150 + totalDamage / 1,000,000, capped at 600, so
// 123456789 gives 273.456789. Both powers add totalDamage / 1000 with no cap: 123456789 gives 20 +
// 123456 = 123476 and 25 + 123456 = 123481, and 99999999999 gives 100000019. ARCADE and SURVIVAL
// stay at 150/20/25 however large the total is.
TEST_F(StageSetupTest, DarkPowerRaisesHitPointsAndAttackPowers) {
  struct Case {
    int32_t scene;
    uint64_t totalDamage;
    float hp;
    int32_t powerA;
    int32_t powerB;
  };
  const Case cases[] = {
      {SceneDarkMode, 0, 150.0f, 20, 25},
      {SceneDarkMode, 123456789, 273.456789f, 123476, 123481},
      {SceneDarkMode, 449990000, 599.99f, 450010, 450015},  // just below the cap
      {SceneDarkMode, 450000000, 600.0f, 450020, 450025},
      {SceneDarkMode, 99999999999ull, 600.0f, 100000019, 100000024},
      {SceneArcade, 450000000, 150.0f, 20, 25},
      {SceneSurvival, 450000000, 150.0f, 20, 25},
  };
  for (const Case& c : cases) {
    Scenes.CurrentScene = c.scene;
    // The stage id follows the scene: 99 for SURVIVAL and 100 for the other scenes.
    Stage.StageId = c.scene == SceneSurvival ? 99 : 100;
    SaveData.totalDamage = c.totalDamage;
    Player& p1 = Players.PlayerSlots[0];
    InitPlayer(0, p1);
    EXPECT_EQ(p1.maxHp, c.hp) << c.totalDamage;
    EXPECT_EQ(p1.hp, c.hp) << c.totalDamage;
    EXPECT_EQ(p1.hpBar, c.hp) << c.totalDamage;
    EXPECT_EQ(p1.attackPowerA, c.powerA) << c.totalDamage;
    EXPECT_EQ(p1.attackPowerB, c.powerB) << c.totalDamage;
    EXPECT_EQ(p1.sp, 0.0f);
    EXPECT_EQ(p1.spBar, 0.0f);
  }
}

// InitPlayer clears every motion, attack and animation field, including an attackBox preset to
// NoAttackBox. burstCount, character and cutInTimer come through unchanged.
TEST_F(StageSetupTest, InitPlayerClearsTheMotionAndKeepsCutInAndCharacter) {
  Scenes.CurrentScene = SceneArcade;
  Player& p = Players.PlayerSlots[0];
  p.burstCount = 5;
  p.character = CharacterYome;
  p.cutInTimer = 37;
  p.onGround = p.airborne = p.jumpLatch = p.attack1 = p.comboStep = p.attack2 = p.attack3 = 1;
  p.attackLatch = p.specialLatch = p.evadeLatch = p.airDodgeLatch = p.dashing = p.airDodging = 1;
  p.superActive = p.superLatch = p.blockedLeft = p.blockedRight = 1;
  p.liveHit1 = p.liveHit2 = p.liveHit3 = p.liveHit4 = p.liveHit5 = 1;
  p.vx = 4.5f;
  p.vy = -7.2f;
  p.halfDistance = 90.0f;
  p.bodyBox = Box{1, 2, 3, 4};
  p.attackBox = NoAttackBox;
  p.animTime = 3.0f;
  p.animColumn = 7;
  p.animRow = 9999;
  p.jumpHold = 2.0f;
  p.hitStun = 4.0f;
  p.facing = 1;
  p.jumpsUsed = 2;
  p.knockDownTimer = 160.0f;
  p.bufferedAction = 3;
  p.overheadBarTimer = 100;
  p.airDodgeCount = 6;
  p.blinkTimer = 99;
  p.superTicks = 50;
  p.superSteps = 8;

  InitPlayer(0, p);

  EXPECT_EQ(p.burstCount, 5);
  EXPECT_EQ(p.character, CharacterYome);
  EXPECT_EQ(p.cutInTimer, 37);
  // These lists hold copies read after InitPlayer. A failure therefore reports the wrong value but
  // not which field it came from.
  for (uint8_t flag : {p.onGround, p.airborne, p.jumpLatch, p.attack1, p.comboStep, p.attack2, p.attack3,
                       p.attackLatch, p.specialLatch, p.evadeLatch, p.airDodgeLatch, p.dashing, p.airDodging,
                       p.superActive, p.superLatch, p.blockedLeft, p.blockedRight, p.liveHit1, p.liveHit2,
                       p.liveHit3, p.liveHit4, p.liveHit5}) {
    EXPECT_EQ(flag, 0);
  }
  for (float value : {p.vx, p.vy, p.halfDistance, p.bodyBox.left, p.bodyBox.right, p.bodyBox.top, p.bodyBox.bottom,
                      p.attackBox.left, p.attackBox.right, p.attackBox.top, p.attackBox.bottom, p.animTime,
                      p.jumpHold, p.hitStun, p.knockDownTimer}) {
    EXPECT_EQ(value, 0.0f);
  }
  for (int32_t value : {p.animColumn, p.animRow, p.facing, p.jumpsUsed, p.bufferedAction, p.overheadBarTimer,
                        p.airDodgeCount, p.blinkTimer, p.superTicks, p.superSteps}) {
    EXPECT_EQ(value, 0);
  }
}

// A default-built Player has a negative cutInTimer, and its inputDevice of 0 is not one of the
// devices InitPlayer assigns in the cases above.
TEST(PlayerRecordTest, NewRecordShowsNoCutInAndReadsNoDevice) {
  Player fresh;
  EXPECT_LT(fresh.cutInTimer, 0);
  EXPECT_EQ(fresh.inputDevice, 0);
}

// ---------------------------------------------------------------------------------------------
// SetupStage

TEST_F(StageSetupTest, EveryRecordAndPoolStartsAgain) {
  // SetupStage is expected to reset every enemy and breakable slot, to initialise both player
  // slots, and to free every pool record across the effect and shot pools. Stage 3 with one player
  // is enough to show this.
  Scenes.CurrentScene = SceneArcade;
  Stage.StageId = 3;
  Menu.PlayerCount = 1;
  for (Enemy& e : Enemies.EnemySlots) e = DirtyEnemy();
  for (Breakable& b : Breakables.BreakableSlots) b = DirtyBreakable();
  for (Player& p : Players.PlayerSlots) {
    p.hp = 12.0f;
    p.superActive = 1;
    p.x = -900.0f;
  }
  // The pool records are given non-zero positions next to their active flag, so the checks below
  // can tell a freed record from one zeroed whole.
  for (Particle& r : Effects.Particles) r = Particle{1, 500, 600};
  for (DamageNumber& r : Effects.DamageNumbers) r = DamageNumber{1, 70, 80};
  for (BackEffect& r : Effects.BackEffects) r = BackEffect{1, 9.0f};
  for (EnemyShot& r : Shots.EnemyShots) r = EnemyShot{1, 11.0f};
  for (DropItem& r : Shots.DropItems) r = DropItem{1, 12};
  for (YomeShot& r : Shots.YomeShots) r = YomeShot{1, 13.0f};

  SetupStage();

  for (const Enemy& e : Enemies.EnemySlots) {
    ASSERT_EQ(e.kind, 0);
    ASSERT_EQ(e.dead, 0);
    ASSERT_EQ(e.facing, 1);
    ASSERT_EQ(e.hp, 0);
    ASSERT_EQ(e.hitbox.left, 0.0f);
    ASSERT_EQ(e.cellX, 640.0f);  // kept by the reset
  }
  for (const Breakable& b : Breakables.BreakableSlots) {
    ASSERT_EQ(b.type, 0);
    ASSERT_FALSE(b.dead);
    ASSERT_EQ(b.hitbox.left, -100.0f);
    ASSERT_EQ(b.blastTicks, 0);
  }
  // Both players, although only one plays.
  for (int index = 0; index < 2; ++index) {
    const Player& p = Players.PlayerSlots[index];
    // 150 is the arcade starting HP, so 12 shows that the slot was set up again.
    EXPECT_EQ(p.hp, 150.0f) << "player " << index + 1;
    EXPECT_EQ(p.superActive, 0) << "player " << index + 1;
    EXPECT_EQ(p.x, index == 0 ? 350.0f : 300.0f) << "player " << index + 1;
  }
  // Freeing a pool record clears only its first field.
  for (const Particle& r : Effects.Particles) ASSERT_EQ((std::vector<int>{r.active, r.x, r.y}), (std::vector<int>{0, 500, 600}));
  for (const DamageNumber& r : Effects.DamageNumbers) ASSERT_EQ((std::vector<int>{r.active, r.x, r.y}), (std::vector<int>{0, 70, 80}));
  for (const BackEffect& r : Effects.BackEffects) ASSERT_TRUE(r.active == 0 && r.x == 9.0f);
  for (const EnemyShot& r : Shots.EnemyShots) ASSERT_TRUE(r.active == 0 && r.x == 11.0f);
  for (const DropItem& r : Shots.DropItems) ASSERT_TRUE(r.active == 0 && r.x == 12);
  for (const YomeShot& r : Shots.YomeShots) ASSERT_TRUE(r.active == 0 && r.x == 13.0f);
}

TEST_F(StageSetupTest, SetsThePerStageFlags) {
  Scenes.CurrentScene = SceneSurvival;
  Stage.StageId = 99;
  MapCells.BossBattle = 1;
  Progression.StageCleared = 1;
  Progression.PlayerDown = 1;
  Gameplay.QuitToTitle = 1;
  MapEnemies.StageFrame = 5000;
  Gameplay.StageLogoFading = 1;
  Gameplay.StageLogoHold = 91;
  Gameplay.BackgroundAlpha = 99;
  Gameplay.StageLogoAlpha = -200;
  Gameplay.LastBackEffectCameraX = 7000.0f;

  // After this call, the per-stage flags are cleared and the fades restart: the background at 255
  // and the stage logo at 1 rather than 0. Because LastBackEffectCameraX takes P1's camera, the
  // players are set up before that value is copied.
  SetupStage();

  EXPECT_EQ(MapCells.BossBattle, 0);
  EXPECT_EQ(Progression.StageCleared, 0);
  EXPECT_EQ(Progression.PlayerDown, 0);
  EXPECT_EQ(Gameplay.QuitToTitle, 0);
  EXPECT_EQ(MapEnemies.StageFrame, 0);
  EXPECT_EQ(Gameplay.StageLogoFading, 0);
  EXPECT_EQ(Gameplay.StageLogoHold, 0);
  EXPECT_EQ(Scenes.ScreenWipe.opening, 1);
  EXPECT_EQ(Gameplay.BackgroundAlpha, 255);
  EXPECT_EQ(Gameplay.StageLogoAlpha, 1);
  // P1's camera as InitPlayer left it: 150 in SURVIVAL.
  EXPECT_EQ(Gameplay.LastBackEffectCameraX, 150.0f);
}

TEST_F(StageSetupTest, KeepsWhatCarriesAcrossStages) {
  Scenes.CurrentScene = SceneArcade;
  Stage.StageId = 2;
  Progression.RunScore = 12345;
  Progression.ExEligible = 1;
  Progression.ScreenTimer = 17;
  MapCells.CheckpointX = 2528.0f;
  MapCells.TileAnimPhase = 2.5f;
  MapCells.SlowTileAnimPhase = 1.25f;
  MapCells.HelpPanelAlpha = -40;
  Gameplay.Paused = 1;
  Gameplay.BackEffectCooldown = -33;
  Gameplay.BackEffectY = 150;
  MapEnemies.WaveRespawnCount = 1;
  MapEnemies.HealSpawnTimer = 9876;
  Menu.PlayerCount = 2;
  Menu.P1Character = CharacterYome;
  Scenes.CurrentScene = SceneArcade;

  // Score, checkpoint, tile phases, pause, the menu's choices and the stage id all survive. With
  // the checkpoint kept at 2528, P1 starts at 2528 + 350 = 2878.
  SetupStage();

  EXPECT_EQ(Progression.RunScore, 12345);
  EXPECT_EQ(Progression.ExEligible, 1);
  EXPECT_EQ(Progression.ScreenTimer, 17);
  EXPECT_EQ(MapCells.CheckpointX, 2528.0f);
  EXPECT_EQ(MapCells.TileAnimPhase, 2.5f);
  EXPECT_EQ(MapCells.SlowTileAnimPhase, 1.25f);
  EXPECT_EQ(MapCells.HelpPanelAlpha, -40);
  EXPECT_EQ(Gameplay.Paused, 1);
  EXPECT_EQ(Gameplay.BackEffectCooldown, -33);
  EXPECT_EQ(Gameplay.BackEffectY, 150);
  EXPECT_EQ(MapEnemies.WaveRespawnCount, 1);
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 9876);
  EXPECT_EQ(Menu.PlayerCount, 2);
  EXPECT_EQ(Menu.P1Character, CharacterYome);
  EXPECT_EQ(Stage.StageId, 2);
  // The players restart at the checkpoint.
  EXPECT_EQ(Players.PlayerSlots[0].x, 2878.0f);
}

// Only stage 119 on Full becomes stage 120, and the map then holds stage 120's table. Lower
// difficulties, and stages 118 and 120, play as asked.
TEST_F(StageSetupTest, StageNineteenIsTheFinalArenaOnFull) {
  struct Case {
    int32_t stageId;
    int32_t difficulty;
    int32_t playedId;
  };
  const Case cases[] = {
      {119, DifficultyFull, 120},
      {119, DifficultyNormal, 119},
      {119, DifficultyEasy, 119},
      {118, DifficultyFull, 118},
      {120, DifficultyFull, 120},
  };
  Scenes.CurrentScene = SceneDarkMode;
  for (const Case& c : cases) {
    Stage.StageId = c.stageId;
    Menu.DarkDifficulty = c.difficulty;
    SetupStage();
    EXPECT_EQ(Stage.StageId, c.playedId) << "stage " << c.stageId << " difficulty " << c.difficulty;
    ExpectMapEqualsTable(c.playedId);
  }
}

// The map is filled with -7 first, so every cell must be rewritten. Here the table follows StageId
// even for arcade ids run under the DARK scene, and 119 stays 119 because the difficulty is
// Normal.
TEST_F(StageSetupTest, WideTablesFillTheWholeMap) {
  Scenes.CurrentScene = SceneDarkMode;
  Menu.DarkDifficulty = DifficultyNormal;
  for (int32_t stageId : {0, 1, 2, 3, 4, 5, 10, 100, 105, 107, 109, 114, 119}) {
    FillMap(-7);
    Stage.StageId = stageId;
    SetupStage();
    ExpectMapEqualsTable(stageId);
  }
}

// Each arena stage comes after a wide stage 1 whose cells were changed at columns 290 and 35. The
// map check then proves that nothing past the arena's width outlives the previous stage. Stage 120
// is reached through 119 on Full.
TEST_F(StageSetupTest, ArenaLeavesNothingOfThePreviousStageBeyondItsColumns) {
  for (int32_t stageId : {6, 99, 108, 120}) {
    // The previous stage: stage 1 quit during its boss battle, its spawn cell turned into a boss.
    Scenes.CurrentScene = SceneArcade;
    Stage.StageId = 1;
    SetupStage();
    Stage.StageMap[5][290] = CellBossMinus7;
    Stage.StageMap[10][35] = 58;

    // 99 is the SURVIVAL stage, 6 is the arcade arena, and the rest are DARK stages.
    Scenes.CurrentScene = stageId == 99 ? SceneSurvival : stageId == 6 ? SceneArcade : SceneDarkMode;
    Menu.DarkDifficulty = DifficultyFull;
    Stage.StageId = stageId == 120 ? 119 : stageId;
    SetupStage();
    EXPECT_EQ(Stage.StageId, stageId);
    ExpectMapEqualsTable(stageId);
  }
}

// Running SetupStage a second time on the same stage rewrites every cell changed by play and keeps
// the checkpoint, so P1 restarts at 3200 + 350 = 3550.
TEST_F(StageSetupTest, ContinueRestoresTheStageFromItsTable) {
  Scenes.CurrentScene = SceneArcade;
  Stage.StageId = 0;
  SetupStage();
  // Play takes items and fires cells.
  Stage.StageMap[5][314] = CellEmpty;
  Stage.StageMap[13][40] = CellEmpty;
  Stage.StageMap[5][167] = CellBossMinus6;
  MapCells.CheckpointX = 3200.0f;

  SetupStage();
  ExpectMapEqualsTable(0);
  EXPECT_EQ(MapCells.CheckpointX, 3200.0f);
  EXPECT_EQ(Players.PlayerSlots[0].x, 3550.0f);
}

// StageArcadeEnd has no table, so every cell keeps the 41 written before the call and the stage id
// is not changed.
TEST_F(StageSetupTest, StageWithoutATableLeavesTheMapAsItIs) {
  Scenes.CurrentScene = SceneArcade;
  FillMap(41);
  Stage.StageId = StageArcadeEnd;
  SetupStage();
  for (const auto& row : Stage.StageMap) {
    for (int32_t cell : row) ASSERT_EQ(cell, 41);
  }
  EXPECT_EQ(Stage.StageId, StageArcadeEnd);
}

}  // namespace

namespace {

// The call log is cleared after the font is set to 20/9. The first two recorded calls must then be
// SetupStage's own SetFontSize(18) followed by SetFontThickness(6), in that order.
TEST_F(StageSetupTest, PlayWritesItsTextsAtSizeEighteenAndThicknessSix) {
  SetFontSize(20);
  SetFontThickness(9);
  headless::ClearCallLog();
  Scenes.CurrentScene = SceneArcade;
  Stage.StageId = 2;
  SetupStage();
  const auto& log = headless::CallLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].function, "SetFontSize");
  EXPECT_EQ(log[0].args, std::vector<long long>{18});
  EXPECT_EQ(log[1].function, "SetFontThickness");
  EXPECT_EQ(log[1].args, std::vector<long long>{6});
}

// ---------------------------------------------------------------------------------------------
// A table given by a test

TEST_F(StageSetupTest, ATableGivenByATestIsCopiedInPlaceOfTheStagesOwn) {
  // A small arena and a wide map of the test's own, each for one stage only.
  std::vector<int32_t> arena(kMapRows * kArenaColumns, CellEmpty);
  // Each test table marks a single cell: a block at row 13, column 4 of the arena, and a goal at
  // row 5, column 300 of the wide map. A copy made at the wrong offset therefore shows up as a
  // mismatch.
  arena[13 * kArenaColumns + 4] = CellStageBlock;
  std::vector<int32_t> wide(kMapRows * kMapColumns, CellEmpty);
  wide[5 * kMapColumns + 300] = CellGoal;
  struct Case {
    int32_t stageId;
    int32_t width;
    const std::vector<int32_t>* cells;
  };
  // Stage 3 takes the narrow table and stage 104 the wide one, so both accepted widths are copied
  // at least once.
  for (const Case& c : {Case{3, kArenaColumns, &arena}, Case{104, kMapColumns, &wide}}) {
    SCOPED_TRACE(c.stageId);
    // The table lives only for this loop pass. Because FindStageTable then returns its address,
    // the override is cleared at the end of the pass, before a later lookup could reach the
    // destroyed table.
    const StageTable table{c.stageId, c.width, c.cells->data()};
    ASSERT_TRUE(SetStageTableOverride(&table));
    EXPECT_EQ(FindStageTable(c.stageId), &table);
    FillMap(7);
    Stage.StageId = c.stageId;
    SetupStage();
    ExpectMapEqualsTable(c.stageId);
    // Every other stage keeps its own table.
    const int32_t other = c.stageId == 3 ? 4 : 103;
    ASSERT_NE(FindStageTable(other), nullptr);
    EXPECT_NE(FindStageTable(other), &table);
    Stage.StageId = other;
    SetupStage();
    ExpectMapEqualsTable(other);
    ASSERT_TRUE(SetStageTableOverride(nullptr));
  }
}

// Only the two widths used above are accepted. 0, 29, 31, 319, 321 and -30 are refused, as is a
// table with no cells, and a refused table leaves stage 2's shipped cells in place.
// ResetStageState removes an accepted override.
TEST_F(StageSetupTest, AGivenTableOfAnotherWidthIsRefusedAndAResetRemovesIt) {
  const std::vector<int32_t> cells(kMapRows * kMapColumns, CellStageBlock);
  // The shipped table is copied by value before any override, so its cells pointer stays available
  // for comparison afterwards.
  const StageTable shipped = *FindStageTable(2);
  for (int32_t width : {0, 29, 31, 319, 321, -30}) {
    const StageTable odd{2, width, cells.data()};
    EXPECT_FALSE(SetStageTableOverride(&odd)) << width;
    EXPECT_EQ(FindStageTable(2)->cells, shipped.cells) << width;
  }
  const StageTable noCells{2, kMapColumns, nullptr};
  EXPECT_FALSE(SetStageTableOverride(&noCells));

  const StageTable given{2, kMapColumns, cells.data()};
  ASSERT_TRUE(SetStageTableOverride(&given));
  EXPECT_EQ(FindStageTable(2), &given);
  ResetStageState();
  EXPECT_EQ(FindStageTable(2)->cells, shipped.cells);
}

}  // namespace
