// The status step of each character: timers, the actions kept during hit-stun, the HP and SP
// gauges, knock-down, death, the sprite and the bar over the head.
#include <string>
#include <utility>
#include <vector>

#include "common/numbers.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/progression.h"
#include "play_fixture.h"
#include "players/apil.h"
#include "players/player.h"
#include "players/status.h"
#include "pools/effects.h"
#include "world/save.h"

namespace {

using Args = std::vector<long long>;

constexpr long long kWhite = 0xFFFFFF;
// Each colour is packed as red << 16 | green << 8 | blue. A logged DrawBox call carries its colour
// as the fifth argument, so a drawn box can be matched to its gauge with one comparison.
constexpr long long kHpRed = (255 << 16) | (90 << 8) | 50;
constexpr long long kSpBlue = (150 << 16) | (180 << 8) | 255;
constexpr long long kSpFull = (250 << 16) | (250 << 8) | 250;
constexpr long long kOverheadRed = (255 << 16) | (80 << 8) | 50;

// Every slot starts from the same settled state. A test changes only the fields its case is about,
// then reads back the record and the logged drawing calls.
class StatusTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    CameraX = 350.0f;
    for (int i = 0; i < kPlayerSlotCount; ++i) {
      Player& record = Players.PlayerSlots[i];
      // With HP, maximum and bar all equal, the HP bar has nothing to ease toward. Any later
      // movement comes from what the test set.
      record.maxHp = record.hp = record.hpBar = 150.0f;
      record.sp = record.spBar = 50.0f;
      record.knockDownTimer = -1.0f;  // no knock-down under way
      record.x = 350.0f;
      record.y = 224.0f;
      record.bodyBox = Box{306.0f, 334.0f, 249.0f, 320.0f};
      record.inputDevice = INPUT_PAD1;
    }
    // Clearing after set-up leaves only the calls made by the step under test for Boxes and
    // Sprites to read.
    headless::ClearCallLog();
  }

  // The character decides which status step runs. The index picks both the slot's record and the
  // slot number the step is given, and several rules below differ between slot 0 and slot 1.
  static void Step(int character, int index) {
    Player& record = Players.PlayerSlots[index];
    if (character == CharacterYome) {
      UpdateYomeStatus(record, index);
    } else {
      UpdateApilStatus(record, index);
    }
  }

  // Holds pad 1's buttons (button n is bit 0x10 << (n - 1)), as a frame's input.
  static void HoldPadBits(uint32_t bits) {
    platform::PadDevice pad;
    // Shifting right by 4 turns bit 0x10 << (n - 1) into 1 << (n - 1). For example, button 2,
    // 0x20, is stored as 0x2.
    pad.buttons = bits >> 4;
    headless::SetPads({pad});
    // The held buttons are taken in by this pass, so it has to run before the status step reads
    // them.
    ProcessMessage();
  }

  // The DrawBox arguments come back in call order. A step draws the HP frame, HP fill, SP frame
  // and SP fill first, then the over-head bar's fill and frame when the bar shows.
  static std::vector<Args> Boxes() {
    std::vector<Args> boxes;
    for (const PlayCall& call : LoggedCalls({"DrawBox"})) boxes.push_back(call.args);
    return boxes;
  }

  // Both the character sheet and effect.png are drawn through DrawRectGraph, so this list holds
  // the sprite and any special's effect.
  static std::vector<PlayCall> Sprites() { return LoggedCalls({"DrawRectGraph"}); }
};

// ---------------------------------------------------------------------------------------------
// Timers and hit-stun

TEST_F(StatusTest, TimersCountDownEveryStepAndStopFarBeyondAnyUse) {
  Player& record = Players.PlayerSlots[0];
  // A timer of 0 is still lowered, to -1, so the count does not stop at zero.
  record.cutInTimer = 50;
  record.overheadBarTimer = 0;
  UpdateApilStatus(record, 0);
  EXPECT_EQ(record.cutInTimer, 49);
  EXPECT_EQ(record.overheadBarTimer, -1);

  // One timer starts at the limit and one a step above it. After two steps both sit at the limit,
  // so the limit is a floor that is reached and then held.
  record.cutInTimer = -kCounterLimit;
  record.overheadBarTimer = -kCounterLimit + 1;
  UpdateApilStatus(record, 0);
  UpdateApilStatus(record, 0);
  EXPECT_EQ(record.cutInTimer, -kCounterLimit);
  EXPECT_EQ(record.overheadBarTimer, -kCounterLimit);
}

