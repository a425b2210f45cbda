// Apil's motion step: walking, friction and the speed caps, gravity and the poses in the air,
// the standing clock, jumps with their height, air jumps and dust, and the knock-down.
#include <cstdio>
#include <string>
#include <vector>

#include "apil_fixture.h"
#include "play/gameplay.h"
#include "play/progression.h"

namespace {

// Hands the fixture's Step to the shared helper, so the measured rise comes from Apil's own frame.
class ApilMotionTest : public ApilTest {
 protected:
  static float JumpRise(int holdFrames, int secondJumpFrame = 0) {
    return MoveSetTest::JumpRise(Step, holdFrames, secondJumpFrame);
  }
};

TEST_F(ApilMotionTest, WalkingGainsPointFourAFrameUpToFourAndAHalfAndSlidesToAStop) {
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "right" : "left");
    Fresh();
    Player& p = P();
    Hold(direction > 0 ? kRight : kLeft);
    std::vector<float> moves;
    for (int frame = 0; frame < 16; ++frame) {
      const float x = p.x;
      Step();
      moves.push_back((p.x - x) * static_cast<float>(direction));
    }
    // The press frame only sets the speed; then 1.1, 1.5, ... and a steady 4.5.
    const std::vector<float> expected = {0.0f, 1.1f, 1.5f, 1.9f, 2.3f, 2.7f, 3.1f, 3.5f,
                                         3.9f, 4.3f, 4.5f, 4.5f, 4.5f, 4.5f, 4.5f, 4.5f};
    ASSERT_EQ(moves.size(), expected.size());
    for (size_t i = 0; i < moves.size(); ++i) EXPECT_NEAR(moves[i], expected[i], 1e-4) << "frame " << i;
    EXPECT_EQ(p.facing, direction > 0 ? 0 : 1);
    EXPECT_EQ(p.animRow, 1);
    // Prints the steady speed to the test log for reading; nothing checks it.
    std::printf("walking speed: %.6f px per frame\n", static_cast<double>(moves.back()));

    Let(direction > 0 ? kRight : kLeft);
    const float released = p.x;
    Steps(20);
    EXPECT_NEAR((p.x - released) * static_cast<float>(direction), 16.8f, 1e-3);
    EXPECT_FLOAT_EQ(p.vx, 0.0f);
    EXPECT_EQ(p.animRow, 0);
  }
}

