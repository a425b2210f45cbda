// Yome's attacks: the three combo steps with their boxes, window and sparks, the shot stance of
// the special, and the super with its twelve shots.
#include <string>
#include <vector>

#include "yome_fixture.h"

namespace {

// Edges of one attack box in sprite-local pixels as drawn facing right; Placed turns them into
// screen coordinates and mirrors them for the left side.
struct Row {
  float left, right, top, bottom;
};

// The combo steps' boxes facing right, by step, in clock order (from 2, 3, 4, 5).
const Row kStepRows[3][4] = {
    {{330, 370, 105, 150}, {350, 390, 105, 150}, {360, 400, 105, 150}, {335, 375, 105, 150}},
    {{320, 390, 120, 220}, {320, 400, 90, 180}, {320, 420, 75, 160}, {325, 405, 35, 100}},
    {{300, 350, 25, 60}, {330, 420, 45, 100}, {350, 450, 70, 140}, {355, 465, 120, 180}},
};

// The row a step shows on a frame counted from its start: frame 4 the row from 2, frames 5 and 6
// from 3, 7 and 8 from 4, 9 and 10 from 5; -1 for no box.
int StepRowOnFrame(int frame) {
  // Frames 1 to 3 and 11 onward fall through to -1, so the combo test expects NoAttackBox on them,
  // all through the recovery up to frame 26.
  if (frame == 4) return 0;
  if (frame == 5 || frame == 6) return 1;
  if (frame == 7 || frame == 8) return 2;
  if (frame == 9 || frame == 10) return 3;
  return -1;
}

// Screen x comes from the player x minus CameraX. Facing 1 mirrors across the 640-wide sprite, so
// left and right swap: row {330, 370} with base 0 gives left 270 and right 310.
Box Placed(float x, float y, const Row& row, int facing) {
  const float base = x - CameraX;
  if (facing == 0) return Box{base + row.left, base + row.right, y + row.top, y + row.bottom};
  return Box{base + 640.0f - row.right, base + 640.0f - row.left, y + row.top, y + row.bottom};
}

// Helpers drive input through Hold, Step and Let; Attack is let go after each press frame, so the
// next Hold counts as a new press and not as a held, latched Attack.
class YomeAttacksTest : public YomeTest {
 protected:
  // Starts step 1 with a press of Attack (frame 0), then lets Attack go.
  static void StartStep1() {
    Hold(kAttack);
    Step();
    Let(kAttack);
  }
  // Reaches step `step` (0, 1 or 2) by chaining on frame 11 of each earlier step; the step's
  // start frame is the last one run.
  static void ReachStep(int step) {
    // Steps(10) plus the pressed Step puts each chain press on frame 11, the earliest frame that
    // chains; step 1 (index 1) chains once and step 2 chains twice, and the test counts frames
    // from the last chain.
    StartStep1();
    for (int s = 0; s < step; ++s) {
      Steps(10);
      Hold(kAttack);
      Step();
      Let(kAttack);
    }
  }
};

TEST_F(YomeAttacksTest, EachComboStepRunsTwentySixFramesWithItsBoxesOnEitherSide) {
  for (const int facing : {0, 1}) {
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE("step " + std::to_string(step + 1) + (facing == 0 ? " facing right" : " facing left"));
      // Fresh resets the fixture for each case, so P() is taken again after it.
      Fresh();
      Player& p = P();
      // Facing is set before the step starts, so every box of the step is placed for that side.
      p.facing = facing;
      ReachStep(step);
      EXPECT_EQ(p.attack1, 1);
      EXPECT_EQ(p.animRow, 4 + step);
      // comboStep marks the second step and attack2 the third; the third step clears liveHit1 and
      // sets liveHit4 instead.
      EXPECT_EQ(p.comboStep, step == 1 ? 1 : 0);
      EXPECT_EQ(p.attack2, step == 2 ? 1 : 0);
      EXPECT_EQ(p.liveHit1, step == 2 ? 0 : 1);
      if (step == 2) {
        EXPECT_EQ(p.liveHit4, 1);
      }
      int endFrame = 0;
      for (int frame = 1; frame <= 30 && endFrame == 0; ++frame) {
        // x is read before Step because the box is placed from where the player stood when the
        // frame began, while y is read after the frame.
        const float x = p.x;
        Step();
        const int row = StepRowOnFrame(frame);
        const Box expected = row < 0 ? NoAttackBox : Placed(x, p.y, kStepRows[step][row], facing);
        EXPECT_TRUE(SameBox(p.attackBox, expected)) << "frame " << frame << ": " << p.attackBox.left;
        // The loop stops at the first frame attack1 drops; every step is expected to end on frame
        // 26.
        if (p.attack1 == 0) endFrame = frame;
      }
      EXPECT_EQ(endFrame, 26);
      EXPECT_EQ(p.comboStep, 0);
      EXPECT_EQ(p.attack2, 0);
      EXPECT_EQ(p.animColumn, 0);
    }
  }
}