TEST_F(StatusTest, HitStunWearsOffByEachCharactersStep) {
  Player& record = Players.PlayerSlots[0];
  // Apil's step takes 1 from hit-stun and Yome's takes 2, so 3 goes to 2 and then to 0.
  record.hitStun = 3.0f;
  UpdateApilStatus(record, 0);
  EXPECT_FLOAT_EQ(record.hitStun, 2.0f);
  UpdateYomeStatus(record, 0);
  EXPECT_FLOAT_EQ(record.hitStun, 0.0f);
  UpdateYomeStatus(record, 0);
  EXPECT_FLOAT_EQ(record.hitStun, -2.0f);  // it may go below 0
}

TEST_F(StatusTest, ActionsPressedDuringHitStunAreKept) {
  const uint32_t attack = PAD_INPUT_2, jump = PAD_INPUT_3, evade = PAD_INPUT_4;
  struct Case {
    const char* name;
    int character;
    int index;
    uint32_t held;
    uint8_t attackLatch;
    float hitStun;
    int32_t buffered;
    float hitStunAfter;
  };
  // Attack buffers 2, jump 3 and evade 4. With several held, the later of attack, jump and evade
  // wins. Jump and evade also end the stun, leaving -1 after the step, while an attack leaves it
  // counting down. A set attackLatch blocks buffering the attack, and without hit-stun nothing is
  // buffered. Apil buffers only in slot 0, Yome in either slot.
  const Case cases[] = {
      {"apil attack", CharacterApil, 0, attack, 0, 3.0f, 2, 2.0f},
      {"apil attack latched", CharacterApil, 0, attack, 1, 3.0f, 0, 2.0f},
      {"apil jump", CharacterApil, 0, jump, 0, 3.0f, 3, -1.0f},
      {"apil evade", CharacterApil, 0, evade, 0, 3.0f, 4, -1.0f},
      {"apil attack and jump", CharacterApil, 0, attack | jump, 0, 3.0f, 3, -1.0f},
      {"apil all three", CharacterApil, 0, attack | jump | evade, 0, 3.0f, 4, -1.0f},
      {"apil not stunned", CharacterApil, 0, jump, 0, 0.0f, 0, -1.0f},
      {"apil as p2", CharacterApil, 1, jump, 0, 3.0f, 0, 2.0f},
      {"yome as p1", CharacterYome, 0, attack, 0, 3.0f, 2, 1.0f},
      {"yome as p2", CharacterYome, 1, jump, 0, 3.0f, 3, -2.0f},
      {"yome as p2 evade", CharacterYome, 1, evade, 0, 3.0f, 4, -2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player& record = Players.PlayerSlots[c.index];
    record.inputDevice = INPUT_PAD1;
    // Reset for each case so that a value left by an earlier case on the same slot cannot pass for
    // this case's result.
    record.bufferedAction = 0;
    record.attackLatch = c.attackLatch;
    record.hitStun = c.hitStun;
    HoldPadBits(c.held);
    Step(c.character, c.index);
    EXPECT_EQ(record.bufferedAction, c.buffered);
    EXPECT_FLOAT_EQ(record.hitStun, c.hitStunAfter);
  }
}

TEST_F(StatusTest, BindingsAreReadFromTheRecordsDeviceWithTheCurrentMasks) {
  Player& record = Players.PlayerSlots[0];
  HoldPadBits(PAD_INPUT_3);
  record.inputDevice = INPUT_KEY;  // the pad is not this player's
  record.hitStun = 3.0f;
  UpdateApilStatus(record, 0);
  EXPECT_EQ(record.bufferedAction, 0);

  record.inputDevice = INPUT_PAD1;
  SaveData.keyBindings.jump = PAD_INPUT_5;   // rebound: button 3 is no longer Jump
  SaveData.keyBindings.evade = PAD_INPUT_3;  // but Evade
  // The first step left hit-stun at 2, so this step is still stunned. Button 3 now matches the
  // evade mask and buffers 4, showing that the masks are read from SaveData.keyBindings at each
  // step.
  UpdateApilStatus(record, 0);
  EXPECT_EQ(record.bufferedAction, 4);
}

// ---------------------------------------------------------------------------------------------
// Gauges

TEST_F(StatusTest, GaugesAreDrawnInTheCornerWithP2sBelow) {
  // The gauges are drawn from the values the step started with. An HP bar of 180.9 gives a fill
  // ending at 180 and an SP bar of 70.7 one ending at 70, not the eased values. Each frame runs
  // from 8 to the maximum plus 3 (300 gives 303, SP's 150 gives 153), around a fill that starts at
  // 10.
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    headless::ClearCallLog();
    Player& record = Players.PlayerSlots[index];
    record.maxHp = 300.0f;
    record.hp = 200.0f;
    record.hpBar = 180.9f;
    record.sp = 80.0f;
    record.spBar = 70.7f;
    Step(index == 0 ? CharacterApil : CharacterYome, index);
    // Every vertical coordinate of slot 1 is 40 more than slot 0's.
    const long long o = index * 40;
    const std::vector<Args> boxes = Boxes();
    ASSERT_GE(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], (Args{8, 42 + o, 303, 28 + o, kWhite, 0}));
    EXPECT_EQ(boxes[1], (Args{10, 40 + o, 180, 30 + o, kHpRed, 1}));
    EXPECT_EQ(boxes[2], (Args{8, 27 + o, 153, 13 + o, kWhite, 0}));
    EXPECT_EQ(boxes[3], (Args{10, 25 + o, 70, 15 + o, kSpBlue, 1}));
    EXPECT_EQ(boxes.size(), 4u);  // no over-head bar without a reason to show it
  }
}