// Each case sets the state by hand and runs one motion step. The walk caps the move at 4.5 and
// takes 0.7 (20 gives 4.5 and 3.8). The dash caps at 9 and takes 0.35. A knock-down has no cap but
// the same 0.7 (20 gives 20 and 19.3). The Special-latched and dodge friction values are checked
// as the code produces them.
TEST_F(ApilMotionTest, SpeedIsCappedByTheActionAndSlowsByTheActionsFriction) {
  struct Case {
    const char* name;
    uint8_t dashing, airDodging, specialLatch;
    float knockDown;
    float vx;
    float move;     // the frame's horizontal move
    float vxAfter;  // the speed after friction
  };
  const Case cases[] = {
      {"walk cap", 0, 0, 0, -1.0f, 20.0f, 4.5f, 3.8f},
      {"walk cap to the left", 0, 0, 0, -1.0f, -20.0f, -4.5f, -3.8f},
      {"dash cap", 1, 0, 0, -1.0f, 100.0f, 9.0f, 8.65f},
      {"dash with Special latched speeds up", 1, 0, 1, -1.0f, 9.0f, 9.0f, 9.1884616f},
      {"air dodge", 0, 1, 0, -1.0f, -4.0f, -4.0f, -3.8384616f},
      {"Special latched", 0, 0, 1, -1.0f, 3.0f, 3.0f, 2.8384616f},
      {"slow speeds stop", 0, 0, 0, -1.0f, 0.5f, 0.5f, 0.0f},
      {"knocked down: no cap", 0, 0, 0, 30.0f, 20.0f, 20.0f, 19.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Lift();
    Player& p = P();
    p.dashing = c.dashing;
    p.airDodging = c.airDodging;
    p.specialLatch = c.specialLatch;
    p.knockDownTimer = c.knockDown;
    p.vx = c.vx;
    const float x = p.x;
    UpdateApilMotion(0, p);
    EXPECT_NEAR(p.x - x, c.move, 1e-4);
    EXPECT_NEAR(p.vx, c.vxAfter, 1e-5);
  }
}

// While knocked down, the held Left and Jump change nothing: no turn, speed, jump or latch. The
// animation clock and row stay as they were.
TEST_F(ApilMotionTest, KnockedDownApilNeitherWalksNorJumpsAndItsClockStandsStill) {
  Player& p = P();
  p.knockDownTimer = 30.0f;
  p.animTime = 1.5f;
  p.animRow = 9;
  p.facing = 0;
  Hold(kLeft);
  Hold(kJump);
  Step();
  EXPECT_EQ(p.facing, 0);
  EXPECT_FLOAT_EQ(p.vx, 0.0f);
  EXPECT_FLOAT_EQ(p.animTime, 1.5f);
  EXPECT_EQ(p.animRow, 9);
  EXPECT_EQ(p.jumpsUsed, 0);
  EXPECT_EQ(p.jumpLatch, 0);
}

// The move of each frame equals that frame's new vy, so gravity is added before the position
// moves. From rest the speeds run 0.7, 1.4 ... 7.0, then stop at 7.7.
TEST_F(ApilMotionTest, GravityAddsPointSevenUpToAFallOfSevenPointSeven) {
  Lift(40.0f);
  Player& p = P();
  std::vector<float> speeds;
  for (int frame = 0; frame < 13; ++frame) {
    const float y = p.y;
    Step();
    EXPECT_NEAR(p.y - y, p.vy, 1e-4);
    speeds.push_back(p.vy);
  }
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(speeds[static_cast<size_t>(i)], 0.7f * static_cast<float>(i + 1), 1e-4);
  EXPECT_NEAR(speeds[10], 7.7f, 1e-4);
  EXPECT_NEAR(speeds[12], 7.7f, 1e-4);
}

// Speeds are given before the frame's 0.7 of gravity. At 5.2 the row becomes the falling pose 2,
// and at 0 or below the rising pose 3. At 3.7 the row stays 7, but the column is still reset to 0.
// A swing keeps its row 4.
TEST_F(ApilMotionTest, InTheAirTheSpeedChoosesTheFallingOrRisingPose) {
  struct Case {
    float vy;  // before the frame's gravity
    uint8_t attack1;
    int rowAfter;
  };
  const Case cases[] = {
      {4.5f, 0, 2},   // 5.2 after gravity: falling
      {-0.7f, 0, 3},  // 0: rising
      {-4.0f, 0, 3},
      {3.0f, 0, 7},   // 3.7: the row stays
      {6.0f, 1, 4},   // a swing keeps its own row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vy);
    Fresh();
    Lift();
    Player& p = P();
    p.vy = c.vy;
    p.animRow = c.attack1 ? 4 : 7;
    p.animColumn = 3;
    p.attack1 = c.attack1;
    p.attackLatch = 1;
    UpdateApilMotion(0, p);
    EXPECT_EQ(p.animRow, c.rowAfter);
    if (!c.attack1) {
      EXPECT_EQ(p.animColumn, 0);
    }
  }
}

// At 0.08 a frame the clock shows each of the four columns for about 12 frames. Over 120 frames
// the column changes nine times.
TEST_F(ApilMotionTest, StandingCyclesTheFourStandingColumns) {
  Player& p = P();
  std::vector<int> columns;
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    EXPECT_EQ(p.animRow, 0);
    if (columns.empty() || columns.back() != p.animColumn) columns.push_back(p.animColumn);
  }
  // 0.08 a frame: each column shows for about 12 frames, 50 frames a cycle.
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
}

// blinkTimer drops by one a frame and stops at 0. The step also sets character to 1.
TEST_F(ApilMotionTest, EachMotionStepLowersTheBlinkTimerAndNamesTheCharacter) {
  Player& p = P();
  p.blinkTimer = 2;
  p.character = 0;
  Step();
  EXPECT_EQ(p.blinkTimer, 1);
  EXPECT_EQ(p.character, 1);
  Steps(3);
  EXPECT_EQ(p.blinkTimer, 0);
}

