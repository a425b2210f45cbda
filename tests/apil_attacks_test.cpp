// Apil's swings, combo, ground and air specials and super: their frames, attack boxes, sounds,
// dust, hit-flag resets and slash sprites.
#include <string>
#include <vector>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "apil_fixture.h"
#include "app/assets.h"
#include "players/status.h"

namespace {

// An attack box relative to the player, as the move set's tables give it.
struct Rel {
  // ExpectBox adds left and right to the player's screen x (x - CameraX), and top and bottom to y.
  float left;
  float right;
  float top;
  float bottom;
};

// The first swing, facing right and facing left.
const Rel kSwingRight[5] = {
    {280, 304, -15, 60}, {300, 334, -5, 65}, {330, 364, 5, 75}, {335, 374, 10, 90}, {340, 379, 15, 100}};
const Rel kSwingLeft[5] = {
    {336, 360, -15, 60}, {306, 340, -5, 65}, {276, 310, 5, 75}, {266, 305, 10, 90}, {261, 300, 15, 100}};
// The box row of each frame of a swing after its start (index 0 is frame 1); -1 no box.
const int kSwingFrames[21] = {-1, -1, -1, 0, 1, 2, 3, 4, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr int kSwingEndFrame = 21;

// All four boxes span y 50 to 106 and widen frame by frame; they show on frames 8 to 11 of the
// ground special.
const Rel kGroundRight[4] = {{270, 304, 50, 106}, {290, 324, 50, 106}, {295, 364, 50, 106}, {300, 400, 50, 106}};
const Rel kGroundLeft[4] = {{336, 370, 50, 106}, {316, 350, 50, 106}, {276, 345, 50, 106}, {240, 340, 50, 106}};
constexpr int kGroundFirstBoxFrame = 8;
constexpr int kGroundEndFrame = 18;

const Rel kAirRight[5] = {
    {300, 364, -5, 40}, {310, 370, 15, 55}, {325, 395, 50, 85}, {330, 380, 90, 120}, {260, 330, 90, 130}};
const Rel kAirLeft[5] = {
    {276, 340, -5, 40}, {260, 330, 15, 55}, {245, 315, 50, 85}, {260, 310, 90, 120}, {310, 380, 90, 130}};
// Frames 4 to 9 show these rows.
const int kAirFrames[6] = {0, 1, 2, 3, 3, 4};
// Frame 4 is index 0 of kAirFrames, so air boxes show on frames 4 to 9, with row 3 held on frames
// 7 and 8.
constexpr int kAirFirstBoxFrame = 4;
constexpr int kAirEndFrame = 20;

// A left and right of -10000 with zero top and bottom is the value that every frame without a box
// must show.
void ExpectNoBox(const Box& box) {
  EXPECT_FLOAT_EQ(box.left, -10000.0f);
  EXPECT_FLOAT_EQ(box.right, -10000.0f);
  EXPECT_FLOAT_EQ(box.top, 0.0f);
  EXPECT_FLOAT_EQ(box.bottom, 0.0f);
}

// The box on the screen for the record as it stands (x before the frame's horizontal move).
void ExpectBox(const Box& box, const Rel& rel, float x, float y) {
  // e.g. x 350, CameraX 100 and rel.left 280 expect a left edge of 530.
  const float base = x - CameraX;
  EXPECT_FLOAT_EQ(box.left, base + rel.left);
  EXPECT_FLOAT_EQ(box.right, base + rel.right);
  EXPECT_FLOAT_EQ(box.top, y + rel.top);
  EXPECT_FLOAT_EQ(box.bottom, y + rel.bottom);
}

class ApilAttacksTest : public ApilTest {
 protected:
  // Marks every enemy and breakable as already hit by P1's current attack.
  static void MarkAllHit() {
    // Marks every slot, so a test can see that starting an attack resets them all.
    for (Enemy& enemy : Enemies.EnemySlots) enemy.hitByP1 = 1;
    for (Breakable& breakable : Breakables.BreakableSlots) breakable.hitByP1 = true;
  }
  static bool AllHitFlagsCleared() {
    for (const Enemy& enemy : Enemies.EnemySlots) {
      if (enemy.hitByP1 != 0) return false;
    }
    for (const Breakable& breakable : Breakables.BreakableSlots) {
      if (breakable.hitByP1) return false;
    }
    return true;
  }

  // Runs the 21 frames of a swing started in the previous frame and checks each frame's box,
  // live-hit flag and slash sprite, and the end.
  void RunSwingFrames(const Rel* rows, bool combo) {
    Player& p = P();
    for (int frame = 1; frame <= kSwingEndFrame; ++frame) {
      SCOPED_TRACE("swing frame " + std::to_string(frame));
      // x is read before Step because the box is built from the position before this frame's
      // horizontal move.
      const float x = p.x;
      headless::ClearCallLog();
      Step();
      // Index 0 of kSwingFrames is frame 1.
      const int row = kSwingFrames[frame - 1];
      if (row >= 0) {
        ExpectBox(p.attackBox, rows[row], x, p.y);
        EXPECT_EQ(p.liveHit1, 1);
      } else {
        ExpectNoBox(p.attackBox);
        EXPECT_EQ(p.liveHit1, 0);
      }
      const auto effects = EffectDraws();
      // The slash draws only on frames 5 and 6: x offset 270 facing right (0) or 240 facing left,
      // 20 above y, cell (0, 0), 130 by 130, flipped by facing.
      if (frame == 5 || frame == 6) {
        ASSERT_EQ(effects.size(), 1u);
        const long long sx = static_cast<int>(x) - static_cast<int>(CameraX) + (p.facing == 0 ? 270 : 240);
        EXPECT_EQ(effects[0].args, (std::vector<long long>{sx, static_cast<int>(p.y) - 20, 0, 0, 130, 130,
                                                           Assets.PictureHandles[PicEffect], 1, p.facing}));
      } else {
        EXPECT_TRUE(effects.empty());
      }
      // attack1 drops on frame 21; a combo swing also keeps comboStep at 1 until then.
      EXPECT_EQ(p.attack1, frame < kSwingEndFrame ? 1 : 0);
      EXPECT_EQ(p.comboStep, combo && frame < kSwingEndFrame ? 1 : 0);
      EXPECT_LE(p.animColumn, 5);  // the swing rows show columns 0 to 5
      EXPECT_TRUE(Sounds().empty());
    }
    // After the last frame the animation is back at column 0 with a zero clock.
    EXPECT_EQ(p.animColumn, 0);
    EXPECT_FLOAT_EQ(p.animTime, 0.0f);
  }
};

TEST_F(ApilAttacksTest, AHeldAttackGivesOneFirstSwingFrameByFrameOnEitherSide) {
  for (const int facing : {0, 1}) {
    SCOPED_TRACE("facing " + std::to_string(facing));
    Fresh();
    Player& p = P();
    p.facing = facing;
    MarkAllHit();
    // Flags are marked before the press, so AllHitFlagsCleared below shows that the start of a
    // swing clears them.
    Hold(kAttack);
    Step();
    EXPECT_EQ(p.attack1, 1);
    EXPECT_EQ(p.attackLatch, 1);
    EXPECT_EQ(p.liveHit1, 1);
    EXPECT_EQ(p.animRow, 4);
    EXPECT_FLOAT_EQ(p.animTime, 0.0f);
    EXPECT_TRUE(AllHitFlagsCleared());
    // Both sounds play on the press frame, in this order.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "attack_02.wav"}));
    RunSwingFrames(facing == 0 ? kSwingRight : kSwingLeft, false);
    // Attack still held: no combo and no new swing.
    headless::ClearCallLog();
    // Attack is still held from the press, so ten more frames start no second swing.
    Steps(10);
    EXPECT_EQ(p.attack1, 0);
    EXPECT_EQ(p.comboStep, 0);
    ExpectNoBox(p.attackBox);
    EXPECT_TRUE(Sounds().empty());
  }
}

TEST_F(ApilAttacksTest, PressingAttackAgainOnAnyFrameOfTheFirstSwingStartsTheComboAtOnce) {
  struct Case {
    int facing;
    int pressFrame;  // frame of the first swing on which Attack is pressed again
  };
  for (const Case& c : {Case{0, 2}, Case{1, 9}, Case{0, 17}, Case{1, 20}}) {
    SCOPED_TRACE("facing " + std::to_string(c.facing) + ", press on frame " + std::to_string(c.pressFrame));
    Fresh();
    Player& p = P();
    p.facing = c.facing;
    Hold(kAttack);
    Step();
    Let(kAttack);
    // The first Step was the start frame; pressFrame - 1 more steps make the next Step frame
    // pressFrame itself, e.g. eight steps for pressFrame 9.
    Steps(c.pressFrame - 1);
    EXPECT_EQ(p.attack1, 1);
    EXPECT_EQ(p.comboStep, 0);
    // The re-press frame must clear the hit flags and show no box, as the combo starts on
    // animation row 5.
    MarkAllHit();
    Hold(kAttack);
    headless::ClearCallLog();
    Step();
    EXPECT_EQ(p.attack1, 1);
    EXPECT_EQ(p.comboStep, 1);
    EXPECT_EQ(p.animRow, 5);
    EXPECT_FLOAT_EQ(p.animTime, 0.0f);
    ExpectNoBox(p.attackBox);
    EXPECT_TRUE(AllHitFlagsCleared());
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "attack_01.wav"}));
    // The combo swing: the first swing's boxes in reverse order.
    const Rel* rows = c.facing == 0 ? kSwingRight : kSwingLeft;
    // Reversed, the combo's frame 4 shows the first swing's last box.
    const Rel reversed[5] = {rows[4], rows[3], rows[2], rows[1], rows[0]};
    RunSwingFrames(reversed, true);
  }
}

