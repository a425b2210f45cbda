// Drawing an enemy: the sprite's sheet cell and place, the HP bar, and the damage number.
#include <cstdint>
#include <vector>

#include "enemy_fixture.h"
#include "platform/platform.h"
#include "players/player.h"
#include "pools/effects.h"
#include "world/save.h"

namespace {

// Fixture for drawing tests. It places a record at a known screen spot and filters the logged draw
// calls.
class EnemyDrawTest : public EnemyTest {
 protected:
  // A record whose cell box lies at screen (225, 157): cell (320, 160), offset (5.7, -3.5),
  // camera 100.9, each truncated on its own. No bar, no damage to show.
  Enemy& Placed(int kind, int index = 1) {
    Enemy& e = Make(kind, index);
    e.cellX = 320.0f;
    e.cellY = 160.0f;
    e.offsetX = 5.7f;
    e.offsetY = -3.5f;
    // The hitbox left 211.8 and top 120.9 truncate to 211 and 120. The HP bar and the damage
    // number start from these values.
    e.hitbox = Box{211.8f, 264.0f, 120.9f, 189.0f};
    // A stun of -1 hides the HP bar. A stun of 0 or more shows it.
    e.hitStun = -1;
    CameraX = 100.9f;
    // The log is cleared so only calls made by DrawEnemy are counted.
    headless::ClearCallLog();
    return e;
  }

  static std::vector<PlayCall> Sprites() { return LoggedCalls({"DrawRectGraph"}); }
  static std::vector<PlayCall> Boxes() { return LoggedCalls({"DrawBox"}); }
};

TEST_F(EnemyDrawTest, SmallAndLargeSpritesComeFromTheirSheetCells) {
  struct Case {
    int kind;
    int row;
    int frame;
    int facing;
    std::vector<long long> args;
  };
  const int sheet = Assets.EnemySheet;
  // Arguments are screen x, screen y, source x, source y, width, height, sheet, TRUE and a flip
  // flag that is TRUE for facing 1. Kind 1 takes source (2*64, 3*64) = (128, 192). Kind 56's
  // 128-pixel cell takes source (3*128, 8*64) = (384, 512).
  const Case cases[] = {
      {EnemyKind1, 3, 2, 1, {211, 125, 128, 192, 64, 64, sheet, TRUE, TRUE}},
      {EnemyKind62, 25, 0, 0, {211, 125, 0, 1600, 64, 64, sheet, TRUE, FALSE}},
      {EnemyKind56, 8, 3, 0, {171, 61, 384, 512, 128, 128, sheet, TRUE, FALSE}},
      {EnemyKindMinus7, 8, 1, 1, {171, 61, 640, 512, 128, 128, sheet, TRUE, TRUE}},
      {EnemyKindMinus7, 8, 0, 0, {171, 61, 512, 512, 128, 128, sheet, TRUE, FALSE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " frame " << c.frame);
    Enemy& e = Placed(c.kind);
    e.spriteRow = c.row;
    e.frame = c.frame;
    e.facing = c.facing;
    DrawEnemy(e);
    const auto sprites = Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].what, "enemy.png");
    EXPECT_EQ(sprites[0].args, c.args);
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(EnemyDrawTest, AFacingOtherThanLeftOrRightOrADeadRecordDrawsNoSprite) {
  Enemy& e = Placed(EnemyKind1);
  e.facing = 2;
  DrawEnemy(e);
  EXPECT_TRUE(Sprites().empty());

  e.facing = 0;
  e.hitStun = 10;
  // A dead record draws nothing at all, not even the bar its stun of 10 would show.
  e.dead = 1;
  DrawEnemy(e);
  EXPECT_TRUE(DrawCalls().empty());
}

TEST_F(EnemyDrawTest, TheHpBarShowsFromAHitUntilTheStunHasRunDown) {
  Enemy& e = Placed(EnemyKind1);
  e.hitStun = -1;
  DrawEnemy(e);
  EXPECT_TRUE(Boxes().empty());

  e.hitStun = 0;
  DrawEnemy(e);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  const long long green = GetColor(100, 255, 50);
  const long long frame = GetColor(250, 255, 250);
  // The fill runs 64 pixels from the hitbox left (211 to 275), with its top 15 above the hitbox
  // top 120. The frame is an outline 2 pixels wider on every side.
  EXPECT_EQ(boxes[0].args, (std::vector<long long>{211, 105, 275, 110, green, TRUE}));
  EXPECT_EQ(boxes[1].args, (std::vector<long long>{209, 103, 277, 112, frame, FALSE}));
  // The bar is drawn after the sprite.
  EXPECT_TRUE(AppearInOrder(DrawCalls(), {{"DrawRectGraph", "enemy.png"}, {"DrawBox", ""}}));
}

TEST_F(EnemyDrawTest, TheBarLengthFollowsTheShareOfHpLeft) {
  struct Case {
    int64_t hp;
    long long length;
  };
  // Each 100 of the 1000 maximum is a tenth of 64, counted upward and truncated. 999 counts as
  // nine tenths, 57.6 truncates to 57, and the length stays between 6 and 64.
  const Case cases[] = {{1200, 64}, {1000, 64}, {999, 57}, {900, 57}, {899, 51}, {800, 51},
                        {799, 44},  {700, 44},  {699, 38}, {600, 38}, {599, 32}, {500, 32},
                        {499, 25},  {400, 25},  {399, 19}, {300, 19}, {299, 12}, {200, 12},
                        {199, 6},   {0, 6},     {-500, 6}};
  for (const Case& c : cases) {
    Enemy& e = Placed(EnemyKind1);
    e.maxHp = 1000;
    // Setting shownHp equal to hp leaves no drop to show as a damage number.
    e.hp = e.shownHp = c.hp;
    e.hitStun = 30;
    DrawEnemy(e);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].args[2] - boxes[0].args[0], c.length) << c.hp;
  }
}

