// Yome's motion step: walking with its snap to 4 px per frame, friction, the jumps and their
// heights, the air jumps with their bursts, the jump that cancels a combo step, the standing
// clock, the poses in the air, walls and the pit.
#include <cstdio>
#include <string>
#include <vector>

#include "players/motion_common.h"
#include "yome_fixture.h"

namespace {

class YomeMotionTest : public YomeTest {
 protected:
  static float JumpRise(int holdFrames, int secondJumpFrame = 0) {
    return MoveSetTest::JumpRise(Step, holdFrames, secondJumpFrame);
  }

  // Clears the floor under columns 15 to 29, where Yome stands.
  static void OpenPit() {
    for (int column = 15; column < 30; ++column) {
      for (int row = 0; row < 24; ++row) SetCellAt(row, column, CellEmpty);
    }
  }
};

TEST_F(YomeMotionTest, WalkingSnapsToFourPixelsAFrameAndSlidesToAStop) {
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "right" : "left");
    Fresh();
    Player& p = P();
    Hold(direction > 0 ? kRight : kLeft);
    std::vector<float> moves;
    for (int frame = 0; frame < 14; ++frame) {
      const float x = p.x;
      Step();
      moves.push_back((p.x - x) * static_cast<float>(direction));
    }
    // 1.1 a frame in, 0.6 friction out, and from 3.5 on (past 3.5 to the left) the cap of 4.
    const std::vector<float> expected = {0.0f, 1.1f, 1.6f, 2.1f, 2.6f, 3.1f, 4.0f,
                                         4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f};
    ASSERT_EQ(moves.size(), expected.size());
    for (size_t i = 0; i < moves.size(); ++i) EXPECT_NEAR(moves[i], expected[i], 1e-4) << "frame " << i;
    EXPECT_EQ(p.facing, direction > 0 ? 0 : 1);
    EXPECT_EQ(p.animRow, 1);
    std::printf("walking speed: %.6f px per frame\n", static_cast<double>(moves.back()));

    Let(direction > 0 ? kRight : kLeft);
    const float released = p.x;
    Steps(20);
    // 4, 3.4, 2.8, 2.2, 1.6, 1.0, 0.4.
    EXPECT_NEAR((p.x - released) * static_cast<float>(direction), 15.4f, 1e-3);
    EXPECT_FLOAT_EQ(p.vx, 0.0f);
    EXPECT_EQ(p.animRow, 0);
  }
}