// A swing sets vx toward the held side and, in the air, vy to -0.5; gravity then adds 0.35 per
// frame, half the 0.7 of the air special: -0.5, -0.15, 0.2.
TEST_F(ApilAttacksTest, ASwingLungesTowardTheHeldDirectionAndFloatsInTheAir) {
  Player& p = P();
  Hold(kRight);
  Hold(kLeft);
  Hold(kAttack);
  Step();
  EXPECT_FLOAT_EQ(p.vx, 4.0f);  // Right wins
  Fresh();
  Lift();
  Hold(kLeft);
  Hold(kAttack);
  Step();
  EXPECT_FLOAT_EQ(P().vx, -4.0f);
  EXPECT_FLOAT_EQ(P().vy, -0.5f);
  Let(kLeft);
  Step();
  EXPECT_FLOAT_EQ(P().vy, -0.15f);  // half gravity while a swing runs
  Step();
  EXPECT_FLOAT_EQ(P().vy, 0.2f);
}

TEST_F(ApilAttacksTest, ABufferedAttackComesOutAsASwingAndThenAsAComboRequest) {
  Player& p = P();
  // A buffered action of 2 starts a swing as a press would, and is consumed on that frame.
  p.bufferedAction = 2;
  Step();
  EXPECT_EQ(p.attack1, 1);
  EXPECT_EQ(p.bufferedAction, 0);
  EXPECT_EQ(p.attackLatch, 0);  // Attack is not held: the latch lets go at once
  // Three frames into the first swing, a second buffered 2 becomes the combo.
  Steps(3);
  p.bufferedAction = 2;
  headless::ClearCallLog();
  Step();
  EXPECT_EQ(p.comboStep, 1);
  EXPECT_EQ(p.attack1, 1);
  EXPECT_EQ(p.animRow, 5);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "attack_01.wav"}));
}

