// The healing items: their pop and rest, their life, pick-up by the players, the pool of 10 and
// drawing.
#include <cstdint>
#include <string>
#include <vector>

#include "app/assets.h"
#include "common/geometry.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/shots.h"

namespace {

// Each box is written as left, right, top, bottom, as the pick-up cases show, and this one lies
// thousands of pixels left of and above any item, so no player touches one unless a test moves the
// body in.
constexpr Box kFarAway{-5000.0f, -4972.0f, -5000.0f, -4900.0f};

class DropItemsTest : public PlayTest {
 protected:
  // Every slot starts at 100 hp with no overhead bar, far away, and the camera at 0, so a pick-up
  // shows as exactly 150 hp and an item is never taken by accident.
  void SetUp() override {
    PlayTest::SetUp();
    for (Player& p : Players.PlayerSlots) {
      p.hp = 100.0f;
      p.overheadBarTimer = 0;
      p.bodyBox = kFarAway;
    }
    CameraX = 0.0f;
  }

  // Counts every record with a nonzero active, the test the update also uses for a live item.
  static int LiveItems() {
    int live = 0;
    for (const DropItem& item : Shots.DropItems) live += item.active != 0 ? 1 : 0;
    return live;
  }
};

TEST_F(DropItemsTest, AnItemAppearsAboveThePointItWasDroppedAt) {
  CameraX = 123.75f;
  SpawnDropItem(300, 200, 17);
  const DropItem& item = Shots.DropItems[0];
  EXPECT_EQ(item.active, 1);
  EXPECT_EQ(item.x, 300);
  EXPECT_EQ(item.y, 168);
  EXPECT_EQ(item.landingY, 178);
  EXPECT_EQ(item.vx, 0);
  EXPECT_EQ(item.vy, -9);
  EXPECT_EQ(item.gravity, 1);
  EXPECT_EQ(item.life, 500);
  EXPECT_EQ(item.cellX, 128);
  EXPECT_EQ(item.cellY, 64);
  EXPECT_EQ(item.spawnCameraX, 123.75f);
  EXPECT_EQ(LiveItems(), 1);
}

TEST_F(DropItemsTest, ItPopsUp45PixelsAndRestsOnItsLandingLineAfter20Frames) {
  SpawnDropItem(300, 200, 0);
  const DropItem& item = Shots.DropItems[0];
  // From 168: up by 9, 8, ... 1, 0, then down by 1, 2, ... 10.
  int y = 168;
  // Each update adds vy to y and then gravity to vy, so update n moves by n - 10; the highest
  // point, after update 9, is 168 - 45 = 123.
  int lowest = y;
  for (int frame = 1; frame <= 20; ++frame) {
    y += frame - 10;
    UpdateDropItems();
    ASSERT_EQ(item.y, y) << frame;
    lowest = y < lowest ? y : lowest;
  }
  EXPECT_EQ(lowest, 123);
  EXPECT_EQ(item.y, 178);
  EXPECT_EQ(item.y, item.landingY);
  // Once on its landing line y is held there, but gravity is still added to vy on every update.
  for (int frame = 21; frame <= 200; ++frame) UpdateDropItems();
  EXPECT_EQ(item.y, 178);
  EXPECT_EQ(item.x, 300);
  EXPECT_EQ(item.vy, -9 + 200);  // the speed grows on while it rests
}

TEST_F(DropItemsTest, AnItemNobodyTakesIsGoneAfter501Frames) {
  // life falls by 1 per update from 500: after update 500 it is 0 and the item still live; update
  // 501 takes it to -1 and frees it.
  SpawnDropItem(-4000, 100, 0);  // off the screen: it is not removed for that
  const DropItem& item = Shots.DropItems[0];
  for (int frame = 1; frame <= 500; ++frame) {
    UpdateDropItems();
    ASSERT_EQ(item.active, 1) << frame;
  }
  EXPECT_EQ(item.life, 0);
  UpdateDropItems();
  EXPECT_EQ(item.active, 0);
  EXPECT_EQ(item.life, -1);
}

TEST_F(DropItemsTest, WalkingIntoAnItemHealsFiftyAndTakesIt) {
  struct Case {
    const char* name;
    Box body;
    bool taken;
  };
  // The resting item at x 300, y 178: its points are x 320 across and y 200 or 208 down.
  const Case cases[] = {
      {"both points inside", Box{310.0f, 330.0f, 190.0f, 220.0f}, true},
      {"only the upper point", Box{310.0f, 330.0f, 190.0f, 205.0f}, true},
      {"only the lower point", Box{310.0f, 330.0f, 204.0f, 260.0f}, true},
      {"across on the left edge", Box{320.0f, 360.0f, 190.0f, 220.0f}, false},
      {"across on the right edge", Box{280.0f, 320.0f, 190.0f, 220.0f}, false},
      // The rest of the picture does not count across: only x + 20.
      {"over the item's left part only", Box{290.0f, 315.0f, 190.0f, 220.0f}, false},
      {"down on the upper edge", Box{310.0f, 330.0f, 200.0f, 208.0f}, false},
      {"between the points", Box{310.0f, 330.0f, 201.0f, 207.0f}, false},
  };
  // Item points on a box edge do not count, as the edge cases show: a point must lie strictly
  // inside the body box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case empties the pools and the call log, so Sounds() holds only this case's pick-up
    // sound.
    ResetShotState();
    headless::ClearCallLog();
    Player& p = Players.PlayerSlots[0];
    p.hp = 100.0f;
    p.overheadBarTimer = 0;
    p.bodyBox = kFarAway;
    SpawnDropItem(300, 200, 0);
    // Twenty updates bring the item to rest at 178 before the body is moved in.
    for (int frame = 0; frame < 20; ++frame) UpdateDropItems();
    ASSERT_EQ(Shots.DropItems[0].y, 178);
    p.bodyBox = c.body;
    UpdateDropItems();
    EXPECT_EQ(Shots.DropItems[0].active, c.taken ? 0 : 1);
    EXPECT_EQ(p.hp, c.taken ? 150.0f : 100.0f);
    EXPECT_EQ(p.overheadBarTimer, c.taken ? 100 : 0);
    EXPECT_EQ(Sounds(), c.taken ? std::vector<std::string>{"Item1.wav"} : std::vector<std::string>{});
  }
}

