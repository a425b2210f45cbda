// The boss arenas of the shipped stage tables, played by the real frame: once the gate has fired,
// every boss the battle brings lands where the battle is fought and stays there, alive and on the
// screen, while a player stands in the arena. A boss that fell out of the map would count as dead
// and end the stage before any fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "front/scenes.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/progression.h"
#include "platform/platform.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "players/player.h"

namespace {

struct ArenaCase {
  int32_t stageId;
  int gateColumn;
  int bosses;  // boss records the battle runs at once (before any of them dies)
};

// Stage 1: the -7 boss; 2, 106: one -55; 4, 105: the -6; 10, 118: the eight first parts of the
// final sequence; 114, 115: eight -55 bosses dropping in from rows 2 to 23 of column 297.
const ArenaCase kArenas[] = {{1, 310, 1},   {2, 310, 1},   {4, 314, 1},   {10, 310, 8},  {105, 314, 1},
                             {106, 310, 1}, {114, 310, 8}, {115, 310, 8}, {118, 310, 8}};

bool IsBossKind(int32_t kind) {
  return kind == EnemyKindMinus55 || kind == EnemyKindMinus6 || kind == EnemyKindMinus7;
}

class StageBattleTest : public PlayTest, public ::testing::WithParamInterface<ArenaCase> {
 protected:
  void PlayTheBattle(const ArenaCase& c, bool walking, int standRow = 13);
};

// Standing still, or walking from wall to wall and back so that the bosses chase P1 across the
// whole arena.
void StageBattleTest::PlayTheBattle(const ArenaCase& c, bool walking, int standRow) {
  StartStage(c.stageId >= StageDarkFirst ? SceneDarkMode : SceneArcade, c.stageId);
  Player& p1 = Players.PlayerSlots[0];
  // P1 on the arena floor (row 13) or dropped from above row `standRow`, a little past the point
  // where the gate fires.
  p1.x = c.gateColumn * 32.0f - 940.0f + 40.0f;
  p1.y = standRow * 32 - 96.0f;
  if (walking) p1.inputDevice = INPUT_KEY;
  int battleFrames = 0;
  float leftmost = p1.x;
  float rightmost = p1.x;
  for (int frame = 0; frame < 1200; ++frame) {
    p1.hp = 150.0f;  // the bosses may hit; the player must not go down
    if (walking) {
      const bool right = (frame / 150) % 2 == 0;
      HoldKey(platform::KEY_RIGHT, right);
      HoldKey(platform::KEY_LEFT, !right);
    }
    RunGameplay();
    ASSERT_EQ(Progression.StageCleared, 0) << "a boss died without a fight, frame " << frame;
    ASSERT_EQ(Progression.PlayerDown, 0);
    if (MapCells.BossBattle != 0) ++battleFrames;
    leftmost = std::min(leftmost, p1.x);
    rightmost = std::max(rightmost, p1.x);
  }
  if (walking) {
    EXPECT_GT(rightmost - leftmost, 200.0f) << "P1 did not walk across the arena: " << leftmost << " to " << rightmost;
  }
  ASSERT_GT(battleFrames, 1000) << "the gate did not fire at once";

  int bosses = 0;
  for (int i = 1; i < kEnemySlotCount; ++i) {
    const Enemy& e = Enemies.EnemySlots[i];
    if (!IsBossKind(e.kind)) continue;
    ++bosses;
    EXPECT_EQ(e.dead, 0) << "record " << i;
    const float top = e.cellY + e.offsetY;
    EXPECT_GE(top, 0.0f) << "record " << i << " stands above the screen";
    EXPECT_LT(top, 13 * 32.0f) << "record " << i << " is inside or below the floor";
  }
  EXPECT_EQ(bosses, c.bosses);
}

TEST_P(StageBattleTest, EveryBossLandsInTheArenaAndStaysThere) { PlayTheBattle(GetParam(), false); }

TEST_P(StageBattleTest, TheBossesChaseAWalkingPlayerAndStayInTheArena) { PlayTheBattle(GetParam(), true); }

// On 114 and 115 P1 lands on the platform tier at row 6, where the bosses from the upper rows
// fight; elsewhere P1 drops to the floor.
TEST_P(StageBattleTest, TheBossesChaseAPlayerOnTheTier) { PlayTheBattle(GetParam(), true, 6); }

INSTANTIATE_TEST_SUITE_P(ShippedArenas, StageBattleTest, ::testing::ValuesIn(kArenas),
                         [](const ::testing::TestParamInfo<ArenaCase>& info) {
                           return "Stage" + std::to_string(info.param.stageId);
                         });

}  // namespace