TEST_F(ApilAttacksTest, TheGroundSpecialRunsEighteenFramesWithFourBoxes) {
  for (const int facing : {0, 1}) {
    SCOPED_TRACE("facing " + std::to_string(facing));
    Fresh();
    Player& p = P();
    p.facing = facing;
    MarkAllHit();
    Hold(kSpecial);
    Step();
    EXPECT_EQ(p.attack2, 1);
    EXPECT_EQ(p.specialLatch, 1);
    EXPECT_EQ(p.liveHit2, 1);
    EXPECT_EQ(p.animRow, 6);
    EXPECT_TRUE(AllHitFlagsCleared());
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "attack_03.wav"}));
    // Five particles appear on the start frame.
    EXPECT_EQ(LiveParticles(), 5);
    const Rel* rows = facing == 0 ? kGroundRight : kGroundLeft;
    for (int frame = 1; frame <= kGroundEndFrame; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      const float x = p.x;
      headless::ClearCallLog();
      Step();
      // Boxes show on frames 8 to 11 only: frame 8 gives row 0, frame 11 row 3.
      const int row = frame - kGroundFirstBoxFrame;
      if (row >= 0 && row < 4) {
        ExpectBox(p.attackBox, rows[row], x, p.y);
        EXPECT_EQ(p.liveHit2, 1);
      } else {
        ExpectNoBox(p.attackBox);
        EXPECT_EQ(p.liveHit2, 0);
      }
      // vy stays 0 on every frame of the ground special.
      EXPECT_FLOAT_EQ(p.vy, 0.0f);
      EXPECT_EQ(p.attack2, frame < kGroundEndFrame ? 1 : 0);
      EXPECT_LE(p.animColumn, 6);
      // Its slash sprite belongs to the status step, not to the motion step.
      EXPECT_TRUE(EffectDraws().empty());
      EXPECT_TRUE(Sounds().empty());
    }
    // Special still held: no second special until it is pressed again.
    Steps(5);
    // Holding Special past the end starts nothing; releasing it clears specialLatch, and the next
    // press starts a new special.
    EXPECT_EQ(p.attack2, 0);
    Let(kSpecial);
    Step();
    EXPECT_EQ(p.specialLatch, 0);
    Hold(kSpecial);
    Step();
    EXPECT_EQ(p.attack2, 1);
  }
}