TEST_F(StatusTest, GaugesEaseTowardTheirValuesAndTheValuesStayInRange) {
  struct Case {
    const char* name;
    float hp, hpBar, sp, spBar;
    float hpAfter, hpBarAfter, spAfter, spBarAfter;
  };
  // The rows show the HP bar moving 1.6 and the SP bar 1.8 per step toward its value, while a gap
  // of 0.5 leaves the HP bar still. SP gains 0.08 per step. Below 10 it is raised to 10 first (3
  // gives 10.08), and above 150 it is cut to 150 with no gain. HP over the maximum is cut to it,
  // but the bar has already eased toward the uncut value, so bars can end above 150.
  const Case cases[] = {
      {"bars fall", 100.0f, 150.0f, 20.0f, 60.0f, 100.0f, 148.4f, 20.08f, 58.2f},
      // A rising SP bar moves twice: in the gauge step and after the regeneration.
      {"bars rise", 120.0f, 100.0f, 100.0f, 0.0f, 120.0f, 101.6f, 100.08f, 3.6f},
      {"bars settle", 100.0f, 100.5f, 40.0f, 40.0f, 100.0f, 100.5f, 40.08f, 41.8f},
      {"heal above max", 200.0f, 150.0f, 50.0f, 50.0f, 150.0f, 151.6f, 50.08f, 51.8f},
      {"sp below 10", 100.0f, 100.0f, 3.0f, 10.0f, 100.0f, 100.0f, 10.08f, 11.8f},
      {"sp above 150", 100.0f, 100.0f, 170.0f, 150.0f, 100.0f, 100.0f, 150.0f, 151.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player& record = Players.PlayerSlots[0];
    record.hp = c.hp;
    record.hpBar = c.hpBar;
    record.sp = c.sp;
    record.spBar = c.spBar;
    UpdateApilStatus(record, 0);
    EXPECT_NEAR(record.hp, c.hpAfter, 1e-4);
    EXPECT_NEAR(record.hpBar, c.hpBarAfter, 1e-4);
    EXPECT_NEAR(record.sp, c.spAfter, 1e-4);
    EXPECT_NEAR(record.spBar, c.spBarAfter, 1e-4);
  }
}

// 149.95 plus 0.08 is cut to 150 in this step. The fill is still blue because it was drawn from
// the value the step started with, and the full colour shows the step after.
TEST_F(StatusTest, SpFillsUpAndTheGaugeTurnsWhiteTheFrameAfter) {
  Player& record = Players.PlayerSlots[0];
  record.sp = 149.95f;
  record.spBar = 149.95f;
  UpdateApilStatus(record, 0);
  EXPECT_FLOAT_EQ(record.sp, 150.0f);
  EXPECT_EQ(Boxes()[3][4], kSpBlue);

  headless::ClearCallLog();
  UpdateApilStatus(record, 0);
  EXPECT_FLOAT_EQ(record.sp, 150.0f);
  EXPECT_EQ(Boxes()[3][4], kSpFull);
}

TEST_F(StatusTest, SpDoesNotFillWhileTheCharacterAttacksDashesOrDodges) {
  // Each pass resets the whole record and raises one flag through a member pointer. This shows
  // that each flag on its own stops the 0.08 gain.
  uint8_t Player::*const busy[] = {&Player::attack1, &Player::dashing, &Player::airDodging,
                                   &Player::attack2, &Player::attack3, &Player::specialLatch};
  for (uint8_t Player::*flag : busy) {
    Player& record = Players.PlayerSlots[0];
    record = Player{};
    record.maxHp = record.hp = record.hpBar = 150.0f;
    record.sp = record.spBar = 50.0f;
    record.knockDownTimer = -1.0f;
    record.*flag = 1;
    UpdateApilStatus(record, 0);
    EXPECT_FLOAT_EQ(record.sp, 50.0f);
  }
  // Comboing, jumping and the super's latch do not stop it.
  Player& record = Players.PlayerSlots[0];
  record = Player{};
  record.maxHp = record.hp = record.hpBar = 150.0f;
  record.sp = record.spBar = 50.0f;
  record.knockDownTimer = -1.0f;
  // Four flags are raised together, and none of them stops regeneration, so SP still gains 0.08.
  record.comboStep = record.jumpLatch = record.superLatch = record.evadeLatch = 1;
  UpdateApilStatus(record, 0);
  EXPECT_FLOAT_EQ(record.sp, 50.08f);
}

// Pausing stops neither the easing nor SP regeneration. P1's HP bar rises 1.6 from 140, and P2's
// SP bar moves 1.8 twice from 40. With two players, both over-head bars are drawn without any bar
// timer being set here.
TEST_F(StatusTest, WhilePausedGaugesEaseSpFillsAndBothOverheadBarsShow) {
  Menu.PlayerCount = 2;
  Gameplay.Paused = 1;
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  p1.hpBar = 140.0f;
  p2.spBar = 40.0f;
  UpdateApilStatus(p1, 0);
  UpdateYomeStatus(p2, 1);
  EXPECT_FLOAT_EQ(p1.hpBar, 141.6f);
  EXPECT_FLOAT_EQ(p1.sp, 50.08f);
  EXPECT_FLOAT_EQ(p2.spBar, 43.6f);
  int overhead = 0;
  for (const Args& box : Boxes()) overhead += box[4] == kOverheadRed ? 1 : 0;
  EXPECT_EQ(overhead, 2);
}

// ---------------------------------------------------------------------------------------------
// Knock-down and death

TEST_F(StatusTest, AKnockDownOf100ShowsRow9ForNineFramesAndEndsInTheTenth) {
  Player& record = Players.PlayerSlots[0];
  record.knockDownTimer = 100.0f;
  for (int frame = 1; frame <= 10; ++frame) {
    SCOPED_TRACE(frame);
    // These are raised again each frame so that every step has to clear them.
    record.attack1 = record.comboStep = record.attack2 = record.attack3 = 1;
    record.attackBox = Box{300.0f, 340.0f, 10.0f, 90.0f};
    record.hitStun = 2.0f;
    record.animRow = 4;
    record.animTime = 2.5f;
    record.animColumn = 2;
    UpdateApilStatus(record, 0);
    EXPECT_FLOAT_EQ(record.knockDownTimer, 100.0f - 10.5f * frame);
    EXPECT_EQ(record.attack1 | record.comboStep | record.attack2 | record.attack3, 0);
    EXPECT_FLOAT_EQ(record.attackBox.left, -10000.0f);
    EXPECT_FLOAT_EQ(record.attackBox.right, -10000.0f);
    EXPECT_FLOAT_EQ(record.attackBox.top, 0.0f);
    EXPECT_FLOAT_EQ(record.attackBox.bottom, 0.0f);
    EXPECT_FLOAT_EQ(record.hitStun, 0.0f);
    const bool down = frame < 10;
    EXPECT_EQ(record.animRow, down ? 9 : 4);
    EXPECT_FLOAT_EQ(record.animTime, down ? 0.0f : 2.5f);
    EXPECT_EQ(record.animColumn, down ? 0 : 2);
  }

  // Over: the attack flags are left alone.
  record.attack1 = 1;
  UpdateApilStatus(record, 0);
  EXPECT_EQ(record.attack1, 1);
  // The timer stays at -5, so a finished knock-down is not lowered further.
  EXPECT_FLOAT_EQ(record.knockDownTimer, 100.0f - 105.0f);
}

TEST_F(StatusTest, AKnockDownIsHeldTo1000AndAnEvadeEndsIt) {
  Player& record = Players.PlayerSlots[0];
  record.knockDownTimer = 5000.0f;
  UpdateApilStatus(record, 0);
  // 5000 less 10.5 is then capped, giving exactly 1000, and the knock-down row is shown.
  EXPECT_FLOAT_EQ(record.knockDownTimer, 1000.0f);
  EXPECT_EQ(record.animRow, 9);

  record.knockDownTimer = -1.0f;  // what an evade sets
  record.attack1 = 1;
  record.animRow = 7;
  UpdateApilStatus(record, 0);
  // -1 is not a running knock-down. It is not lowered, and it neither clears flags nor changes the
  // row.
  EXPECT_FLOAT_EQ(record.knockDownTimer, -1.0f);
  EXPECT_EQ(record.attack1, 1);
  EXPECT_EQ(record.animRow, 7);
}

TEST_F(StatusTest, ApilsDeathPlaysItsVoiceAndOneBurstAndEndsTheRunForP1) {
  Player& record = Players.PlayerSlots[0];
  record.hp = 10.0f;  // exactly 10 is dead
  record.knockDownTimer = 100.0f;
  record.bodyBox = Box{306.5f, 334.5f, 249.7f, 320.7f};
  CameraX = 1234.0f;
  std::vector<std::pair<int, int>> draws;
  // There are three draws per particle, in the order the burst asks for them. GetRand(300) gives
  // vy as minus the draw, GetRand(400) gives vx as the draw less 200, and GetRand(10) gives
  // gravity as the draw plus 1. Twenty particles use all 60 draws.
  for (int i = 0; i < 20; ++i) {
    draws.push_back({300, i});
    draws.push_back({400, 10 * i});
    draws.push_back({10, i % 11});
  }
  headless::ScriptRand(draws);
  UpdateApilStatus(record, 0);

  // Death sets row 9999, time 1 and column 1 in place of the row 9 that a knock-down timer of 100
  // would give.
  EXPECT_EQ(Progression.PlayerDown, 1);
  EXPECT_EQ(record.animRow, 9999);
  EXPECT_FLOAT_EQ(record.animTime, 1.0f);
  EXPECT_EQ(record.animColumn, 1);
  // No scripted draw is left and no call used another maximum, so the burst made exactly the 60
  // calls in this order.
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  EXPECT_TRUE(headless::RandMismatches().empty());
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const Particle& p = Effects.Particles[i];
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.x, 27600);
    EXPECT_EQ(p.y, 21900);
    EXPECT_EQ(p.vy, -i);
    EXPECT_EQ(p.vx, 10 * i - 200);
    EXPECT_EQ(p.gravity, i % 11 + 1);
    EXPECT_EQ(p.alpha, 250);
    EXPECT_EQ(p.cellX, 390);
    EXPECT_EQ(p.cellY, 260);
    EXPECT_FLOAT_EQ(p.spawnCameraX, 1234.0f);
  }
  // Slot 20 stays free, so the burst takes the first 20 free slots and no more.
  EXPECT_EQ(Effects.Particles[20].active, 0);
  const std::vector<PlayCall> voices = LoggedCalls({"PlaySoundMem"});
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].what, "damage_03.wav");
  EXPECT_EQ(voices[0].args[1], PLAYTYPE_BACK);
  EXPECT_EQ(voices[0].args[2], TRUE);

  // Staying dead: no second voice, no second burst, no knock-down row.
  headless::ClearCallLog();
  // Thirty more steps of a dead record repeat none of the death's effects, and hp, already at 10,
  // stays there.
  for (int frame = 0; frame < 30; ++frame) UpdateApilStatus(record, 0);
  EXPECT_TRUE(LoggedCalls({"PlaySoundMem"}).empty());
  EXPECT_EQ(Effects.Particles[20].active, 0);
  EXPECT_EQ(record.animRow, 9999);
  EXPECT_FLOAT_EQ(record.hp, 10.0f);
}

