// Breakables in play: bombs driven by their map cells through the walks of the frame (the falling
// bomb from its start to its blast, a blast breaking blocks), and Apil breaking a crate in the
// real gameplay frame.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "actors/breakable.h"
#include "apil_fixture.h"
#include "breakable_fixture.h"
#include "front/scenes.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/progression.h"
#include "play/stage_tables.h"

namespace {

class BombWalkTest : public BreakableTest {
 protected:
  void SetUp() override {
    BreakableTest::SetUp();
    // The walks start from no record, as between frames.
    MapEnemies.StageFrame = 0;
    MapEnemies.CurrentBreakableIndex = 0;
  }

  // One frame of the walks as play runs them: the back layer (blocks touched by hitboxes), then
  // the actor cells.
  static void Frame() {
    UpdateMapBackLayer();
    UpdateMapEnemies();
  }

  static int ParticlesOfCell(int32_t cellX, int32_t cellY) {
    int count = 0;
    for (const Particle& p : Effects.Particles) count += p.active != 0 && p.cellX == cellX && p.cellY == cellY;
    return count;
  }
};

TEST_F(BombWalkTest, AFallingBombFallsLandsBouncesAndExplodes) {
  struct Case {
    int row;
    int landingFrame;
    bool p1Mark;
  };
  for (const Case& c : {Case{0, 67, true}, Case{1, 62, false}}) {
    SCOPED_TRACE(c.row);
    SetUp();
    for (int column = 0; column < 320; ++column) SetCellAt(13, column, CellSolid);
    SetCellAt(c.row, 25, 73);
    Breakable& b = Breakables.BreakableSlots[1];

    Frame();
    EXPECT_EQ(b.type, BreakableType4);
    EXPECT_EQ(b.hp, 1);
    EXPECT_TRUE(b.launched);
    EXPECT_EQ(b.hitByP1, c.p1Mark);
    EXPECT_EQ(b.hitByP2, !c.p1Mark);
    EXPECT_EQ(b.offsetY, -73.0f);
    EXPECT_EQ(b.offsetX, -2.0f);

    // It falls 7 pixels and drifts 2 left per frame, flying all the way.
    for (int frame = 2; frame < c.landingFrame; ++frame) {
      Frame();
      ASSERT_EQ(b.offsetY, -80.0f + 7.0f * frame) << frame;
      ASSERT_EQ(b.offsetX, -2.0f * frame) << frame;
      ASSERT_TRUE(b.launchCellFlag) << frame;
    }
    headless::ClearCallLog();
    Frame();  // lands: the bounce ends the flight and takes its hit points
    EXPECT_EQ(b.vy, -8.0f);
    EXPECT_EQ(b.vx, 0.0f);
    EXPECT_FALSE(b.launched);
    EXPECT_FALSE(b.launchCellFlag);
    EXPECT_EQ(b.hp, 0);
    EXPECT_FALSE(b.dead);
    EXPECT_EQ(b.cellY + b.offsetY, 384.0f);  // standing on row 13
    EXPECT_EQ(LoggedCalls({"PlaySoundMem"}).back().what, "Hit1.wav");

    const float sp = Players.PlayerSlots[0].sp;
    const int32_t score = Progression.RunScore;
    Frame();  // destroyed
    EXPECT_TRUE(b.dead);
    EXPECT_EQ(ParticlesOfCell(0, 520), 30);
    EXPECT_EQ(Players.PlayerSlots[0].sp, sp + 10.0f);
    EXPECT_EQ(Progression.RunScore, score);
    EXPECT_EQ(LoggedCalls({"PlaySoundMem"}).back().what, "Dead1.wav");

    // Its hit points come back with its stats and it starts again while dead: the area drifts
    // 2 pixels left per frame as it grows.
    const float x = b.offsetX;
    Frame();
    EXPECT_EQ(b.blastTicks, 5);
    EXPECT_TRUE(b.launchCellFlag);
    const float left = b.hitbox.left;
    Frame();
    EXPECT_EQ(b.offsetX, x - 4.0f);
    EXPECT_FLOAT_EQ(b.hitbox.left, left - 2.0f - 7.5f);
  }
}

TEST_F(BombWalkTest, ABlastBreaksTheBlocksItReachesAroundTheBomb) {
  for (int column = 0; column < 320; ++column) SetCellAt(11, column, CellSolid);
  struct Block {
    int row;
    int column;
    int32_t code;
    bool breaks;
  };
  const Block blocks[] = {
      {11, 20, CellHardBlock, true},   // the floor the bomb stands on
      {10, 22, CellHardBlock, true},  {10, 23, CellHardBlock, true},
      {10, 24, CellHardBlock, false},  // beyond the area's reach
      {8, 20, CellHardBlock, true},    // above, as the area rises
      {5, 20, CellHardBlock, false},  {10, 17, CellSoftBlock, true},
      {10, 16, CellSoftBlock, false},
  };
  for (const Block& block : blocks) SetCellAt(block.row, block.column, block.code);
  SetCellAt(kRow, kColumn, 72);
  Breakable& b = Breakables.BreakableSlots[1];
  Frame();
  ASSERT_EQ(b.hp, 10000);
  ASSERT_EQ(b.offsetY, 0.0f);  // resting on the hard block
  for (const Block& block : blocks) ASSERT_EQ(CellAt(block.row, block.column), block.code);

  b.hp = 0;
  for (int frame = 0; frame < 20; ++frame) Frame();
  EXPECT_TRUE(b.dead);
  EXPECT_EQ(b.hitbox.left, 0.0f);
  for (const Block& block : blocks) {
    EXPECT_EQ(CellAt(block.row, block.column), block.breaks ? CellEmpty : block.code)
        << block.row << ", " << block.column;
  }
}

// ---------------------------------------------------------------------------------------------
// The real frame

class CrateInPlayTest : public ApilTest {};

TEST_F(CrateInPlayTest, ApilBreaksACrateStandingBeforeHer) {
  // A small stage: a floor from row 10 down and one crate on it, a few steps right of Apil.
  std::vector<int32_t> cells(24 * 320, 0);
  for (int row = 10; row < 24; ++row) {
    for (int column = 0; column < 320; ++column) cells[row * 320 + column] = CellSolid;
  }
  cells[9 * 320 + 21] = 70;
  const StageTable table{1, 320, cells.data()};
  StartStage(SceneArcade, 1, &table);
  Players.PlayerSlots[0].inputDevice = INPUT_KEY;
  headless::ClearCallLog();
  const Breakable& crate = Breakables.BreakableSlots[1];

  for (int frame = 0; frame < 60; ++frame) RunGameplay();  // Apil lands
  ASSERT_EQ(crate.type, BreakableType1);
  ASSERT_EQ(crate.hp, 60);
  bool drawn = false;
  for (const PlayCall& call : LoggedCalls({"DrawRectGraph"})) drawn = drawn || call.what == "item.png";
  EXPECT_TRUE(drawn);

  const int32_t score = Progression.RunScore;
  int hits = 0;
  int32_t hp = crate.hp;
  for (int frame = 0; frame < 600 && !crate.dead; ++frame) {
    Hold(kAttack);
    RunGameplay();
    Let(kAttack);
    for (int wait = 0; wait < 12 && !crate.dead; ++wait) RunGameplay();
    if (crate.hp < hp) ++hits;
    hp = crate.hp;
  }
  EXPECT_TRUE(crate.dead);
  EXPECT_GE(hits, 2);  // 60 hit points, 20 to 30 a hit
  EXPECT_EQ(Progression.RunScore, score + 100);
  bool broke = false;
  for (const PlayCall& call : LoggedCalls({"PlaySoundMem"})) broke = broke || call.what == "Dead1.wav";
  EXPECT_TRUE(broke);
}

}  // namespace