TEST_F(YomeMotionTest, TheCapSnapsFromThreeAndAHalfOnTheRightButOnlyPastItOnTheLeft) {
  struct Case {
    const char* name;
    uint8_t dashing, specialLatch;
    float vx;
    float move;     // the frame's horizontal move
    float vxAfter;  // the speed after friction
  };
  const Case cases[] = {
      {"+3.5 snaps to 4", 0, 0, 3.5f, 4.0f, 3.4f},
      {"-3.5 stays", 0, 0, -3.5f, -3.5f, -2.9f},
      {"-3.6 snaps to -4", 0, 0, -3.6f, -4.0f, -3.4f},
      {"+9 snaps to 9.5 in a dash, no friction", 1, 0, 9.0f, 9.5f, 9.5f},
      {"-9 stays in a dash", 1, 0, -9.0f, -9.0f, -9.0f},
      {"a held Special glides", 0, 1, 4.0f, 4.0f, 3.8615386f},
      {"a dash with Special held speeds up", 1, 1, 2.0f, 2.0f, 2.4615385f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Lift();  // in the air, so the standing clock does not run
    Player& p = P();
    p.dashing = c.dashing;
    // A dash past its rush: its clock leaves the speed alone.
    p.animTime = 8.3f;
    p.specialLatch = c.specialLatch;
    p.vx = c.vx;
    const float x = p.x;
    UpdateYomeMotion(p, 0);
    EXPECT_NEAR(p.x - x, c.move, 1e-5);
    EXPECT_NEAR(p.vx, c.vxAfter, 1e-5);
  }
}

TEST_F(YomeMotionTest, HoldingSpecialAtFullSpeedKeepsYomeGlidingAtFour) {
  Player& p = P();
  Hold(kRight);
  Steps(10);
  Let(kRight);
  p.specialLatch = 1;  // as a special leaves it while Special stays held
  std::vector<float> moves;
  for (int frame = 0; frame < 20; ++frame) {
    const float x = p.x;
    UpdateYomeMotion(p, 0);
    moves.push_back(p.x - x);
  }
  for (size_t i = 0; i < moves.size(); ++i) EXPECT_NEAR(moves[i], 4.0f, 1e-4) << "frame " << i;
}

TEST_F(YomeMotionTest, GravityAddsPointSevenBelowSevenAndTheAirPoseFollowsTheSpeed) {
  Lift();
  Player& p = P();
  std::vector<float> speeds;
  for (int frame = 0; frame < 12; ++frame) {
    Step();
    speeds.push_back(p.vy);
  }
  EXPECT_NEAR(speeds[0], 0.7f, 1e-5);
  EXPECT_NEAR(speeds[9], 7.0f, 1e-4);
  EXPECT_NEAR(speeds[10], 7.7f, 1e-4);  // added while still below 7
  EXPECT_NEAR(speeds[11], 7.7f, 1e-4);

  // The pose reads the speed after this frame's gravity: rising up to 0, falling above 5, and
  // unchanged in between.
  Fresh();
  Lift();
  p.vy = -3.0f;
  p.animColumn = 2;
  std::vector<int32_t> rows;
  for (int frame = 0; frame < 12; ++frame) {
    Step();
    rows.push_back(p.animRow);
  }
  EXPECT_EQ(rows[0], 3);  // vy -2.3
  EXPECT_EQ(p.animColumn, 0);
  EXPECT_EQ(rows[10], 3);  // vy 4.7: unchanged
  EXPECT_EQ(rows[11], 2);  // vy 5.4
}

TEST_F(YomeMotionTest, StandingCyclesTheFourStandingColumnsAndWalkingAddsItsOwnClock) {
  Player& p = P();
  std::vector<int> columns;
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    EXPECT_EQ(p.animRow, 0);
    if (columns.empty() || columns.back() != p.animColumn) columns.push_back(p.animColumn);
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));

  Fresh();
  Hold(kRight);
  Step();
  EXPECT_NEAR(p.animTime, 0.15f, 1e-6);  // the standing clock plus the walking clock
}