TEST_F(DropItemsTest, TheHealIsNotHeldAtTheMaximumHere) {
  // The status step keeps hp within the maximum; the pick-up adds the full 50.
  Player& p = Players.PlayerSlots[0];
  p.maxHp = 150.0f;
  p.hp = 140.0f;
  // The body holds both item points; 140 + 50 = 190 lies above maxHp 150 and is kept.
  p.bodyBox = Box{310.0f, 330.0f, 150.0f, 220.0f};
  SpawnDropItem(300, 200, 0);
  UpdateDropItems();
  EXPECT_EQ(p.hp, 190.0f);
}

TEST_F(DropItemsTest, AnItemCanBeTakenWhileItIsStillPoppingUp) {
  Player& p = Players.PlayerSlots[0];
  // After the first frame the item is at 159: its points 181 and 189.
  p.bodyBox = Box{310.0f, 330.0f, 180.0f, 185.0f};
  // The pick-up is tested after the move in the same update: at the spawn height 168 the points
  // would be 190 and 198, outside the body's 180 to 185.
  SpawnDropItem(300, 200, 0);
  UpdateDropItems();
  EXPECT_EQ(Shots.DropItems[0].active, 0);
  EXPECT_EQ(p.hp, 150.0f);
}

TEST_F(DropItemsTest, TheItemIsTestedWhereItIsOnTheScreenNow) {
  // Dropped with the camera at 100.9, tested with it at 50: trunc(50.9) = 50 pixels right.
  Player& p = Players.PlayerSlots[0];
  p.bodyBox = Box{360.0f, 380.0f, 150.0f, 220.0f};  // holds x 370 = 300 + 50 + 20
  // The screen x is x + trunc(spawnCameraX - CameraX), here 300 + 50 = 350, and its point 20 to
  // the right at 370.
  CameraX = 100.9f;
  SpawnDropItem(300, 200, 0);
  CameraX = 50.0f;
  UpdateDropItems();
  EXPECT_EQ(Shots.DropItems[0].active, 0);
  EXPECT_EQ(p.hp, 150.0f);
}

TEST_F(DropItemsTest, BothPlayersCanTakeTheSameItemInOneFrame) {
  // With two players, slot 1 is tested as well; both are healed in the same update before the item
  // is freed, so the sound plays twice.
  Menu.PlayerCount = 2;
  const Box body{310.0f, 330.0f, 150.0f, 220.0f};
  Players.PlayerSlots[0].bodyBox = body;
  Players.PlayerSlots[1].bodyBox = body;
  Players.PlayerSlots[1].hp = 30.0f;
  SpawnDropItem(300, 200, 0);
  UpdateDropItems();
  EXPECT_EQ(Players.PlayerSlots[0].hp, 150.0f);
  EXPECT_EQ(Players.PlayerSlots[1].hp, 80.0f);
  EXPECT_EQ(Players.PlayerSlots[1].overheadBarTimer, 100);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Item1.wav", "Item1.wav"}));
}

TEST_F(DropItemsTest, InAOnePlayerRunP2sRecordTakesNothing) {
  // The fixture runs with one player, so slot 1 is not tested even with its body over the item.
  Players.PlayerSlots[1].bodyBox = Box{310.0f, 330.0f, 150.0f, 220.0f};
  SpawnDropItem(300, 200, 0);
  UpdateDropItems();
  EXPECT_EQ(Shots.DropItems[0].active, 1);
  EXPECT_EQ(Players.PlayerSlots[1].hp, 100.0f);
}