TEST_F(StatusTest, YomeDiesSilentlyAndADeadP2LeavesTheRunGoing) {
  Player& p2 = Players.PlayerSlots[1];
  p2.hp = 4.0f;
  UpdateYomeStatus(p2, 1);
  // Yome's death raises HP below 10 to 10 and plays no voice, yet still spawns the 20-particle
  // burst.
  EXPECT_FLOAT_EQ(p2.hp, 10.0f);
  EXPECT_EQ(p2.animRow, 9999);
  // A death in slot 1 leaves PlayerDown at 0. The same step in slot 0, below, raises it.
  EXPECT_EQ(Progression.PlayerDown, 0);
  EXPECT_TRUE(LoggedCalls({"PlaySoundMem"}).empty());
  int burst = 0;
  for (const Particle& p : Effects.Particles) burst += p.active != 0 ? 1 : 0;
  EXPECT_EQ(burst, 20);

  Player& p1 = Players.PlayerSlots[0];
  p1.hp = 0.0f;
  UpdateYomeStatus(p1, 0);
  EXPECT_EQ(Progression.PlayerDown, 1);
}

TEST_F(StatusTest, ABurstIntoAFullPoolKeepsWhatFits) {
  // Every slot is busy except 7 and 299. Draws are scripted for two particles only, and none is
  // left over or mismatched, so no draws were made for particles that found no slot.
  for (Particle& p : Effects.Particles) p.active = 1;
  Effects.Particles[7].active = 0;
  Effects.Particles[299].active = 0;
  Player& record = Players.PlayerSlots[0];
  record.hp = 10.0f;
  headless::ScriptRand({{300, 1}, {400, 2}, {10, 3}, {300, 4}, {400, 5}, {10, 6}});
  UpdateApilStatus(record, 0);
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  EXPECT_TRUE(headless::RandMismatches().empty());
  EXPECT_EQ(Effects.Particles[7].vy, -1);
  // Slot 299 got the second particle's draws, vy -4 from its scripted 4.
  EXPECT_EQ(Effects.Particles[299].vy, -4);
  EXPECT_EQ(record.animRow, 9999);
}

