// The enemy record's reset, the stats of every kind and their DARK MODE scaling, and the hit
// marks that a new attack clears.
#include <cstdint>
#include <limits>

#include "actors/breakable.h"
#include "enemy_fixture.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/stage.h"

namespace {

// One row of expected stats for an enemy kind. Make must give these values unscaled, and DARK MODE
// multiplies only hp and power from them. Score, sight, pads, gravity and size are never scaled.
struct KindStats {
  int kind;
  int64_t hp;
  int32_t power;
  int32_t sight;
  int32_t score;
  int32_t padX;
  int32_t padTop;
  float gravity;
  int large;
};

// Negative kinds have rows as well. Kinds 3 and 5 share identical values. Kind 7 has no row, which
// AKindWithoutARowKeepsItsFields relies on.
const KindStats kKinds[] = {
    {1, 60, 16, 100, 60, 1, 1, 0.2f, 0},
    {2, 90, 25, 120, 90, 3, 15, 0.21f, 0},
    {3, 70, 20, 120, 80, 4, 20, 0.18f, 0},
    {4, 1, 16, 100, 1, 1, 1, 0.1f, 0},
    {5, 70, 20, 120, 80, 4, 20, 0.18f, 0},
    {55, 200, 15, 150, 600, 7, 20, 0.3f, 1},
    {56, 220, 10, 250, 200, 7, 20, 0.25f, 1},
    {57, 300, 8, 250, 250, 7, 35, 0.26f, 1},
    {58, 100, 10, 270, 300, 7, 35, 0.2f, 1},
    {59, 300, 12, 220, 320, 7, 30, 0.2f, 1},
    {60, 300, 25, 150, 320, 7, 35, 0.35f, 1},
    {61, 300, 15, 150, 320, 7, 35, 0.35f, 1},
    {62, 60, 3, 200, 90, 7, 1, 0.15f, 0},
    {63, 100, 5, 4500, 900, 7, 25, 0.25f, 1},
    {69, 1500, 30, 2020, 6900, 7, 20, 0.28f, 1},
    {-6, 900, 20, 600, 600, 1, 1, 0.4f, 0},
    {-7, 700, 10, 1500, 200, 7, 20, 0.25f, 1},
    {-55, 1200, 30, 3000, 4200, 7, 20, 0.6f, 1},
};

class EnemyStatsTest : public EnemyTest {};

// Every field is set to a nonzero value first, so each expectation below tells a cleared field
// apart from a kept one. Facing comes back as 1, not 0.
TEST_F(EnemyStatsTest, ResetMakesAFreshRecordAndKeepsTheCellAndPads) {
  Enemy& e = Enemies.EnemySlots[7];
  e.kind = 55;
  e.hp = e.shownHp = e.maxHp = 99;
  e.facing = 0;
  e.attackPower = e.sightRange = e.scoreValue = 5;
  e.hitboxPadX = 7;
  e.hitboxPadTop = 20;
  e.gravity = 0.3f;
  e.large = 1;
  e.statsApplied = e.dead = e.hitByP1 = e.hitByP2 = e.engagedP1 = e.engagedP2 = 1;
  e.launched = e.launchHitLatch = 1;
  e.launchStep = 3;
  e.offsetX = e.offsetY = e.vx = e.vy = 4.0f;
  e.cellX = 320.0f;
  e.cellY = 160.0f;
  // The expectations below show that Box's fields run left, right, top, bottom. Right is 2 and top
  // is 3, and those two survive the reset, while left and bottom become 0.
  e.hitbox = Box{1.0f, 2.0f, 3.0f, 4.0f};
  e.age = e.hitStun = e.spriteRow = e.burstCount = 9;
  e.actionTimer = e.lungeTimer = e.extraSprayTimer = e.respawnTimer = e.frame = 9;
  e.animClock = 2.5f;

  ResetEnemy(e);

  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(e.shownHp, 0);
  EXPECT_EQ(e.maxHp, 0);
  EXPECT_EQ(e.facing, 1);
  EXPECT_EQ(e.attackPower, 0);
  EXPECT_EQ(e.sightRange, 0);
  EXPECT_EQ(e.scoreValue, 0);
  EXPECT_EQ(e.statsApplied + e.dead + e.hitByP1 + e.hitByP2 + e.engagedP1 + e.engagedP2, 0);
  EXPECT_EQ(e.launched + e.launchHitLatch, 0);
  EXPECT_EQ(e.launchStep, 0);
  EXPECT_EQ(e.offsetX, 0.0f);
  EXPECT_EQ(e.offsetY, 0.0f);
  EXPECT_EQ(e.vx, 0.0f);
  EXPECT_EQ(e.vy, 0.0f);
  EXPECT_EQ(e.hitbox.left, 0.0f);
  EXPECT_EQ(e.hitbox.bottom, 0.0f);
  EXPECT_EQ(e.age + e.hitStun + e.spriteRow + e.burstCount, 0);
  EXPECT_EQ(e.actionTimer + e.lungeTimer + e.extraSprayTimer + e.respawnTimer + e.frame, 0);
  EXPECT_EQ(e.animClock, 0.0f);
  // Kept: pads, gravity, size, the cell and the right and top hitbox edges.
  EXPECT_EQ(e.hitboxPadX, 7);
  EXPECT_EQ(e.hitboxPadTop, 20);
  EXPECT_FLOAT_EQ(e.gravity, 0.3f);
  EXPECT_EQ(e.large, 1);
  EXPECT_EQ(e.cellX, 320.0f);
  EXPECT_EQ(e.cellY, 160.0f);
  EXPECT_EQ(e.hitbox.right, 2.0f);
  EXPECT_EQ(e.hitbox.top, 3.0f);
}

// The three hp fields all take the row's hp. statsApplied becomes 1 and dead stays 0. SCOPED_TRACE
// tags any failure with the kind number.
TEST_F(EnemyStatsTest, EveryKindGetsItsRowInArcade) {
  for (const KindStats& k : kKinds) {
    Enemy& e = Make(k.kind, 3);
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(e.hp, k.hp);
    EXPECT_EQ(e.shownHp, k.hp);
    EXPECT_EQ(e.maxHp, k.hp);
    EXPECT_EQ(e.attackPower, k.power);
    EXPECT_EQ(e.sightRange, k.sight);
    EXPECT_EQ(e.scoreValue, k.score);
    EXPECT_EQ(e.hitboxPadX, k.padX);
    EXPECT_EQ(e.hitboxPadTop, k.padTop);
    EXPECT_EQ(e.gravity, k.gravity);
    EXPECT_EQ(e.large, k.large);
    EXPECT_EQ(e.statsApplied, 1);
    EXPECT_EQ(e.dead, 0);
  }
}

// The hitbox size comes from a 32-unit base plus the pads. The width gets padX on both sides (32 +
// 2×7 = 46), and the height gets padTop once (32 + 20 = 52).
TEST_F(EnemyStatsTest, Kind55InArcadeHasA46By52Hitbox) {
  const Enemy& e = Make(EnemyKind55);
  EXPECT_EQ(e.hp, 200);
  EXPECT_EQ(e.attackPower, 15);
  EXPECT_EQ(32 + 2 * e.hitboxPadX, 46);
  EXPECT_EQ(32 + e.hitboxPadTop, 52);
}

// hp is multiplied by the difficulty factor, and also by 11 on stage 120. Power is multiplied by
// the difficulty factor alone. Difficulty values 0 and 4 fall outside the named ones and scale
// nothing. For example, kind 1 on Normal at stage 120 gets hp 60×16001×11 = 10560660 and power
// 16×5 = 80.
TEST_F(EnemyStatsTest, DarkModeScalesHpAndPowerByDifficultyAndOnTheLastStage) {
  struct Difficulty {
    int32_t value;
    int64_t hpFactor;
    int32_t powerFactor;
  };
  const Difficulty difficulties[] = {{DifficultyEasy, 6, 3},
                                     {DifficultyNormal, 16001, 5},
                                     {DifficultyFull, 100001, 16},
                                     {0, 1, 1},
                                     {4, 1, 1}};
  Scenes.CurrentScene = SceneDarkMode;
  for (const Difficulty& d : difficulties) {
    for (int stage : {101, 120}) {
      Menu.DarkDifficulty = d.value;
      Stage.StageId = stage;
      // Only stage 120 adds the extra factor; stage 101 stands for any other stage and gets 1.
      const int64_t stageFactor = stage == 120 ? 11 : 1;
      for (const KindStats& k : kKinds) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d.value << " stage " << stage << " kind "
                                        << k.kind);
        const Enemy& e = Make(k.kind, 2);
        // The product is computed in int64. The largest case, kind 69 on Full at stage 120, gives
        // 1650016500.
        const int64_t hp = k.hp * d.hpFactor * stageFactor;
        EXPECT_EQ(e.hp, hp);
        EXPECT_EQ(e.shownHp, hp);
        EXPECT_EQ(e.maxHp, hp);
        EXPECT_EQ(e.attackPower, k.power * d.powerFactor);
        EXPECT_EQ(e.scoreValue, k.score);
      }
    }
  }
}