TEST_F(DropItemsTest, ThePoolHoldsTenItemsAndAnEleventhIsLost) {
  // Each spawn takes the first free record in order; the eleventh finds none and is dropped,
  // leaving the first ten in place.
  for (int i = 0; i < 11; ++i) SpawnDropItem(10 * i, 100, i);
  EXPECT_EQ(LiveItems(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Shots.DropItems[i].x, 10 * i);

  // A freed record is the first one taken again, and its old fields are all written anew.
  Shots.DropItems[6].active = 0;
  // The stale life of -1 must be replaced by 500, or the reused item would be freed at its first
  // update.
  Shots.DropItems[6].life = -1;
  SpawnDropItem(999, 100, 0);
  EXPECT_EQ(Shots.DropItems[6].active, 1);
  EXPECT_EQ(Shots.DropItems[6].x, 999);
  EXPECT_EQ(Shots.DropItems[6].life, 500);
  EXPECT_EQ(LiveItems(), 10);
}

TEST_F(DropItemsTest, PausedItemsHoldStillButAreDrawn) {
  SpawnDropItem(300, 200, 0);
  UpdateDropItems();
  const DropItem before = Shots.DropItems[0];
  // While paused the update neither moves nor ages an item, nor lets a player take it; drawing
  // goes on.
  Gameplay.Paused = 1;
  Players.PlayerSlots[0].bodyBox = Box{310.0f, 330.0f, 150.0f, 220.0f};
  for (int i = 0; i < 600; ++i) UpdateDropItems();
  const DropItem& item = Shots.DropItems[0];
  EXPECT_EQ(item.active, 1);
  EXPECT_EQ(item.y, before.y);
  EXPECT_EQ(item.vy, before.vy);
  EXPECT_EQ(item.life, before.life);
  EXPECT_EQ(Players.PlayerSlots[0].hp, 100.0f);  // nor is it taken
  DrawDropItems();
  EXPECT_EQ(LoggedCalls({"DrawRectGraph"}).size(), 1u);
}

TEST_F(DropItemsTest, ExtremePositionsStayInRange) {
  // Taking 32 off INT32_MIN would leave the int range; y is held at INT32_MIN and the landing line
  // set 10 below it, where the item comes to rest.
  SpawnDropItem(INT32_MAX, INT32_MIN, 0);
  const DropItem& item = Shots.DropItems[0];
  EXPECT_EQ(item.y, INT32_MIN);
  EXPECT_EQ(item.landingY, INT32_MIN + 10);
  for (int i = 0; i < 30; ++i) UpdateDropItems();
  EXPECT_EQ(item.y, INT32_MIN + 10);
  // trunc(0 - (-100)) = 100 would carry the screen x past INT32_MAX; the drawn x is held at
  // INT32_MAX.
  CameraX = -100.0f;
  DrawDropItems();
  const auto draws = LoggedCalls({"DrawRectGraph"});
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args[0], INT32_MAX);
}

TEST_F(DropItemsTest, LiveItemsAreDrawnFromTheMapSheetWhereTheyAreNow) {
  // Drawing uses whichever handle Assets.MapSheet holds, passed as the seventh argument.
  Assets.MapSheet = Assets.PictureHandles[PicMapDark];  // as DARK MODE chooses it
  CameraX = 250.5f;
  SpawnDropItem(100, 77, 0);
  SpawnDropItem(-20, 40, 0);
  SpawnDropItem(0, 0, 0);
  // Record 2 stays live but is not drawn, so only records 0 and 1 appear, in pool order.
  Shots.DropItems[2].active = 2;  // live for the update, drawn only at 1
  Shots.DropItems[1].cellX = 0;   // the picture is always the one at (128, 64)
  CameraX = 300.0f;
  DrawDropItems();

  const auto draws = LoggedCalls({"DrawRectGraph"});
  ASSERT_EQ(draws.size(), 2u);
  // trunc(250.5 - 300) = -49.
  const std::vector<long long> first{51, 45, 128, 64, 32, 32};
  const std::vector<long long> second{-69, 8, 128, 64, 32, 32};
  // Screen x is x - 49 and y is y - 32: 100 - 49 = 51 and 77 - 32 = 45; -20 - 49 = -69 and 40 - 32
  // = 8.
  EXPECT_EQ(std::vector<long long>(draws[0].args.begin(), draws[0].args.begin() + 6), first);
  EXPECT_EQ(std::vector<long long>(draws[1].args.begin(), draws[1].args.begin() + 6), second);
  // Every draw copies the 32 x 32 cell at (128, 64) from the map sheet, with the last two
  // arguments 1 and 0.
  for (const PlayCall& call : draws) {
    EXPECT_EQ(call.what, "map_dark.png");
    EXPECT_EQ(call.args[6], Assets.MapSheet);
    EXPECT_EQ(call.args[7], 1);
    EXPECT_EQ(call.args[8], 0);
  }
}

}  // namespace