TEST_F(YomeAttacksTest, AHeldAttackGivesOneStepAndItsSounds) {
  Player& p = P();
  Hold(kAttack);
  Step();
  // The press frame plays NoHit2.wav, then the step's own sound.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "yome_atk4.wav"}));
  Steps(25);
  EXPECT_EQ(p.attack1, 1);  // frame 25: still the first step
  EXPECT_EQ(p.comboStep, 0);
  Step();
  // Frame 26 ends the step; with Attack still held (latched) no new one starts.
  EXPECT_EQ(p.attack1, 0);
  EXPECT_EQ(p.comboStep, 0);
}

TEST_F(YomeAttacksTest, APressOnFramesElevenToTwentyFourChainsTheNextStepThatFrame) {
  for (int from = 0; from < 2; ++from) {
    for (int frame = 9; frame <= 26; ++frame) {
      SCOPED_TRACE("from step " + std::to_string(from + 1) + ", press on frame " + std::to_string(frame));
      Fresh();
      Player& p = P();
      ReachStep(from);
      // Ten plain frames and then the pressed one put the press on frame 11 when frame is 11.
      Steps(frame - 1);
      // The log is cleared so Sounds reports only what the press frame played.
      headless::ClearCallLog();
      Hold(kAttack);
      Step();
      // Frames 9, 10 and 25 neither chain nor restart; on frame 26 the step has ended, so the
      // press starts a new first step.
      const bool chained = frame >= 11 && frame <= 24;
      if (chained) {
        EXPECT_EQ(p.attack1, 1);
        // One row past the current 4 + from: a chain from the first step shows row 5, from the
        // second row 6.
        EXPECT_EQ(p.animRow, 5 + from);
        EXPECT_FLOAT_EQ(p.animTime, 0.0f);
        // The first chain plays yome_atk4.wav and the second plays yome_atk3.wav.
        EXPECT_EQ(Sounds(),
                  (std::vector<std::string>{"NoHit2.wav", from == 0 ? "yome_atk4.wav" : "yome_atk3.wav"}));
      } else if (frame == 26) {
        // The step is over: a fresh first step.
        EXPECT_EQ(p.attack1, 1);
        EXPECT_EQ(p.animRow, 4);
      } else {
        EXPECT_EQ(p.animRow, 4 + from);
        EXPECT_TRUE(Sounds().empty());
      }
    }
  }
}

TEST_F(YomeAttacksTest, APressDuringStepThreeDoesNothing) {
  Player& p = P();
  ReachStep(2);
  // Twelve plain frames put the press on frame 13 of the third step, inside the span that would
  // chain for the other steps.
  Steps(12);
  Hold(kAttack);
  Step();
  EXPECT_EQ(p.attack2, 1);
  EXPECT_EQ(p.animRow, 6);
  EXPECT_EQ(p.comboStep, 0);
  EXPECT_EQ(p.attack1, 1);
}