// Worked values. 200×16001 = 3200200 and 15×5 = 75. For the boss, 1500×100001×11 = 1650016500 and
// 30×16 = 480.
TEST_F(EnemyStatsTest, DarkModeExamples) {
  Scenes.CurrentScene = SceneDarkMode;
  Menu.DarkDifficulty = DifficultyNormal;
  Stage.StageId = 101;
  const Enemy& normal = Make(EnemyKind55);
  EXPECT_EQ(normal.hp, 3200200);
  EXPECT_EQ(normal.attackPower, 75);

  Menu.DarkDifficulty = DifficultyFull;
  Stage.StageId = 120;
  const Enemy& boss = Make(EnemyKind69);
  EXPECT_EQ(boss.hp, 1650016500);
  EXPECT_EQ(boss.maxHp, 1650016500);
  EXPECT_EQ(boss.attackPower, 480);
}

// Full difficulty and stage 120 are both set, yet ARCADE and SURVIVAL keep the raw 1500 and 30.
// Scaling depends on the scene alone.
TEST_F(EnemyStatsTest, OtherModesAreNotScaled) {
  Menu.DarkDifficulty = DifficultyFull;
  Stage.StageId = 120;
  for (int scene : {SceneArcade, SceneSurvival}) {
    Scenes.CurrentScene = scene;
    const Enemy& e = Make(EnemyKind69);
    EXPECT_EQ(e.hp, 1500) << scene;
    EXPECT_EQ(e.attackPower, 30) << scene;
  }
}