TEST_F(ApilAttacksTest, TheAirSpecialRunsTwentyFramesWithItsOwnBoxesOnEachSide) {
  for (const int facing : {0, 1}) {
    SCOPED_TRACE("facing " + std::to_string(facing));
    Fresh();
    Lift();
    Player& p = P();
    p.facing = facing;
    MarkAllHit();
    Hold(kSpecial);
    Step();
    EXPECT_EQ(p.attack3, 1);
    EXPECT_EQ(p.attack2, 0);
    EXPECT_EQ(p.liveHit3, 1);
    EXPECT_EQ(p.animRow, 10);
    // From -1, gravity adds 0.7 on each airborne frame below 7: -1, -0.3, 0.4 and so on, as the
    // loop checks.
    EXPECT_FLOAT_EQ(p.vy, -1.0f);
    EXPECT_TRUE(AllHitFlagsCleared());
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "attack_04.wav"}));
    const Rel* rows = facing == 0 ? kAirRight : kAirLeft;
    for (int frame = 1; frame <= kAirEndFrame; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // vy before the step is kept so that this frame's gravity can be checked.
      const float x = p.x;
      const float vy = p.vy;
      Step();
      const int index = frame - kAirFirstBoxFrame;
      if (index >= 0 && index < 6) {
        ExpectBox(p.attackBox, rows[kAirFrames[index]], x, p.y);
        EXPECT_EQ(p.liveHit3, 1);
      } else {
        ExpectNoBox(p.attackBox);
        EXPECT_EQ(p.liveHit3, 0);
      }
      // Full gravity up to the fall speed limit.
      if (p.airborne != 0 && vy < 7.0f) {
        EXPECT_FLOAT_EQ(p.vy, vy + 0.7f);
      }
      EXPECT_EQ(p.attack3, frame < kAirEndFrame ? 1 : 0);
      EXPECT_LE(p.animColumn, 9);
    }
  }
}