TEST_F(YomeAttacksTest, StepsLiftYomeAndLungeTowardTheHeldDirection) {
  struct Case {
    const char* name;
    bool air;
    int step;
    float vy;
  };
  // In the air each step lifts by a further -2 (-2, -4, -6); on the ground only the third step
  // lifts. The lunge toward held Left is -4 in every case.
  const Case cases[] = {
      {"step 1 in the air", true, 0, -2.0f},    {"step 2 in the air", true, 1, -4.0f},
      {"step 3 in the air", true, 2, -6.0f},    {"step 3 on the ground", false, 2, -6.0f},
      {"step 1 on the ground", false, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    if (c.air) Lift();
    p.comboStep = c.step == 1 ? 1 : 0;
    p.attack2 = c.step == 2 ? 1 : 0;
    Hold(kAttack);
    Hold(kLeft);
    // Motion runs first so held Left is applied; vy is then zeroed so the check sees only what
    // HandleYomeAttacks adds.
    UpdateYomeMotion(p, 0);
    p.vy = 0.0f;
    HandleYomeAttacks(p, 0);
    EXPECT_FLOAT_EQ(p.vy, c.vy);
    EXPECT_FLOAT_EQ(p.vx, -4.0f);
  }
}

TEST_F(YomeAttacksTest, SparksFlyOffTheBoxFrontOnFramesFourToTenOfStepsTwoAndThree) {
  for (int step = 0; step < 3; ++step) {
    for (const int facing : {0, 1}) {
      SCOPED_TRACE("step " + std::to_string(step + 1) + (facing == 0 ? " facing right" : " facing left"));
      Fresh();
      Player& p = P();
      p.facing = facing;
      ReachStep(step);
      for (int frame = 1; frame <= 12; ++frame) {
        // Effects are reset every frame, so ParticlesOfCell counts only this frame's sparks.
        ResetEffectState();
        // Sparks are placed from the box of the previous frame, so that box is kept before
        // stepping.
        const Box before = p.attackBox;
        Step();
        const std::vector<Particle> sparks = ParticlesOfCell(900, 260);
        // The first step never sparks; the other two spark on frames 4 to 10, four particles per
        // frame.
        const bool flying = step > 0 && frame >= 4 && frame <= 10;
        ASSERT_EQ(sparks.size(), flying ? 4u : 0u) << "frame " << frame;
        if (!flying) continue;
        // Placed from the box of the previous frame.
        const int32_t x =
            facing == 0 ? static_cast<int32_t>(before.right) : static_cast<int32_t>(before.left) - 50;
        EXPECT_EQ(sparks[0].x, x * 100) << "frame " << frame;
        EXPECT_EQ(sparks[0].y, (static_cast<int32_t>(before.bottom) - 11) * 100) << "frame " << frame;
        EXPECT_EQ(p.burstCount, 0);
      }
    }
  }
}

TEST_F(YomeAttacksTest, ABufferedAttackComesOutAsAStepAndAsAChain) {
  Player& p = P();
  // A buffered action of 2 acts as an Attack press and is consumed on the frame it fires.
  p.bufferedAction = 2;
  Step();
  EXPECT_EQ(p.attack1, 1);
  EXPECT_EQ(p.bufferedAction, 0);
  // Eleven more frames put the second buffer on frame 12, inside the chain window.
  Steps(11);
  p.bufferedAction = 2;
  // The latch is cleared by hand, so the chain comes from the buffer alone.
  p.attackLatch = 0;
  Step();
  EXPECT_EQ(p.animRow, 5);
  EXPECT_EQ(p.bufferedAction, 0);
}

TEST_F(YomeAttacksTest, AHeldJumpOrEvadeLeavesAChainRequestPending) {
  Player& p = P();
  StartStep1();
  Steps(11);
  Hold(kEvade);
  // With evadeLatch set, the held Evade does not dash; it only counts as Evade being held.
  p.evadeLatch = 1;  // the dash itself is not wanted here
  Hold(kAttack);
  Step();
  // With Evade held, the press ends the first step at once and leaves comboStep at 1 with no box.
  // After a frame with both released, a new press starts straight at row 5.
  EXPECT_EQ(p.attack1, 0);
  EXPECT_EQ(p.comboStep, 1);
  EXPECT_TRUE(SameBox(p.attackBox, NoAttackBox));
  Let(kEvade);
  Let(kAttack);
  Step();
  Hold(kAttack);
  Step();
  EXPECT_EQ(p.attack1, 1);
  EXPECT_EQ(p.animRow, 5);
}

TEST_F(YomeAttacksTest, TheSpecialOpensTheShotStanceForTwentyFrames) {
  for (const int facing : {0, 1}) {
    SCOPED_TRACE(facing == 0 ? "facing right" : "facing left");
    Fresh();
    Player& p = P();
    p.facing = facing;
    // A nonzero vx shows that opening the stance stops horizontal motion.
    p.vx = 3.0f;
    // The burst is placed from the body box as it stood before the press frame.
    const int32_t left = static_cast<int32_t>(p.bodyBox.left);
    const int32_t bottom = static_cast<int32_t>(p.bodyBox.bottom);
    Hold(kSpecial);
    Step();
    EXPECT_EQ(p.attack3, 1);
    EXPECT_EQ(p.specialLatch, 1);
    EXPECT_EQ(p.liveHit1, 1);
    EXPECT_EQ(p.animRow, 8);
    EXPECT_FLOAT_EQ(p.vx, 0.0f);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "yome_shot1.wav"}));
    // Five pairs: dust at the bottom, a flash 40 px above.
    ASSERT_EQ(LiveParticles(), 10);
    for (int i = 0; i < 10; ++i) {
      const Particle& particle = Effects.Particles[i];
      // Even indexes are dust at cell 520 on the bottom edge; odd ones are flash at cell 650, 40
      // px higher.
      EXPECT_EQ(particle.cellX, i % 2 == 0 ? 520 : 650) << i;
      EXPECT_EQ(particle.x, left * 100) << i;
      EXPECT_EQ(particle.y, (i % 2 == 0 ? bottom : bottom - 40) * 100) << i;
    }
    int endFrame = 0;
    for (int frame = 1; frame <= 25 && endFrame == 0; ++frame) {
      const float x = p.x;
      Step();
      // The stance has a box only on frame 2; it ends on frame 20 and clears liveHit1.
      const Box expected = frame == 2 ? Placed(x, p.y, Row{310, 410, 140, 180}, facing) : NoAttackBox;
      EXPECT_TRUE(SameBox(p.attackBox, expected)) << "frame " << frame;
      if (p.attack3 == 0) endFrame = frame;
    }
    EXPECT_EQ(endFrame, 20);
    EXPECT_EQ(p.liveHit1, 0);
  }
}