// On Easy, kind 1 becomes 60×6 = 360 hp and 16×3 = 48 power. A second application while
// statsApplied is 1 must leave hand-set values alone.
TEST_F(EnemyStatsTest, StatsApplyOnceAndAgainFromTheTableAfterADeath) {
  Scenes.CurrentScene = SceneDarkMode;
  Menu.DarkDifficulty = DifficultyEasy;
  Stage.StageId = 101;
  Enemy& e = Make(EnemyKind1);
  ASSERT_EQ(e.hp, 360);
  e.hp = 100;
  e.attackPower = 1;
  ApplyEnemyStats();
  EXPECT_EQ(e.hp, 100);
  EXPECT_EQ(e.attackPower, 1);

  // A death clears the mark; the next application refills from the table without compounding,
  // and the record stays dead.
  e.hp = -5;
  // The refill restarts from the table row. It does not scale the current -5 or the earlier 100,
  // which is why 360 and 48 come back.
  e.dead = 1;
  e.statsApplied = 0;
  ApplyEnemyStats();
  EXPECT_EQ(e.hp, 360);
  EXPECT_EQ(e.shownHp, 360);
  EXPECT_EQ(e.maxHp, 360);
  EXPECT_EQ(e.attackPower, 48);
  EXPECT_EQ(e.dead, 1);
}

// A kind with no row is still marked applied, but its fields stay at their reset zeros.
TEST_F(EnemyStatsTest, AKindWithoutARowKeepsItsFields) {
  Enemy& e = Make(7);
  EXPECT_EQ(e.statsApplied, 1);
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(e.attackPower, 0);
  EXPECT_EQ(e.hitboxPadX, 0);

  // CurrentEnemyIndex selects the record that ApplyEnemyStats works on. A kind-0 record has no
  // row, so the values it already holds are scaled: 40×6 = 240 hp and 2×3 = 6 power.
  Enemy& other = Enemies.EnemySlots[4];
  ResetEnemy(other);
  other.kind = 0;
  other.hp = other.shownHp = other.maxHp = 40;
  other.attackPower = 2;
  MapEnemies.CurrentEnemyIndex = 4;
  Scenes.CurrentScene = SceneDarkMode;
  Menu.DarkDifficulty = DifficultyEasy;
  ApplyEnemyStats();
  EXPECT_EQ(other.hp, 240);
  EXPECT_EQ(other.attackPower, 6);
}