TEST_F(ApilAttacksTest, EachSpecialsSlashShowsOnOneFrameOfItsRealClock) {
  // The move set's clock, then the status step that draws the specials' slash, as a frame runs
  // them: the ground special's slash shows on frame 9, the air special's on frame 8.
  struct Case {
    const char* name;
    bool air;
    int endFrame;
    int slashFrame;
    std::vector<long long> cell;  // cell x, cell y, y below the sprite top
  };
  const Case cases[] = {{"ground special", false, kGroundEndFrame, 9, {0, 130, -20}},
                        {"air special", true, kAirEndFrame, 8, {130, 130, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.air) Lift();
    Player& p = P();
    Hold(kSpecial);
    Step();
    // The status step also runs on the press frame, so the loop's frame numbers count status calls
    // after the press, as a real frame orders them.
    UpdateApilStatus(p, 0);
    ASSERT_EQ(c.air ? p.attack3 : p.attack2, 1);
    for (int frame = 1; frame <= c.endFrame; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      Step();
      headless::ClearCallLog();
      UpdateApilStatus(p, 0);
      const auto effects = EffectDraws();
      if (frame == c.slashFrame) {
        ASSERT_EQ(effects.size(), 1u);
        // Both cases face right (facing 0), so x is offset by 270; y adds the case's offset, -20
        // for the ground slash and 0 for the air one.
        const long long sx = static_cast<int>(p.x) - static_cast<int>(CameraX) + 270;
        EXPECT_EQ(effects[0].args, (std::vector<long long>{sx, static_cast<int>(p.y) + c.cell[2], c.cell[0],
                                                           c.cell[1], 130, 130, Assets.PictureHandles[PicEffect],
                                                           1, 0}));
      } else {
        EXPECT_TRUE(effects.empty());
      }
    }
  }
}

TEST_F(ApilAttacksTest, DuringTheAirSpecialApilSteersButKeepsFacing) {
  Lift();
  Player& p = P();
  Hold(kSpecial);
  Step();
  Let(kSpecial);
  Hold(kLeft);
  Steps(3);
  // Holding Left makes vx negative, but facing stays 0 and the animation stays on row 10.
  EXPECT_EQ(p.facing, 0);
  EXPECT_LT(p.vx, 0.0f);
  EXPECT_EQ(p.animRow, 10);
}

TEST_F(ApilAttacksTest, NoSpecialWhileAttackOrEvadeIsHeldOrAnAttackRuns) {
  struct Case {
    const char* name;
    std::vector<platform::Key> keys;
  };
  for (const Case& c : {Case{"with Attack", {kSpecial, kAttack}}, Case{"with Evade", {kSpecial, kEvade}}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (const platform::Key key : c.keys) Hold(key);
    Step();
    EXPECT_EQ(P().attack2, 0);
    EXPECT_EQ(P().attack3, 0);
  }
  // A swing already running blocks the special even after Attack is released.
  Fresh();
  Hold(kAttack);
  Step();
  Hold(kSpecial);
  Let(kAttack);
  Step();
  EXPECT_EQ(P().attack1, 1);
  EXPECT_EQ(P().attack2, 0);
}

TEST_F(ApilAttacksTest, TheSuperStrikesEightTimesThenFinishesAndLastsOneHundredFrames) {
  for (const int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "right" : "left");
    Fresh();
    Player& p = P();
    // 150 is the full gauge; starting the super empties it to 0.
    p.sp = 150.0f;
    const platform::Key side = direction > 0 ? kRight : kLeft;
    const Rel* swingRows = direction > 0 ? kSwingRight : kSwingLeft;
    const Rel* groundRows = direction > 0 ? kGroundRight : kGroundLeft;
    Hold(kAttack);
    Hold(kSpecial);
    Hold(side);
    // On frame 0 the same press first starts a swing (NoHit2, attack_02), then the super's own two
    // sounds.
    Step();  // frame 0
    EXPECT_EQ(p.facing, direction > 0 ? 0 : 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"NoHit2.wav", "attack_02.wav", "SuperAction.wav", "attack_03.wav"}));
    EXPECT_EQ(p.superActive, 1);
    EXPECT_EQ(p.superLatch, 1);
    EXPECT_EQ(p.cutInTimer, 50);
    EXPECT_FLOAT_EQ(p.sp, 0.0f);
    // The super launches at 6 toward the held side and -3 upward.
    EXPECT_FLOAT_EQ(p.vx, 6.0f * static_cast<float>(direction));
    EXPECT_FLOAT_EQ(p.vy, -3.0f);
    EXPECT_EQ(p.attack1, 1);  // the first swing of the same press
    EXPECT_EQ(LiveParticles(), 5);
    Let(side);

    std::vector<int> strikeFrames;
    int finisherFrame = -1;
    int endFrame = -1;
    int lastStrike = 0;  // the opening swing of frame 0 runs like a strike
    for (int frame = 1; frame <= 110; ++frame) {
      SCOPED_TRACE("super frame " + std::to_string(frame));
      // Flags are marked every frame, so each strike and the finisher must clear them again.
      MarkAllHit();
      const float x = p.x;
      headless::ClearCallLog();
      Step();
      const auto sounds = Sounds();
      // A strike is told apart by this sound pair and the finisher by NoHit2 with attack_03; every
      // other frame must be silent.
      if (sounds == std::vector<std::string>{"NoHit2.wav", "ORAORA.wav"}) {
        strikeFrames.push_back(frame);
        lastStrike = frame;
        EXPECT_EQ(p.attack1, 1);
        EXPECT_EQ(p.animRow, 4);
        EXPECT_FLOAT_EQ(p.animTime, 0.0f);
        EXPECT_TRUE(AllHitFlagsCleared());
        ExpectNoBox(p.attackBox);
      } else if (sounds == std::vector<std::string>{"NoHit2.wav", "attack_03.wav"}) {
        finisherFrame = frame;
        EXPECT_EQ(p.attack1, 0);
        EXPECT_EQ(p.attack2, 1);
        EXPECT_EQ(p.animRow, 6);
        EXPECT_EQ(p.superTicks, -20);
        EXPECT_TRUE(AllHitFlagsCleared());
      } else {
        EXPECT_TRUE(sounds.empty());
      }
      // Between strikes each strike runs the first swing's boxes.
      const int sinceStrike = frame - lastStrike;
      // Frames 4 to 7 after a strike show the first swing's rows 0 to 3; strikes 8 frames apart
      // keep these frames before the next strike, and lastStrike 0 covers the opening swing.
      if (finisherFrame < 0 && sinceStrike >= 4 && sinceStrike <= 7) {
        ExpectBox(p.attackBox, swingRows[sinceStrike - 4], x, p.y);
      }
      if (finisherFrame > 0 && frame > finisherFrame) {
        // After the finisher, the ground special's boxes show on frames finisher + 8 to + 11,
        // which is 79 to 82.
        const int row = frame - finisherFrame - kGroundFirstBoxFrame;
        if (row >= 0 && row < 4) ExpectBox(p.attackBox, groundRows[row], x, p.y);
      }
      if (endFrame < 0 && p.superActive == 0) endFrame = frame;
    }
    // Eight strikes, 8 frames apart from frame 7; the finisher comes 8 after the last (63 + 8 =
    // 71), and superActive is 0 from frame 99.
    EXPECT_EQ(strikeFrames, (std::vector<int>{7, 15, 23, 31, 39, 47, 55, 63}));
    EXPECT_EQ(finisherFrame, 71);
    EXPECT_EQ(endFrame, 99);
    EXPECT_EQ(p.superLatch, 0);
    EXPECT_EQ(p.superSteps, 0);
  }
}