// The press frame shows -7.7: the jump's -7.2 plus the held push of -0.5, as the buffered jump
// without the push shows -7.2. The next five frames gain 0.7 - 0.5 = 0.2 each, and later ones the
// full 0.7.
TEST_F(ApilMotionTest, AJumpSetsMinusSevenPointTwoAndHoldingJumpAddsMinusPointFiveOnSixFrames) {
  Player& p = P();
  Hold(kJump);
  Step();
  EXPECT_FLOAT_EQ(p.vy, -7.7f);
  EXPECT_EQ(p.jumpsUsed, 1);
  EXPECT_EQ(p.jumpLatch, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"yo_01.wav"}));
  EXPECT_EQ(LiveParticles(), 5);
  for (int frame = 1; frame <= 8; ++frame) {
    const float vy = p.vy;
    Step();
    // Frames 1 to 5 after the jump frame still take the push: six in all.
    EXPECT_NEAR(p.vy, vy + 0.7f - (frame <= 5 ? 0.5f : 0.0f), 1e-5) << "frame " << frame;
  }
  EXPECT_EQ(p.jumpsUsed, 1);  // holding Jump does not jump again
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"yo_01.wav"}));
}

// A tap rises 38.5 px and a held jump 61.8 px. A held second jump at the apex, frame 14, doubles
// that to 123.6 px, since the air jump gives the same -7.7 start.
TEST_F(ApilMotionTest, JumpPeaks) {
  struct Case {
    const char* name;
    int holdFrames;
    int secondJumpFrame;
    float rise;
  };
  const Case cases[] = {
      {"tapped jump", 0, 0, 38.5f},
      {"held jump", 30, 0, 61.8f},
      {"held jump and held double jump at the apex", 30, 14, 123.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const float rise = JumpRise(c.holdFrames, c.secondJumpFrame);
    std::printf("%s: rise %.4f px\n", c.name, static_cast<double>(rise));
    EXPECT_NEAR(rise, c.rise, 0.01);
  }
}

// Counted from the frame after the press: 28 frames to the floor. Landing resets jumpsUsed to 0
// and sets onGround.
TEST_F(ApilMotionTest, AHeldJumpLandsOnTheFloorTwentyEightFramesLater) {
  Player& p = P();
  Hold(kJump);
  Step();
  int frames = 0;
  do {
    Step();
    ++frames;
  } while (p.airborne != 0 && frames < 100);
  EXPECT_EQ(frames, 28);
  EXPECT_FLOAT_EQ(p.y, kFloorY);
  EXPECT_EQ(p.jumpsUsed, 0);
  EXPECT_EQ(p.onGround, 1);
}

// From the floor, the ground jump and one air jump use the two jumps. Off the ledge, falling uses
// none, so two air jumps work. Either way the third press is refused and jumpsUsed ends at 2.
TEST_F(ApilMotionTest, FromTheFloorOneAirJumpWorksAndFromALedgeTwo) {
  struct Case {
    const char* name;
    bool ledge;
    int jumps;  // presses that jump, of three
  };
  for (const Case& c : {Case{"from the floor", false, 2}, Case{"off a ledge", true, 2}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    if (c.ledge) {
      // No floor under Apil: the first frame leaves it in the air with no jump used.
      for (int column = 15; column < 30; ++column) SetCellAt(10, column, CellEmpty);
      for (int column = 15; column < 30; ++column) {
        for (int row = 11; row < 24; ++row) SetCellAt(row, column, CellEmpty);
      }
      Step();
      ASSERT_EQ(p.airborne, 1);
      ASSERT_EQ(p.jumpsUsed, 0);
    }
    int jumped = 0;
    for (int press = 0; press < 3; ++press) {
      headless::ClearCallLog();
      Hold(kJump);
      Step();
      // The comparison adds 1 only when the press played the jump sound.
      jumped += Sounds() == std::vector<std::string>{"yo_01.wav"};
      Let(kJump);
      Step();
      ASSERT_EQ(p.airborne, 1);
    }
    EXPECT_EQ(jumped, c.jumps);
    EXPECT_EQ(p.jumpsUsed, 2);
  }
}

// With y at 545 and a fall of 7 over the emptied pit, one frame drops hp to 10 and plays the
// damage sound. An hp of 10 is the value that closes the move set's gate.
TEST_F(ApilMotionTest, FallingIntoAPitEndsP1BeforeTheCollision) {
  for (int column = 15; column < 30; ++column) {
    for (int row = 10; row < 24; ++row) SetCellAt(row, column, CellEmpty);
  }
  Player& p = P();
  p.y = 545.0f;
  p.vy = 7.0f;
  p.airborne = 1;
  Step();
  EXPECT_FLOAT_EQ(p.hp, 10.0f);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"damage_03.wav"}));
}