// ---------------------------------------------------------------------------------------------
// Sprite and over-head bar

TEST_F(StatusTest, TheSpriteIsTheSheetCellOfRowAndColumnShiftedByThePose) {
  struct Case {
    const char* name;
    int character;
    int32_t row;
    int32_t column;
    float animTime;
    int32_t facing;
    long long expectedX;
  };
  // x 400.7 and CameraX 350.9 give (int)x - (int)CameraX = 50.
  const Case cases[] = {
      {"apil standing", CharacterApil, 0, 3, 0.5f, 0, 320},
      {"apil row 6 right", CharacterApil, 6, 2, 2.0f, 0, 330},
      {"apil row 6 left", CharacterApil, 6, 2, 2.0f, 1, 310},
      {"apil column wraps", CharacterApil, 1, 14, 0.0f, 0, 320},
      {"yome standing", CharacterYome, 0, 1, 0.0f, 0, 270},
      {"yome row 5", CharacterYome, 5, 1, 0.0f, 0, 310},
      {"yome row 6 left", CharacterYome, 6, 1, 0.0f, 1, 220},
      {"yome row 7 early", CharacterYome, 7, 2, 2.9f, 0, 270},
      {"yome row 7 late", CharacterYome, 7, 3, 3.0f, 1, 230},
  };
  // Compared with each character's standing place (320 for Apil and 270 for Yome, at screen x 50),
  // Apil's row 6 adds 10 at facing 0 and takes 10 at facing 1. Yome's row 5 adds 40 and row 6 at
  // facing 1 takes 50. Row 7 keeps the standing place before animTime 3, and from 3 at facing 1 it
  // takes 40.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::ClearCallLog();
    CameraX = 350.9f;
    Player& record = Players.PlayerSlots[0];
    record.x = 400.7f;
    record.y = 224.8f;
    record.animRow = c.row;
    record.animColumn = c.column;
    record.animTime = c.animTime;
    record.facing = c.facing;
    Step(c.character, 0);
    const std::vector<PlayCall> sprites = Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    const long long w = c.character == CharacterYome ? 200 : 100;
    EXPECT_EQ(sprites[0].what, c.character == CharacterYome ? "yome.png" : "apil.png");
    EXPECT_EQ(sprites[0].args[0], c.expectedX);
    EXPECT_EQ(sprites[0].args[1], 224);
    // The column wraps every 12 cells, so column 14 reads cell 2, source x 200 on Apil's 100-pixel
    // sheet.
    EXPECT_EQ(sprites[0].args[2], (c.column % 12) * w);
    EXPECT_EQ(sprites[0].args[3], c.row * w);
    EXPECT_EQ(sprites[0].args[4], w);
    EXPECT_EQ(sprites[0].args[5], w);
    EXPECT_EQ(sprites[0].args[7], TRUE);
    EXPECT_EQ(sprites[0].args[8], c.facing);
  }
}