// 2^50 × 100001 × 11 is far past the int64 maximum, so all three hp fields must stop at that
// maximum. Power (int32 max / 2) × 16 likewise stops at the int32 maximum.
TEST_F(EnemyStatsTest, HugeHitPointsSaturateInsteadOfWrapping) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  Enemy& e = Enemies.EnemySlots[5];
  ResetEnemy(e);
  e.kind = 0;  // no row: the HP it holds is scaled
  e.hp = e.shownHp = e.maxHp = int64_t{1} << 50;
  e.attackPower = std::numeric_limits<int32_t>::max() / 2;
  MapEnemies.CurrentEnemyIndex = 5;
  Scenes.CurrentScene = SceneDarkMode;
  Menu.DarkDifficulty = DifficultyFull;
  Stage.StageId = 120;
  ApplyEnemyStats();
  EXPECT_EQ(e.hp, kMax);
  EXPECT_EQ(e.shownHp, kMax);
  EXPECT_EQ(e.maxHp, kMax);
  EXPECT_EQ(e.attackPower, std::numeric_limits<int32_t>::max());
}

// Kind 1 has a row, so any record the call touched would show statsApplied 1 and hp 60. Cursors
// -1, kEnemySlotCount and 100000 all lie outside the slots and must leave every record at zero.
TEST_F(EnemyStatsTest, ACursorOutsideTheTableTouchesNoRecord) {
  for (int i = 0; i < kEnemySlotCount; ++i) {
    ResetEnemy(Enemies.EnemySlots[i]);
    Enemies.EnemySlots[i].kind = EnemyKind1;
  }
  for (int cursor : {-1, kEnemySlotCount, 100000}) {
    MapEnemies.CurrentEnemyIndex = cursor;
    ApplyEnemyStats();
  }
  for (const Enemy& e : Enemies.EnemySlots) {
    EXPECT_EQ(e.statsApplied, 0);
    EXPECT_EQ(e.hp, 0);
  }
}

// ClearHitFlags(0) clears the hitByP1 marks and ClearHitFlags(1) clears the hitByP2 marks, on
// enemies and breakables alike. Any other value, such as 2 or -1, clears nothing.
TEST_F(EnemyStatsTest, ClearHitFlagsClearsOnlyThatPlayersMarks) {
  auto markAll = [] {
    for (Enemy& e : Enemies.EnemySlots) e.hitByP1 = e.hitByP2 = 1;
    for (Breakable& b : Breakables.BreakableSlots) b.hitByP1 = b.hitByP2 = true;
  };
  markAll();
  ClearHitFlags(2);
  ClearHitFlags(-1);
  for (int i = 0; i < kEnemySlotCount; ++i) {
    ASSERT_EQ(Enemies.EnemySlots[i].hitByP1 + Enemies.EnemySlots[i].hitByP2, 2);
    ASSERT_TRUE(Breakables.BreakableSlots[i].hitByP1 && Breakables.BreakableSlots[i].hitByP2);
  }
  ClearHitFlags(0);
  for (int i = 0; i < kEnemySlotCount; ++i) {
    ASSERT_EQ(Enemies.EnemySlots[i].hitByP1, 0);
    ASSERT_EQ(Enemies.EnemySlots[i].hitByP2, 1);
    ASSERT_FALSE(Breakables.BreakableSlots[i].hitByP1);
    ASSERT_TRUE(Breakables.BreakableSlots[i].hitByP2);
  }
  markAll();
  ClearHitFlags(1);
  for (int i = 0; i < kEnemySlotCount; ++i) {
    ASSERT_EQ(Enemies.EnemySlots[i].hitByP1, 1);
    ASSERT_EQ(Enemies.EnemySlots[i].hitByP2, 0);
    ASSERT_TRUE(Breakables.BreakableSlots[i].hitByP1);
    ASSERT_FALSE(Breakables.BreakableSlots[i].hitByP2);
  }
}

}  // namespace
