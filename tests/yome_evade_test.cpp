// Yome's dash attack: the wind-up, the rush at 9.5 px per frame, the boxes that hit on every
// frame, the live-hit bands, the air form on either side, and what it cancels and ends.
#include <string>
#include <vector>

#include "yome_fixture.h"

namespace {

struct Band {
  float left, right, top, bottom;
};

// The dash's boxes facing right, by band (from 5, 6, ..., 11).
const Band kBands[7] = {
    {300, 350, 180, 220}, {300, 350, 120, 160}, {330, 420, 170, 210}, {350, 450, 90, 150},
    {355, 465, 130, 170}, {350, 470, 60, 120},  {350, 470, 140, 180},
};

// The band a dash from standing shows on a frame counted from its start; -1 for no box.
int BandOnFrame(int frame) {
  if (frame == 18) return 0;
  if (frame == 19 || frame == 20) return 1;
  if (frame == 21 || frame == 22) return 2;
  if (frame == 23 || frame == 24) return 3;
  if (frame >= 25 && frame <= 27) return 4;
  if (frame >= 28 && frame <= 30) return 5;
  if (frame == 31) return 6;
  return -1;
}

using YomeEvadeTest = YomeTest;

TEST_F(YomeEvadeTest, TheDashRunsThirtyFiveFramesHittingOnEveryFrameOfItsBoxes) {
  for (const int facing : {0, 1}) {
    SCOPED_TRACE(facing == 0 ? "facing right" : "facing left");
    Fresh();
    Player& p = P();
    p.facing = facing;
    const float sign = facing == 0 ? 1.0f : -1.0f;
    const int32_t left = static_cast<int32_t>(p.bodyBox.left);
    const int32_t bottom = static_cast<int32_t>(p.bodyBox.bottom);
    Hold(kEvade);
    Step();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit1.wav", "yome_atk5.wav"}));
    EXPECT_EQ(p.dashing, 1);
    EXPECT_EQ(p.liveHit5, 1);
    EXPECT_EQ(p.animRow, 7);
    const std::vector<Particle> dust = ParticlesOfCell(520, 260);
    ASSERT_EQ(dust.size(), 5u);
    EXPECT_EQ(dust[0].x, left * 100);
    EXPECT_EQ(dust[0].y, (bottom - 12) * 100);
    Let(kEvade);

    std::vector<float> moves;
    int endFrame = 0;
    for (int frame = 1; frame <= 40 && endFrame == 0; ++frame) {
      const float x = p.x;
      ResetEffectState();
      Step();
      moves.push_back((p.x - x) * sign);
      const int band = BandOnFrame(frame);
      const Box expected = band < 0 ? NoAttackBox : Box{};
      if (band >= 0) {
        const Band& b = kBands[band];
        const float base = x - CameraX;
        const Box placed =
            facing == 0 ? Box{base + b.left, base + b.right, p.y + b.top, p.y + b.bottom}
                        : Box{base + (640 - b.right), base + (640 - b.left), p.y + b.top, p.y + b.bottom};
        EXPECT_TRUE(SameBox(p.attackBox, placed)) << "frame " << frame;
      } else {
        EXPECT_TRUE(SameBox(p.attackBox, expected)) << "frame " << frame;
      }
      if (frame == 13) {
        EXPECT_NEAR(p.vx * sign, -1.3f, 1e-4);
      }
      const bool sparks = frame >= 16 && frame <= 31;
      EXPECT_EQ(ParticlesOfCell(900, 260).size(), sparks ? 4u : 0u) << "frame " << frame;
      if (frame >= 18 && frame <= 34) {
        const bool set = frame == 18 || frame >= 31;
        EXPECT_EQ(p.liveHit2, set ? 1 : 0) << "frame " << frame;
      }
      if (p.dashing == 0) endFrame = frame;
    }
    EXPECT_EQ(endFrame, 35);
    EXPECT_EQ(p.liveHit2, 0);
    EXPECT_EQ(p.liveHit5, 1);  // stays from the first dash on
    // The rush: 9.5 px a frame from frame 19 to frame 34, then the cap of 4.
    for (int frame = 19; frame <= 34; ++frame) EXPECT_NEAR(moves[frame - 1], 9.5f, 1e-4) << "frame " << frame;
    EXPECT_NEAR(moves[34], 4.0f, 1e-4);
    EXPECT_NEAR(p.vx * sign, 3.4f, 1e-4);
    // The wind-up drifts backward.
    EXPECT_LT(moves[12], 0.0f);
  }
}

TEST_F(YomeEvadeTest, InTheAirFacingRightYomeFliesAlmostLevelAndFacingLeftSinks) {
  for (const int facing : {0, 1}) {
    SCOPED_TRACE(facing == 0 ? "facing right" : "facing left");
    Fresh();
    Lift(0.0f);
    Player& p = P();
    p.facing = facing;
    Hold(kEvade);
    Step();
    EXPECT_FLOAT_EQ(p.vy, -1.2f);
    Let(kEvade);
    Steps(17);
    std::vector<float> speeds;
    float yBefore = 0.0f;
    for (int frame = 18; frame <= 31; ++frame) {
      if (frame == 25) yBefore = p.y;
      Step();
      speeds.push_back(p.vy);
    }
    const float right[] = {-0.9f, -0.8f, -0.8f, -0.7f, -0.7f, -0.6f, -0.6f};
    for (int i = 0; i < 7; ++i) {
      EXPECT_NEAR(speeds[i], facing == 0 ? right[i] : -0.1f, 1e-5) << "frame " << 18 + i;
    }
    // Frames 25 to 31: each frame moves by the previous vy plus gravity.
    const float perFrame = (p.y - yBefore) / 7.0f;
    EXPECT_NEAR(perFrame, facing == 0 ? 0.1f : 0.6f, 1e-4);
  }
}

TEST_F(YomeEvadeTest, OnePressOneDashAndABufferedEvadeDashes) {
  Player& p = P();
  Hold(kEvade);
  Steps(40);
  EXPECT_EQ(p.dashing, 0);  // the one dash ended; Evade still held
  Let(kEvade);
  Step();
  EXPECT_EQ(p.evadeLatch, 0);
  p.bufferedAction = 4;
  Step();
  EXPECT_EQ(p.dashing, 1);
  EXPECT_EQ(p.bufferedAction, 0);
}

TEST_F(YomeEvadeTest, TheDashCutsAnyComboStepButIsRefusedDuringTheStanceOrWithJumpHeld) {
  struct Case {
    const char* name;
    uint8_t attack1, comboStep, attack2, attack3, jumpLatch;
    bool dashes;
  };
  const Case cases[] = {
      {"step 1", 1, 0, 0, 0, 0, true},        {"step 2", 1, 1, 0, 0, 0, true},
      {"step 3", 1, 0, 1, 0, 0, true},        {"the stance", 0, 0, 0, 1, 0, false},
      {"Jump latched", 0, 0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Player& p = P();
    p.attack1 = c.attack1;
    p.comboStep = c.comboStep;
    p.attack2 = c.attack2;
    p.attack3 = c.attack3;
    p.jumpLatch = c.jumpLatch;
    p.liveHit4 = 1;
    Hold(kEvade);
    HandleYomeEvade(p, 0);
    EXPECT_EQ(p.dashing, c.dashes ? 1 : 0);
    if (c.dashes) {
      EXPECT_EQ(p.attack1, 0);
      EXPECT_EQ(p.comboStep, 0);
      EXPECT_EQ(p.attack2, 0);
      EXPECT_EQ(p.liveHit4, 0);
      EXPECT_EQ(p.liveHit5, 1);
    }
  }
}

TEST_F(YomeEvadeTest, AttackDuringADashStartsStepOneAndEndsTheDash) {
  Player& p = P();
  Hold(kEvade);
  Step();
  Let(kEvade);
  Steps(20);
  const float vx = p.vx;
  Hold(kAttack);
  Step();
  EXPECT_EQ(p.dashing, 0);
  EXPECT_EQ(p.attack1, 1);
  EXPECT_EQ(p.animRow, 4);
  EXPECT_FLOAT_EQ(p.vx, vx);  // the rush speed is kept
  // From the next frame the walking cap and friction slow it down.
  const float x = p.x;
  Step();
  EXPECT_NEAR(p.x - x, 4.0f, 1e-4);
  EXPECT_NEAR(p.vx, 3.4f, 1e-4);
}

TEST_F(YomeEvadeTest, KnockedDownEvadeStartsADashAndEndsTheKnockDown) {
  Player& p = P();
  p.knockDownTimer = 50.0f;
  Hold(kEvade);
  Step();
  EXPECT_EQ(p.dashing, 1);
  EXPECT_FLOAT_EQ(p.knockDownTimer, -1.0f);
}

}  // namespace