TEST_F(StatusTest, AnOddBlinkTimerHidesTheSprite) {
  Player& record = Players.PlayerSlots[0];
  // Timers of 100 and 0 show the sprite, while 99 and 1 hide it.
  const int32_t timers[] = {100, 99, 1, 0};
  for (int32_t timer : timers) {
    SCOPED_TRACE(timer);
    headless::ClearCallLog();
    record.blinkTimer = timer;
    UpdateApilStatus(record, 0);
    EXPECT_EQ(Sprites().size(), timer % 2 == 0 ? 1u : 0u);
    EXPECT_EQ(record.blinkTimer, timer);  // only the motion step lowers it
  }
}

TEST_F(StatusTest, ApilsSpecialsDrawTheirEffectsAfterTheSprite) {
  // The ground special's slash is effect.png's cell (0, 130), the air special's (130, 130).
  constexpr long long kGround = 0;
  constexpr long long kAir = 130;
  constexpr long long kNone = -1;
  struct Case {
    uint8_t attack2;
    uint8_t attack3;
    float animTime;
    int32_t blink;
    long long effectCellX;  // the one effect drawn after the sprite; kNone: none
  };
  // The ground slash shows at animTime 3.3 and 3.6 but not at 3.2 or 3.8, and the air one at 4.4
  // but not at 4.8. Neither appears without its attack flag, or when an odd blink timer hides the
  // sprite.
  const Case cases[] = {
      {1, 0, 3.3f, 0, kGround}, {1, 0, 3.6f, 0, kGround}, {1, 0, 3.8f, 0, kNone}, {1, 0, 3.2f, 0, kNone},
      {0, 1, 4.4f, 0, kAir},    {0, 1, 4.8f, 0, kNone},   {0, 0, 3.6f, 0, kNone}, {1, 0, 3.6f, 1, kNone},
  };
  Player& record = Players.PlayerSlots[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animTime);
    record.attack1 = 0;
    record.attack2 = c.attack2;
    record.attack3 = c.attack3;
    record.animTime = c.animTime;
    record.animRow = 6;
    record.blinkTimer = c.blink;
    record.knockDownTimer = -1.0f;
    headless::ClearCallLog();
    UpdateApilStatus(record, 0);
    const std::vector<PlayCall> drawn = Sprites();
    // An odd blink timer removes the sprite from the count, and in that case the effect is absent
    // as well.
    const size_t sprite = c.blink % 2 == 0 ? 1 : 0;
    ASSERT_EQ(drawn.size(), sprite + (c.effectCellX != kNone ? 1 : 0));
    if (sprite == 1) {
      EXPECT_EQ(drawn[0].what, "apil.png");
    }
    if (c.effectCellX != kNone) {
      const PlayCall& effect = drawn.back();
      EXPECT_EQ(effect.what, "effect.png");
      EXPECT_EQ(effect.args[2], c.effectCellX);
      EXPECT_EQ(effect.args[3], 130);
    }
  }
}