TEST_F(YomeMotionTest, AJumpSetsMinusSevenAndHoldingJumpAddsMinusPointFiveOnSixFrames) {
  Player& p = P();
  Hold(kJump);
  Step();
  EXPECT_NEAR(p.vy, -7.5f, 1e-5);
  EXPECT_EQ(p.jumpsUsed, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yome_jump.wav"}));
  for (int frame = 1; frame <= 8; ++frame) {
    const float vy = p.vy;
    Step();
    EXPECT_NEAR(p.vy, vy + 0.7f - (frame <= 5 ? 0.5f : 0.0f), 1e-5) << "frame " << frame;
  }
  EXPECT_EQ(p.jumpsUsed, 1);
}

TEST_F(YomeMotionTest, JumpPeaks) {
  struct Case {
    const char* name;
    int holdFrames;
    int secondJumpFrame;
    float rise;
  };
  const Case cases[] = {
      {"tapped jump", 0, 0, 36.5f},
      {"held jump", 30, 0, 59.0f},
      {"held jump and held air jump at the apex", 30, 14, 118.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const float rise = JumpRise(c.holdFrames, c.secondJumpFrame);
    std::printf("%s: rise %.4f px\n", c.name, static_cast<double>(rise));
    EXPECT_NEAR(rise, c.rise, 0.01);
  }
}

TEST_F(YomeMotionTest, AfterAGroundJumpOneAirJumpWorksAndOffALedgeTwo) {
  struct Case {
    const char* name;
    bool ledge;
  };
  for (const Case& c : {Case{"from the floor", false}, Case{"off a ledge", true}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    if (c.ledge) {
      OpenPit();
      Step();
      ASSERT_EQ(p.airborne, 1);
      ASSERT_EQ(p.jumpsUsed, 0);
    }
    int jumped = 0;
    for (int press = 0; press < 3; ++press) {
      headless::ClearCallLog();
      ResetEffectState();
      Hold(kJump);
      Step();
      const bool took = Sounds() == std::vector<std::string>{"NoHit1.wav", "yome_jump.wav"};
      jumped += took;
      // Every press raises its dust; an air jump taken adds its flash.
      EXPECT_EQ(ParticlesOfCell(520, 260).size(), 5u) << "press " << press;
      const bool air = c.ledge || press > 0;
      EXPECT_EQ(ParticlesOfCell(650, 260).size(), took && air ? 5u : 0u) << "press " << press;
      Let(kJump);
      Step();
      ASSERT_EQ(p.airborne, 1);
    }
    EXPECT_EQ(jumped, 2);
    EXPECT_EQ(p.jumpsUsed, 2);
  }
}

TEST_F(YomeMotionTest, TheJumpBurstsSitUnderTheBody) {
  Player& p = P();
  std::vector<std::pair<int, int>> draws;
  for (int i = 0; i < 5; ++i) draws.insert(draws.end(), {{300, 120}, {300, 40}, {10, 3}});
  headless::ScriptRand(draws);
  Hold(kJump);
  Step();
  // The body box of this frame's collision, which the jump does not move.
  const int32_t left = static_cast<int32_t>(p.bodyBox.left);
  const int32_t bottom = static_cast<int32_t>(p.bodyBox.bottom);
  const std::vector<Particle> dust = ParticlesOfCell(520, 260);
  ASSERT_EQ(dust.size(), 5u);
  EXPECT_EQ(dust[0].x, left * 100);
  EXPECT_EQ(dust[0].y, (bottom - 11) * 100);
  EXPECT_EQ(dust[0].vy, -120);
  EXPECT_EQ(dust[0].vx, 40 - 150);
  EXPECT_EQ(dust[0].gravity, 4);
  EXPECT_EQ(dust[0].alpha, 250);
  EXPECT_EQ(p.burstCount, 5);
  EXPECT_TRUE(headless::RandMismatches().empty());
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);

  // In the air: the flash 60 px above the bottom.
  Let(kJump);
  Step();
  ResetEffectState();
  Hold(kJump);
  Step();
  const int32_t airLeft = static_cast<int32_t>(p.bodyBox.left);
  const int32_t airBottom = static_cast<int32_t>(p.bodyBox.bottom);
  const std::vector<Particle> flash = ParticlesOfCell(650, 260);
  ASSERT_EQ(flash.size(), 5u);
  EXPECT_EQ(flash[0].x, airLeft * 100);
  EXPECT_EQ(flash[0].y, (airBottom - 60) * 100);
}

TEST_F(YomeMotionTest, AGroundJumpCancelsStepsOneAndTwoButNotStepThree) {
  struct Case {
    const char* name;
    uint8_t comboStep, attack2;
    bool jumps;
  };
  const Case cases[] = {
      {"step 1", 0, 0, true},
      {"step 2", 1, 0, true},
      {"step 3", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    p.attack1 = 1;
    p.comboStep = c.comboStep;
    p.attack2 = c.attack2;
    p.animTime = 1.0f;
    const int32_t bottom = static_cast<int32_t>(p.bodyBox.bottom);
    Hold(kJump);
    UpdateYomeMotion(p, 0);
    EXPECT_EQ(p.jumpLatch, 1);  // latched whether taken or refused
    if (c.jumps) {
      EXPECT_NEAR(p.vy, -7.5f, 1e-5);
      EXPECT_EQ(p.attack1, 0);
      EXPECT_EQ(p.comboStep, 0);
      const std::vector<Particle> flash = ParticlesOfCell(650, 260);
      ASSERT_EQ(flash.size(), 5u);
      EXPECT_EQ(flash[0].y, (bottom - 40) * 100);
    } else {
      EXPECT_EQ(p.jumpsUsed, 0);
      EXPECT_EQ(p.attack2, 1);
      EXPECT_EQ(LiveParticles(), 0);
    }
  }
}

TEST_F(YomeMotionTest, NoJumpDuringTheDashOrTheStance) {
  for (const int action : {0, 1}) {
    Fresh();
    Player& p = P();
    if (action == 0) p.dashing = 1;
    if (action == 1) p.attack3 = 1;
    Hold(kJump);
    UpdateYomeMotion(p, 0);
    EXPECT_EQ(p.jumpsUsed, 0) << action;
    EXPECT_TRUE(Sounds().empty()) << action;
  }
}

TEST_F(YomeMotionTest, ABufferedJumpComesOutWithoutTheHeldPush) {
  Player& p = P();
  p.bufferedAction = 3;
  Step();
  EXPECT_NEAR(p.vy, -7.0f, 1e-5);
  EXPECT_EQ(p.bufferedAction, 0);
  EXPECT_EQ(p.jumpLatch, 0);
}

TEST_F(YomeMotionTest, KnockedDownYomeNeitherWalksNorJumpsButStillSlides) {
  Player& p = P();
  p.knockDownTimer = 50.0f;
  p.vx = 5.0f;
  Hold(kRight);
  Hold(kJump);
  const float x = p.x;
  Step();
  EXPECT_NEAR(p.x - x, 5.0f, 1e-5);  // no cap while knocked down
  EXPECT_NEAR(p.vx, 4.4f, 1e-5);
  EXPECT_EQ(p.jumpsUsed, 0);
  EXPECT_FLOAT_EQ(p.animTime, 0.0f);
}

TEST_F(YomeMotionTest, WalledInOnBothSidesYomeMovesLeftButNotRight) {
  struct Case {
    const char* name;
    uint8_t blockedLeft, blockedRight;
    float vx;
    float move;
  };
  const Case cases[] = {
      {"both blocked, right", 1, 1, 3.0f, 0.0f},  {"both blocked, left", 1, 1, -3.0f, -3.0f},
      {"left blocked, left", 1, 0, -3.0f, 0.0f},  {"left blocked, right", 1, 0, 3.0f, 3.0f},
      {"right blocked, right", 0, 1, 3.0f, 0.0f}, {"free", 0, 0, -3.0f, -3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player& p = P();
    p.blockedLeft = c.blockedLeft;
    p.blockedRight = c.blockedRight;
    p.vx = c.vx;
    const float x = p.x;
    MoveAlongX(p);
    EXPECT_FLOAT_EQ(p.x - x, c.move);
  }
}

TEST_F(YomeMotionTest, AWallStopsTheWalk) {
  // A wall in column 22, just right of the body (world x 656..684 at x 350), up to the floor.
  for (int row = 0; row < 10; ++row) SetCellAt(row, 22, CellSolid);
  Player& p = P();
  Hold(kRight);
  Steps(60);
  // The collision pushes Yome back off the wall and the blocked side holds the walk: the body's
  // world right edge stays at the wall's left edge, world x 704.
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    EXPECT_GT(p.x + 334.0f, 704.0f - 6.0f) << frame;
    EXPECT_LT(p.x + 334.0f, 704.0f + 6.0f) << frame;
  }
}

TEST_F(YomeMotionTest, P1FallingIntoAPitDiesWithYomesVoice) {
  OpenPit();
  Player& p = P();
  p.y = 545.0f;
  p.vy = 7.0f;
  p.airborne = 1;
  Step();
  EXPECT_FLOAT_EQ(p.hp, 10.0f);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"yome_dead.wav"}));
  EXPECT_EQ(p.character, 2);
}

}  // namespace