TEST_F(YomeAttacksTest, InTheAirTheSpecialLiftsByThreePointTwoAndTheSupersStanceByTwo) {
  Player& p = P();
  Lift();
  p.vy = 1.0f;
  Hold(kSpecial);
  HandleYomeAttacks(p, 0);
  EXPECT_EQ(p.attack3, 1);
  // In the air the special adds -3.2 to vy: 1.0 becomes -2.2.
  EXPECT_FLOAT_EQ(p.vy, 1.0f - 3.2f);

  Fresh();
  Lift();
  p.vy = 1.0f;
  // Super state is preset as if already running, with superTicks at 7. The call opens the stance,
  // counts superSteps to 1, resets the ticks and adds -2 to vy, giving -1.
  p.superActive = 1;
  p.superLatch = 1;
  p.superTicks = 7;
  HandleYomeAttacks(p, 0);
  EXPECT_EQ(p.attack3, 1);
  EXPECT_EQ(p.superSteps, 1);
  EXPECT_EQ(p.superTicks, 0);
  EXPECT_FLOAT_EQ(p.vy, -1.0f);
  EXPECT_EQ(LiveParticles(), 0);  // the super's stance opens without a burst
}

TEST_F(YomeAttacksTest, TheStanceReleasesOneShotOnItsFifthFrame) {
  ASSERT_TRUE(ShotsAreSpawned());
  Player& p = P();
  Hold(kSpecial);
  Step();
  Let(kSpecial);
  for (int frame = 1; frame <= 6; ++frame) {
    // The shot is placed from the body box as it was before the release frame.
    const int32_t left = static_cast<int32_t>(p.bodyBox.left);
    const int32_t top = static_cast<int32_t>(p.bodyBox.top);
    Step();
    ASSERT_EQ(LiveShots(), frame >= 5 ? 1 : 0) << "frame " << frame;
    if (frame == 5) {
      EXPECT_FLOAT_EQ(Shots.YomeShots[0].x, static_cast<float>(left));
      // The shot y is the body top plus 20 minus 32, so 12 px above the top.
      EXPECT_FLOAT_EQ(Shots.YomeShots[0].y, static_cast<float>(top + 20 - 32));
    }
  }
}

TEST_F(YomeAttacksTest, TheSpecialCutsAStepOrADashShortButNeedsSpecialReleased) {
  // Evade starts a dash; after 20 more frames the dash is mid-rush when Special cuts it short.
  Player& p = P();
  Hold(kEvade);
  Step();
  Let(kEvade);
  Steps(20);
  ASSERT_EQ(p.dashing, 1);
  Hold(kSpecial);
  Step();
  EXPECT_EQ(p.dashing, 0);
  EXPECT_EQ(p.attack3, 1);
  EXPECT_FLOAT_EQ(p.vx, 0.0f);
  // Twenty-five frames pass the stance's 20-frame length. Special stays held, so specialLatch
  // stays set until the release on the next frame.
  Steps(25);  // the stance ends; Special still held
  EXPECT_EQ(p.attack3, 0);
  Let(kSpecial);
  Step();
  EXPECT_EQ(p.specialLatch, 0);
  Hold(kSpecial);
  Hold(kEvade);
  Step();
  EXPECT_EQ(p.attack3, 0);  // no special while Evade is held
}