TEST_F(EnemyDrawTest, ADropInHpSpawnsOneDamageNumberAtTheHitbox) {
  Enemy& e = Placed(EnemyKind1);
  // Kind 1 starts with 60 shown hit points.
  ASSERT_EQ(e.shownHp, 60);
  e.hp = 25;
  DrawEnemy(e);
  const DamageNumber& number = Effects.DamageNumbers[0];
  EXPECT_EQ(number.active, 1);
  EXPECT_EQ(number.value, 35);
  EXPECT_EQ(number.x, 211);
  // The number sits 32 above the truncated hitbox top of 120.
  EXPECT_EQ(number.y, 120 - 32);
  EXPECT_EQ(e.shownHp, 25);

  DrawEnemy(e);
  // shownHp has caught up to hp, so a second draw adds no number.
  EXPECT_EQ(Effects.DamageNumbers[1].active, 0);

  // A refill shows as a negative number.
  e.hp = 60;
  // A rise from 25 to 60 spawns a number of 25 - 60 = -35 in the next slot.
  DrawEnemy(e);
  EXPECT_EQ(Effects.DamageNumbers[1].active, 1);
  EXPECT_EQ(Effects.DamageNumbers[1].value, -35);
  EXPECT_EQ(e.shownHp, 60);
}

TEST_F(EnemyDrawTest, ADropBeyond32BitsCountsInFull) {
  SaveData.totalDamage = 0;
  Enemy& e = Placed(EnemyKind1);
  // All three values become 30000000000 before hp drops to 0. The whole drop exceeds int32 and
  // must reach totalDamage unwrapped.
  e.hp = e.maxHp = e.shownHp = 30000000000;
  e.hp = 0;
  DrawEnemy(e);
  EXPECT_EQ(SaveData.totalDamage, 30000000000u);
  EXPECT_EQ(Effects.DamageNumbers[0].active, 1);
  EXPECT_EQ(e.shownHp, 0);
}

}  // namespace
