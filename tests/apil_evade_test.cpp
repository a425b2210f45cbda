// Apil's dash and air dodge: their starts, speeds, clocks, latches, dust and what they cancel.
#include <string>
#include <vector>

#include "apil_fixture.h"

namespace {

class ApilEvadeTest : public ApilTest {};

// Each direction starts a swing first so the dash can be seen to cancel it. Holding Right gives
// facing 0 and Left gives facing 1. The dash speed of 100 is capped to a move of 9, and friction
// takes 0.35 a frame, so frame 1 moves 9, frame 2 moves 8.65 and frame 19 moves 9 - 18 × 0.35 =
// 2.7.
TEST_F(ApilEvadeTest, ADashRunsTwentyFramesAtNineDecayingByPointThreeFive) {
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "right" : "left");
    Fresh();
    Player& p = P();
    p.facing = direction > 0 ? 1 : 0;
    Hold(kAttack);
    Step();
    ASSERT_EQ(p.attack1, 1);
    Let(kAttack);
    Step();
    // Clearing the log and noting the particle count leaves only the dash's own sounds and five
    // dust particles to check.
    headless::ClearCallLog();
    const int particles = LiveParticles();
    Hold(kEvade);
    Hold(direction > 0 ? kRight : kLeft);
    Step();
    EXPECT_EQ(p.dashing, 1);
    EXPECT_EQ(p.evadeLatch, 1);
    EXPECT_EQ(p.attack1, 0);  // a dash cancels the swing
    EXPECT_EQ(p.attackLatch, 0);
    EXPECT_EQ(p.facing, direction > 0 ? 0 : 1);
    // The 100 is never reached as a move: the motion step caps the frame's move at 9 while
    // dashing.
    EXPECT_FLOAT_EQ(p.vx, 100.0f * static_cast<float>(direction));
    EXPECT_FLOAT_EQ(p.vy, -6.0f);
    EXPECT_EQ(p.animRow, 7);
    EXPECT_FLOAT_EQ(p.knockDownTimer, -1.0f);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yo_02.wav"}));
    EXPECT_EQ(LiveParticles(), particles + 5);
    // Evade stays held from here on, so the single pair of sounds at the end shows the latch stops
    // a second dash.
    Let(direction > 0 ? kRight : kLeft);
    float expectedMove = 9.0f;
    for (int frame = 1; frame <= 20; ++frame) {
      SCOPED_TRACE("dash frame " + std::to_string(frame));
      const float x = p.x;
      Step();
      // Frame 20 is the frame that clears dashing, so its move is left unchecked.
      if (frame < 20) {
        EXPECT_NEAR((p.x - x) * static_cast<float>(direction), expectedMove, 1e-4);
        expectedMove -= 0.35f;
      }
      EXPECT_EQ(p.dashing, frame < 20 ? 1 : 0);
      EXPECT_LE(p.animColumn, 7);
    }
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yo_02.wav"}));  // one press, one dash
  }
}

// With specialLatch set, the dash's friction speeds it up instead of slowing it (9 becomes about
// 9.19). The 9 cap keeps each move at exactly 9.
TEST_F(ApilEvadeTest, ADashWithSpecialLatchedKeepsItsFullSpeed) {
  Player& p = P();
  p.specialLatch = 1;
  Hold(kSpecial);
  Hold(kEvade);
  Hold(kRight);
  Step();
  ASSERT_EQ(p.dashing, 1);
  for (int frame = 1; frame < 20; ++frame) {
    const float x = p.x;
    Step();
    EXPECT_FLOAT_EQ(p.x - x, 9.0f) << "frame " << frame;
  }
}