TEST_F(ApilAttacksTest, TheSuperNeedsAFullGaugeAndNoHeldEvade) {
  struct Case {
    const char* name;
    float sp;
    bool evade;
    bool starts;
  };
  // 149.9 is short of the 150 needed; with Evade held, the full gauge stays untouched.
  for (const Case& c : {Case{"full gauge", 150.0f, false, true}, Case{"short gauge", 149.9f, false, false},
                        Case{"Evade held", 150.0f, true, false}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    P().sp = c.sp;
    Hold(kAttack);
    Hold(kSpecial);
    if (c.evade) Hold(kEvade);
    Step();
    EXPECT_EQ(P().superActive, c.starts ? 1 : 0);
    EXPECT_FLOAT_EQ(P().sp, c.starts ? 0.0f : c.sp);
  }
}

TEST_F(ApilAttacksTest, KnockedDownAttackAndSpecialDoNothingButTheSuperStarts) {
  Player& p = P();
  p.knockDownTimer = 50.0f;
  Hold(kAttack);
  Step();
  Let(kAttack);
  Hold(kSpecial);
  Step();
  EXPECT_EQ(p.attack1, 0);
  EXPECT_EQ(p.attack2, 0);
  EXPECT_EQ(p.attackLatch, 0);
  EXPECT_TRUE(Sounds().empty());
  // Neither button started anything while knocked down; with a full gauge, Attack pressed while
  // Special is still held starts the super, with only its own two sounds.
  p.sp = 150.0f;
  Hold(kAttack);
  Step();
  EXPECT_EQ(p.superActive, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"SuperAction.wav", "attack_03.wav"}));
}