TEST_F(ApilMotionTest, AWallStopsTheWalk) {
  // A wall in column 22, just right of the body (world x 656..684 at x 350).
  for (int row = 0; row < 10; ++row) SetCellAt(row, 22, CellSolid);
  Player& p = P();
  Hold(kRight);
  bool blocked = false;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    blocked = blocked || p.blockedRight != 0;
    // 334 is the offset from x to the body's right edge, and column 22 starts at 704. The body may
    // pass that edge by at most one frame's walk of 4.5.
    EXPECT_LT(p.x + 334.0f, 704.0f + 4.5f) << "frame " << frame;
  }
  EXPECT_TRUE(blocked);
  // Touching the wall with a speed toward it: the collision pushes Apil back 1 px and the speed
  // (kept, since the side was already blocked) moves it no further.
  Let(kRight);
  p.x = 704.0f - 334.0f;
  p.blockedRight = 1;
  p.vx = 3.0f;
  UpdateApilMotion(0, p);
  EXPECT_EQ(p.blockedRight, 1);
  EXPECT_FLOAT_EQ(p.x, 704.0f - 334.0f - 1.0f);
}

// Each press raises five dust particles, even when the jump is refused. A refused press leaves vy
// above -7.7 and plays no sound. A ground jump used beforehand leaves only one air jump.
TEST_F(ApilMotionTest, AfterALedgeTwoAirJumpsWorkAndARefusedOneStillRaisesDust) {
  struct Case {
    const char* name;
    int jumpsUsed;
    int jumps;  // air jumps that work
  };
  for (const Case& c : {Case{"off a ledge", 0, 2}, Case{"after a ground jump", 1, 1}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Lift(30.0f);
    Player& p = P();
    p.jumpsUsed = c.jumpsUsed;
    for (int press = 0; press < 3; ++press) {
      SCOPED_TRACE(press);
      headless::ClearCallLog();
      const int particles = LiveParticles();
      Hold(kJump);
      Step();
      EXPECT_EQ(LiveParticles(), particles + 5);
      if (press < c.jumps) {
        EXPECT_FLOAT_EQ(p.vy, -7.7f);
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"yo_01.wav"}));
      } else {
        EXPECT_GT(p.vy, -7.7f);
        EXPECT_TRUE(Sounds().empty());
      }
      Let(kJump);
      Step();
    }
    EXPECT_EQ(p.jumpsUsed, 2);
  }
}

// A jump clears the swing, the combo step and the attack box, which is parked at -10000. While
// Jump stays held, a new Attack press starts nothing. Once Jump is released, the next press
// swings.
TEST_F(ApilMotionTest, AJumpCancelsASwingAndAHeldJumpBlocksTheNextAttack) {
  Player& p = P();
  Hold(kAttack);
  Step();
  Steps(4);
  ASSERT_EQ(p.attack1, 1);
  Hold(kJump);
  Step();
  EXPECT_EQ(p.attack1, 0);
  EXPECT_EQ(p.comboStep, 0);
  EXPECT_FLOAT_EQ(p.attackBox.left, -10000.0f);
  Let(kAttack);
  Step();
  Hold(kAttack);
  Step();
  EXPECT_EQ(p.attack1, 0);  // Jump is still held
  Let(kJump);
  Let(kAttack);
  Step();
  Hold(kAttack);
  Step();
  EXPECT_EQ(p.attack1, 1);
}