// Thirty held frames give one dash's sounds because evadeLatch stays set. Releasing Evade clears
// both latches, and a fresh press then dashes again.
TEST_F(ApilEvadeTest, OnePressOfEvadeGivesOneEvade) {
  Player& p = P();
  Hold(kEvade);
  Hold(kRight);
  Steps(30);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yo_02.wav"}));
  EXPECT_EQ(p.evadeLatch, 1);
  Let(kEvade);
  Step();
  EXPECT_EQ(p.evadeLatch, 0);
  EXPECT_EQ(p.airDodgeLatch, 0);
  headless::ClearCallLog();
  // Clearing dashing and airborne by hand lets the second press start from the ground, wherever
  // the first dash left Apil.
  p.dashing = 0;
  p.airborne = 0;
  Hold(kEvade);
  HandleApilEvade(p);
  EXPECT_EQ(p.dashing, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yo_02.wav"}));
}

// Either a set jumpLatch or an active super makes the evade do nothing: no dash, no dodge and no
// sound.
TEST_F(ApilEvadeTest, NoDashWhileJumpIsHeldOrDuringTheSuper) {
  struct Case {
    const char* name;
    uint8_t jumpLatch, superActive;
  };
  for (const Case& c : {Case{"Jump held", 1, 0}, Case{"super", 0, 1}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    p.jumpLatch = c.jumpLatch;
    p.superActive = c.superActive;
    Hold(kEvade);
    Hold(kRight);
    HandleApilEvade(p);
    EXPECT_EQ(p.dashing, 0);
    EXPECT_EQ(p.airDodging, 0);
    EXPECT_TRUE(Sounds().empty());
  }
}

// The dodge clears every attack and the knock-down. It then sinks 0.3 px on each of 30 frames, not
// by gravity's growing steps, and leaves vy at 0 when it ends.
TEST_F(ApilEvadeTest, AnAirDodgeHoversThirtyFrames) {
  Lift();
  Player& p = P();
  p.attack3 = 1;
  p.attack1 = 1;
  p.attackLatch = 1;
  p.knockDownTimer = 20.0f;
  const int particles = LiveParticles();
  Hold(kEvade);
  HandleApilEvade(p);
  EXPECT_EQ(p.airDodging, 1);
  EXPECT_EQ(p.airDodgeLatch, 1);
  EXPECT_EQ(p.attack1, 0);  // an air dodge cancels every attack
  EXPECT_EQ(p.attack3, 0);
  EXPECT_EQ(p.attackLatch, 0);
  EXPECT_FLOAT_EQ(p.knockDownTimer, -1.0f);
  EXPECT_FLOAT_EQ(p.vx, 0.0f);
  EXPECT_FLOAT_EQ(p.vy, 0.1f);
  EXPECT_EQ(p.airDodgeCount, 1);
  EXPECT_EQ(p.animRow, 8);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yo_02.wav"}));
  ASSERT_EQ(LiveParticles(), particles + 5);
  // Particle positions are kept in hundredths. The dodge dust starts 12 px above the body's
  // bottom, one more than the jump dust's 11.
  EXPECT_EQ(Effects.Particles[0].y, (static_cast<int>(p.bodyBox.bottom) - 12) * 100);
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE("dodge frame " + std::to_string(frame));
    const float y = p.y;
    Step();
    EXPECT_NEAR(p.y - y, 0.3f, 1e-5);
    EXPECT_EQ(p.airDodging, frame < 30 ? 1 : 0);
    EXPECT_LE(p.animColumn, 7);
  }
  EXPECT_FLOAT_EQ(p.vy, 0.0f);
}

// Holding Down turns the start into a dive of 7.5 px a frame for eight frames. After that the
// usual 0.3 px hover returns.
TEST_F(ApilEvadeTest, ADodgeStartedWithDownDivesThroughItsFirstColumns) {
  Lift(20.0f);
  Player& p = P();
  Hold(kEvade);
  Hold(kDown);
  HandleApilEvade(p);
  EXPECT_FLOAT_EQ(p.vy, 7.5f);
  std::vector<float> moves;
  for (int frame = 1; frame <= 10; ++frame) {
    const float y = p.y;
    Step();
    moves.push_back(p.y - y);
  }
  const std::vector<float> expected = {7.5f, 7.5f, 7.5f, 7.5f, 7.5f, 7.5f, 7.5f, 7.5f, 0.3f, 0.3f};
  for (size_t i = 0; i < moves.size(); ++i) EXPECT_NEAR(moves[i], expected[i], 1e-5) << "frame " << i + 1;
}

// With Left held, each dodge before landing raises airDodgeCount up to 6. Here the side speed
// equals the count minus 5: -4 at count 1, 0 at count 5, and 1 again once the count stops at 6.
TEST_F(ApilEvadeTest, EachDodgeBeforeLandingPushesLessToTheSide) {
  Lift(20.0f);
  Player& p = P();
  Hold(kLeft);
  const float expected[] = {-4.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 1.0f};
  for (int dodge = 0; dodge < 7; ++dodge) {
    SCOPED_TRACE("dodge " + std::to_string(dodge + 1));
    Hold(kEvade);
    Step();
    EXPECT_EQ(p.airDodging, 1);
    EXPECT_FLOAT_EQ(p.vx, expected[dodge]);
    EXPECT_EQ(p.facing, 1);
    EXPECT_EQ(p.airDodgeCount, dodge < 6 ? dodge + 1 : 6);
    Let(kEvade);
    Steps(30);
    ASSERT_EQ(p.airDodging, 0);
    // Without this reset, the repeated 0.3 px sinks would bring Apil to the floor, and landing
    // resets the count.
    p.y = 20.0f;  // stay clear of the floor
  }
}

// Without a direction, Evade on the ground takes the dodge branch with vx 0. It still ends after
// the press frame plus 29 more.
TEST_F(ApilEvadeTest, OnTheGroundWithoutADirectionEvadeDodgesInPlace) {
  Player& p = P();
  Hold(kEvade);
  Step();
  EXPECT_EQ(p.airDodging, 1);
  EXPECT_EQ(p.dashing, 0);
  EXPECT_FLOAT_EQ(p.vx, 0.0f);
  Let(kEvade);
  Steps(29);
  EXPECT_EQ(p.airDodging, 1);
  Step();
  EXPECT_EQ(p.airDodging, 0);
}

// A bufferedAction of 4 is what an evade press leaves during hit-stun. It turns into a dash on the
// ground and a dodge in the air, and it is cleared either way.
TEST_F(ApilEvadeTest, ABufferedEvadeDashesOnTheGroundAndDodgesInTheAir) {
  Player& p = P();
  p.bufferedAction = 4;
  Hold(kRight);
  HandleApilEvade(p);
  EXPECT_EQ(p.dashing, 1);
  EXPECT_EQ(p.bufferedAction, 0);
  Fresh();
  Lift();
  P().bufferedAction = 4;
  HandleApilEvade(P());
  EXPECT_EQ(P().airDodging, 1);
  EXPECT_EQ(P().bufferedAction, 0);
}

// An evade ends a knock-down at once (knockDownTimer back to -1) and dashes in the held direction,
// here to the left.
TEST_F(ApilEvadeTest, KnockedDownAnEvadeGetsApilUp) {
  Player& p = P();
  p.knockDownTimer = 60.0f;
  Hold(kEvade);
  Hold(kLeft);
  Step();
  EXPECT_EQ(p.dashing, 1);
  EXPECT_FLOAT_EQ(p.knockDownTimer, -1.0f);
  EXPECT_EQ(p.facing, 1);
  EXPECT_FLOAT_EQ(p.vx, -100.0f);
}

// The dash lifts Apil off the ground, so Special on the next frame takes the air branch. That is
// attack3 with row 10 and vy -1, and it clears dashing.
TEST_F(ApilEvadeTest, SpecialDuringTheDashHopIsTheAirSpecialAndEndsTheDash) {
  Player& p = P();
  Hold(kEvade);
  Hold(kRight);
  Step();
  Let(kEvade);
  Let(kRight);
  Step();
  ASSERT_EQ(p.dashing, 1);
  ASSERT_EQ(p.airborne, 1);
  Hold(kSpecial);
  Step();
  EXPECT_EQ(p.dashing, 0);
  EXPECT_EQ(p.attack3, 1);
  EXPECT_EQ(p.animRow, 10);
  EXPECT_FLOAT_EQ(p.vy, -1.0f);
}

TEST_F(ApilEvadeTest, AnAirDodgePassesThroughPlatformsAndEndsOnSolidGround) {
  // A platform row 9 (y 288..319) just above the floor; the body's bottom starts at 266.
  for (int column = 0; column < 320; ++column) SetCellAt(9, column, CellPlatform);
  Lift(170.0f);
  Player& p = P();
  Hold(kDown);
  Hold(kEvade);
  Step();
  ASSERT_EQ(p.airDodging, 1);
  Let(kEvade);
  int frames = 0;
  // The 40-frame bound stops the loop if the dodge never ends.
  while (p.airDodging != 0 && frames < 40) {
    Step();
    ++frames;
  }
  // The dive takes Apil through the platform and onto the floor, which ends the dodge early.
  EXPECT_LT(frames, 30);
  EXPECT_FLOAT_EQ(p.y, kFloorY);
  EXPECT_EQ(p.airborne, 0);
  // Landing resets airDodgeCount to 0.
  EXPECT_EQ(p.airDodgeCount, 0);
}

}  // namespace