TEST_F(ApilAttacksTest, TheSlashSpritesFollowTheAttackFlagsAndTheFacing) {
  struct Case {
    int facing;
    uint8_t attack1, attack2, attack3;
    std::vector<std::vector<long long>> draws;  // x, y, cell x, cell y
  };
  // x 350.75 and CameraX 100.5 truncate to 350 and 100; y 200.9 to 200.
  const std::vector<Case> cases = {
      {0, 1, 0, 0, {{520, 180, 0, 0}}},
      {1, 1, 0, 0, {{490, 180, 0, 0}}},
      {0, 0, 1, 0, {{520, 180, 0, 130}}},
      {1, 0, 0, 1, {{490, 200, 130, 130}}},
      {0, 1, 1, 1, {{520, 180, 0, 0}, {520, 180, 0, 130}, {520, 200, 130, 130}}},
      {0, 0, 0, 0, {}},
  };
  // The same player is reused; each case sets every field that the drawing reads.
  for (const Case& c : cases) {
    Player& p = P();
    p.x = 350.75f;
    p.y = 200.9f;
    CameraX = 100.5f;
    p.facing = c.facing;
    p.attack1 = c.attack1;
    p.attack2 = c.attack2;
    p.attack3 = c.attack3;
    headless::ClearCallLog();
    // Draws follow the flag order attack1, attack2, attack3: x is 350 - 100 + 270 = 520 facing
    // right or + 240 = 490 facing left, y is 180 for the first two and 200 for attack3, with cells
    // (0,0), (0,130) and (130,130).
    DrawApilAttackEffects(0);
    const auto draws = EffectDraws();
    ASSERT_EQ(draws.size(), c.draws.size());
    for (size_t i = 0; i < draws.size(); ++i) {
      const auto& e = c.draws[i];
      EXPECT_EQ(draws[i].args, (std::vector<long long>{e[0], e[1], e[2], e[3], 130, 130,
                                                       Assets.PictureHandles[PicEffect], 1, c.facing}));
    }
  }
  // Only the two player slots have sprites.
  P().attack1 = 1;
  headless::ClearCallLog();
  // Slots 2 and -1 draw nothing, even with attack1 set.
  DrawApilAttackEffects(2);
  DrawApilAttackEffects(-1);
  EXPECT_TRUE(EffectDraws().empty());
}

}  // namespace