TEST_F(YomeAttacksTest, TheSuperOpensWithAStepThenTheStanceFiresAndEnds) {
  Player& p = P();
  // A gauge of 150 is enough for the super, and starting it empties the gauge to 0.
  p.sp = 150.0f;
  p.facing = 0;
  Hold(kAttack);
  Hold(kSpecial);
  Step();
  // Frame 0: the combo step starts with its sounds, then the super.
  EXPECT_EQ(Sounds(),
            (std::vector<std::string>{"NoHit2.wav", "yome_atk4.wav", "SuperAction.wav", "attack_03.wav"}));
  EXPECT_EQ(p.attack1, 1);
  EXPECT_EQ(p.superActive, 1);
  EXPECT_EQ(p.superLatch, 1);
  EXPECT_EQ(p.cutInTimer, 50);
  EXPECT_FLOAT_EQ(p.sp, 0.0f);
  EXPECT_EQ(p.superTicks, 1);
  EXPECT_FLOAT_EQ(p.vy, -3.0f);
  int stanceFrame = 0, superEnd = 0, stanceEnd = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    // The log is cleared every frame, so the stance's sounds are checked only on the frame it
    // opens.
    headless::ClearCallLog();
    Step();
    if (stanceFrame == 0 && p.attack3 != 0) {
      stanceFrame = frame;
      EXPECT_EQ(p.attack1, 0);
      EXPECT_EQ(p.animRow, 8);
      EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "yome_shot1.wav"}));
    }
    if (superEnd == 0 && p.superActive == 0) superEnd = frame;
    if (stanceFrame != 0 && stanceEnd == 0 && p.attack3 == 0) stanceEnd = frame;
    // Frames 15 to 17 are expected to carry no attack box.
    if (frame >= 15 && frame <= 17) {
      EXPECT_TRUE(SameBox(p.attackBox, NoAttackBox)) << frame;
    }
  }
  // The stance opens on frame 7 and runs its usual 20 frames, ending on 27; the super itself ends
  // on 17.
  EXPECT_EQ(stanceFrame, 7);
  EXPECT_EQ(superEnd, 17);
  EXPECT_EQ(stanceEnd, 27);
  EXPECT_EQ(p.superLatch, 0);
  EXPECT_EQ(p.superSteps, 0);
}

TEST_F(YomeAttacksTest, TheSuperReleasesTwelveShotsOnFrameTwelve) {
  ASSERT_TRUE(ShotsAreSpawned());
  Player& p = P();
  p.sp = 150.0f;
  Hold(kAttack);
  Hold(kSpecial);
  Step();
  for (int frame = 1; frame <= 13; ++frame) {
    Step();
    // No shots exist before frame 12; all twelve appear on frame 12 and are still live on frame
    // 13.
    ASSERT_EQ(LiveShots(), frame >= 12 ? 12 : 0) << "frame " << frame;
  }
}

TEST_F(YomeAttacksTest, TheSuperNeedsAFullGaugeAndNoHeldEvadeOrJump) {
  struct Case {
    const char* name;
    float sp;
    bool evade;
    uint8_t jumpLatch;
    bool starts;
  };
  const Case cases[] = {
      {"full gauge", 150.0f, false, 0, true},
      {"short gauge", 149.9f, false, 0, false},
      {"Evade held", 150.0f, true, 0, false},
      {"Jump latched", 150.0f, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    p.sp = c.sp;
    p.jumpLatch = c.jumpLatch;
    // evadeLatch is set in every case, so a held Evade cannot dash and only tests the refusal.
    p.evadeLatch = 1;
    Hold(kAttack);
    Hold(kSpecial);
    if (c.evade) Hold(kEvade);
    HandleYomeAttacks(p, 0);
    EXPECT_EQ(p.superActive, c.starts ? 1 : 0);
  }
}

TEST_F(YomeAttacksTest, KnockedDownAttackSpecialAndTheSuperDoNothing) {
  Player& p = P();
  // While knocked down, neither button starts anything, and the full gauge is left untouched.
  p.knockDownTimer = 50.0f;
  p.sp = 150.0f;
  Hold(kAttack);
  Hold(kSpecial);
  Step();
  EXPECT_EQ(p.attack1, 0);
  EXPECT_EQ(p.attack3, 0);
  EXPECT_EQ(p.superActive, 0);
  EXPECT_FLOAT_EQ(p.sp, 150.0f);
}

}  // namespace