TEST_F(StatusTest, TheOverheadBarShowsHpInTenths) {
  struct Case {
    float hp;
    long long length;
  };
  // The fill is 6.4 px for each whole tenth of the 150 maximum, truncated. For example, 134.9 is 8
  // tenths, and 8 times 6.4 is 51.2, drawn as 51. 14.9 holds no whole tenth and draws an empty
  // fill.
  const Case cases[] = {
      {150.0f, 64}, {149.0f, 57}, {135.0f, 57}, {134.9f, 51}, {120.0f, 51},
      {105.0f, 44}, {90.0f, 38},  {75.0f, 32},  {60.0f, 25},  {45.0f, 19},
      {30.0f, 12},  {15.0f, 6},   {14.9f, 0},
  };
  Player& record = Players.PlayerSlots[0];
  record.bodyBox = Box{306.9f, 334.9f, 249.9f, 320.9f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    headless::ClearCallLog();
    record.hp = record.hpBar = c.hp;
    record.overheadBarTimer = 100;
    UpdateApilStatus(record, 0);
    const std::vector<Args> boxes = Boxes();
    // There are six boxes: the four gauge boxes, then the over-head fill and, after it, its white
    // frame.
    ASSERT_EQ(boxes.size(), 6u);
    // The fill's start and the frame stay fixed for every HP, and only the fill's right edge
    // moves.
    EXPECT_EQ(boxes[4], (Args{292, 209, 292 + c.length, 214, kOverheadRed, 1}));
    EXPECT_EQ(boxes[5], (Args{290, 207, 358, 216, kWhite, 0}));
  }
}