// Each case holds Jump with Special latched. A special, an air dodge or the super stops the jump
// and its dust, but jumpLatch is still set, so the press is used up.
TEST_F(ApilMotionTest, NoJumpDuringASpecialAnAirDodgeOrTheSuper) {
  struct Case {
    const char* name;
    uint8_t attack2, attack3, airDodging, superActive;
  };
  for (const Case& c : {Case{"ground special", 1, 0, 0, 0}, Case{"air special", 0, 1, 0, 0},
                        Case{"air dodge", 0, 0, 1, 0}, Case{"super", 0, 0, 0, 1}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    p.attack2 = c.attack2;
    p.attack3 = c.attack3;
    p.airDodging = c.airDodging;
    p.superActive = c.superActive;
    p.superLatch = c.superActive;
    p.specialLatch = 1;
    Hold(kJump);
    Hold(kSpecial);
    UpdateApilMotion(0, p);
    EXPECT_EQ(p.jumpsUsed, 0);
    EXPECT_EQ(LiveParticles(), 0);
    EXPECT_EQ(p.jumpLatch, 1);  // the press is used up all the same
  }
}

// A bufferedAction of 3 jumps with -7.2, without the held push, and leaves jumpLatch clear because
// no Jump key is held.
TEST_F(ApilMotionTest, ABufferedJumpComesOutWithoutTheHeldPush) {
  Player& p = P();
  p.bufferedAction = 3;
  Step();
  EXPECT_FLOAT_EQ(p.vy, -7.2f);
  EXPECT_EQ(p.bufferedAction, 0);
  EXPECT_EQ(p.jumpLatch, 0);
  EXPECT_EQ(p.jumpsUsed, 1);
}

TEST_F(ApilMotionTest, TheJumpDustSpawnsFiveParticlesUnderTheBody) {
  Player& p = P();
  std::vector<std::pair<int, int>> draws;
  for (int i = 0; i < 5; ++i) {
    draws.push_back({300, 10 * i});
    draws.push_back({300, 200 + i});
    draws.push_back({10, i});
  }
  // Three scripted draws per particle: the first becomes -vy, the second minus 150 becomes vx, and
  // the third plus one becomes gravity. No mismatches and none left means the dust used exactly
  // these fifteen draws.
  headless::ScriptRand(draws);
  Hold(kJump);
  Step();
  EXPECT_TRUE(headless::RandMismatches().empty());
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  EXPECT_EQ(p.burstCount, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Particle& particle = Effects.Particles[i];
    EXPECT_EQ(particle.active, 1);
    EXPECT_EQ(particle.x, static_cast<int>(p.bodyBox.left) * 100);
    // The dust starts at the body's left edge, 11 px above its bottom, in hundredths.
    EXPECT_EQ(particle.y, (static_cast<int>(p.bodyBox.bottom) - 11) * 100);
    EXPECT_EQ(particle.vy, -10 * i);
    EXPECT_EQ(particle.vx, 200 + i - 150);
    EXPECT_EQ(particle.gravity, i + 1);
    EXPECT_EQ(particle.alpha, 250);
    EXPECT_EQ(particle.cellX, 520);
    EXPECT_EQ(particle.cellY, 260);
    EXPECT_FLOAT_EQ(particle.spawnCameraX, CameraX);
  }
  EXPECT_EQ(LiveParticles(), 5);
}

// With every slot active, the jump still happens; only the dust is dropped.
TEST_F(ApilMotionTest, AFullParticlePoolDropsTheDust) {
  for (Particle& particle : Effects.Particles) particle.active = 1;
  Hold(kJump);
  Step();
  EXPECT_FLOAT_EQ(P().vy, -7.7f);
  EXPECT_EQ(LiveParticles(), kParticleCount);
}

TEST_F(ApilMotionTest, TheGameplayFrameRunsTheMoveSetOnlyWhileApilMayAct) {
  Player& p = P();
  Hold(kRight);
  RunGameplay();
  RunGameplay();
  RunGameplay();
  // Three frames move 0 + 1.1 + 1.5, as in the walking test, so the motion step runs inside the
  // gameplay frame.
  EXPECT_NEAR(p.x, 350.0f + 1.1f + 1.5f, 1e-4);
  // The combo request of the motion step and the combo start of the attack step share a frame.
  Hold(kAttack);
  RunGameplay();
  EXPECT_EQ(p.attack1, 1);
  Let(kAttack);
  RunGameplay();
  Hold(kAttack);
  RunGameplay();
  // A second press after a release starts combo step 1 with row 5 in one gameplay frame.
  EXPECT_EQ(p.comboStep, 1);
  EXPECT_EQ(p.attack1, 1);
  EXPECT_EQ(p.animRow, 5);
  const float x = p.x;
  const float time = p.animTime;
  // Any positive hit-stun stops the move set: neither x nor the animation clock moves.
  p.hitStun = 5.0f;
  RunGameplay();
  EXPECT_FLOAT_EQ(p.x, x);
  EXPECT_FLOAT_EQ(p.animTime, time);
}

TEST_F(ApilMotionTest, TheMoveSetWaitsWhileAnyOfTheFramesGatesIsClosed) {
  // The motion step lowers blinkTimer on every frame it runs, so the timer tells whether the
  // move set ran; the status step runs in every case.
  struct Case {
    const char* name;
    uint8_t stageCleared, playerDown, paused;
    float hitStun;
    float hp;
    bool runs;
  };
  // Hit-stun at or below 0 lets the move set run, and 0.5 stops it. hp must be above 10: 10.5 runs
  // and 10 does not. Each of stageCleared, playerDown and paused stops it, while cutInTimer still
  // drops.
  const Case cases[] = {
      {"free to act", 0, 0, 0, 0.0f, 150.0f, true},
      {"hit-stun used up below 0", 0, 0, 0, -3.0f, 150.0f, true},
      {"hit-stunned", 0, 0, 0, 0.5f, 150.0f, false},
      {"barely alive", 0, 0, 0, 0.0f, 10.5f, true},
      {"hp exactly 10", 0, 0, 0, 0.0f, 10.0f, false},
      {"stage cleared", 1, 0, 0, 0.0f, 150.0f, false},
      {"player down", 0, 1, 0, 0.0f, 150.0f, false},
      {"paused", 0, 0, 1, 0.0f, 150.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    p.blinkTimer = 6;
    p.hp = p.hpBar = c.hp;
    p.hitStun = c.hitStun;
    Progression.StageCleared = c.stageCleared;
    Progression.PlayerDown = c.playerDown;
    Gameplay.Paused = c.paused;
    p.cutInTimer = 20;
    RunGameplay();
    EXPECT_EQ(p.blinkTimer, c.runs ? 5 : 6);
    EXPECT_EQ(p.cutInTimer, 19);  // the status step runs whatever the gates
    Progression.StageCleared = 0;
    Progression.PlayerDown = 0;
    Gameplay.Paused = 0;
  }
}

TEST_F(ApilMotionTest, ActionsPressedDuringHitStunComeOutWhenTheMoveSetRunsAgain) {
  struct Case {
    const char* name;
    std::vector<platform::Key> keys;
    float hitStun;
    int32_t buffered;   // after the first frame
    int stunnedFrames;  // frames the move set still waits after the first
  };
  // Jump and Evade end the hit-stun at once; Attack waits for it to wear off.
  const Case cases[] = {{"jump", {kJump}, 5.0f, 3, 0},
                        {"evade with a direction", {kEvade, kRight}, 5.0f, 4, 0},
                        {"attack", {kAttack}, 3.0f, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    p.hitStun = c.hitStun;
    for (const platform::Key key : c.keys) Hold(key);
    RunGameplay();
    EXPECT_EQ(p.bufferedAction, c.buffered);
    EXPECT_EQ(p.jumpsUsed + p.dashing + p.attack1, 0);  // nothing came out while stunned
    for (int frame = 0; frame < c.stunnedFrames; ++frame) RunGameplay();
    EXPECT_EQ(p.jumpsUsed + p.dashing + p.attack1, 0);
    RunGameplay();
    EXPECT_EQ(p.bufferedAction, 0);
    EXPECT_EQ(p.jumpsUsed, c.buffered == 3 ? 1 : 0);
    EXPECT_EQ(p.dashing, c.buffered == 4 ? 1 : 0);
    EXPECT_EQ(p.attack1, c.buffered == 2 ? 1 : 0);
  }
}

}  // namespace