TEST_F(StatusTest, TheOverheadBarShowsForAWhileOnlyOnALiveCharacter) {
  struct Case {
    int32_t timer;
    uint8_t paused;
    float hp;
    bool shown;
  };
  // A timer of 2 still shows the bar and 1 does not. Pausing shows it with the timer at 0. A dead
  // record at HP 10 never shows it, paused or not, while 10.5 still counts as alive.
  const Case cases[] = {
      {100, 0, 150.0f, true}, {2, 0, 150.0f, true},   {1, 0, 150.0f, false}, {0, 1, 150.0f, true},
      {100, 0, 10.5f, true},  {100, 0, 10.0f, false}, {0, 1, 10.0f, false},
  };
  Player& record = Players.PlayerSlots[1];
  for (const Case& c : cases) {
    // The trace packs timer and pause flag into one number, so 100 unpaused gives 1000.
    SCOPED_TRACE(c.timer * 10 + c.paused);
    headless::ClearCallLog();
    Gameplay.Paused = c.paused;
    record.hp = c.hp;
    // The row is reset for each case because a dead step sets it to 9999.
    record.animRow = 0;
    record.overheadBarTimer = c.timer;
    UpdateYomeStatus(record, 1);
    int overhead = 0;
    for (const Args& box : Boxes()) overhead += box[4] == kOverheadRed ? 1 : 0;
    EXPECT_EQ(overhead, c.shown ? 1 : 0);
  }
}

TEST_F(StatusTest, EveryPresentPlayersStatusStepRunsInEveryFrameOfPlay) {
  Menu.PlayerCount = 2;
  Menu.P1Character = CharacterYome;
  Gameplay.Paused = 1;  // the move sets hold still, the status steps do not
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  p1.hitStun = 5.0f;
  p2.hitStun = 5.0f;
  headless::ClearCallLog();
  RunGameplay();
  // Yome in slot 0 takes 2 off hit-stun and Apil in slot 1 takes 1, so each slot ran its own
  // character's step once in this pass.
  EXPECT_FLOAT_EQ(p1.hitStun, 3.0f);  // Yome
  EXPECT_FLOAT_EQ(p2.hitStun, 4.0f);  // Apil
  const std::vector<Args> boxes = Boxes();
  int frames = 0;
  for (const Args& box : boxes) {
    if (box == Args{8, 42, 153, 28, kWhite, 0} || box == Args{8, 82, 153, 68, kWhite, 0}) ++frames;
  }
  EXPECT_EQ(frames, 2);  // P1's HP frame and P2's, 40 px lower
  // Yome's sprite is drawn before Apil's, so slot 0's step runs before slot 1's.
  EXPECT_TRUE(
      AppearInOrder(DrawCalls(), {{"DrawRectGraph", "yome.png"}, {"DrawRectGraph", "apil.png"}}));
}

}  // namespace
