// The option screen and the key-binding labels, driven by held keys and pad buttons through the
// headless backend.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "common/numbers.h"
#include "front/options.h"
#include "front/scenes.h"
#include "front_end_fixture.h"

namespace {

using platform::KEY_A;
using platform::KEY_DOWN;
using platform::KEY_LEFT;
using platform::KEY_RIGHT;
using platform::KEY_SPACE;
using platform::KEY_UP;
using platform::KEY_X;
using platform::KEY_Z;

// The bindings in the order of the record and of KeyLabels.
enum BindingIndex { kAttack, kJump, kEvade, kSpecial, kUp, kDown, kLeft, kRight, kStart, kSelect };

// Looks up the member of KeyBindingSet for `index` through a table of member pointers. It returns
// a reference into the global SaveData, so the tests read and write the live binding. `index` must
// be 0 to 9, in BindingIndex order.
int32_t& Binding(int index) {
  static constexpr int32_t KeyBindingSet::*kMembers[10] = {
      &KeyBindingSet::attack, &KeyBindingSet::jump,  &KeyBindingSet::evade, &KeyBindingSet::special,
      &KeyBindingSet::up,     &KeyBindingSet::down,  &KeyBindingSet::left,  &KeyBindingSet::right,
      &KeyBindingSet::start,  &KeyBindingSet::select,
  };
  return SaveData.keyBindings.*kMembers[index];
}

// The ten default labels, in record order. The arrows are code page 932 characters.
const char* const kDefaultLabels[10] = {
    "PAD_2 or Key_X",           "PAD_3 or Key_C",           "PAD_4 or Key_A",
    "PAD_1 or Key_Z",           "PAD_UP or Key_\x81\xaa",   "PAD_DOWN or Key_\x81\xab",
    "PAD_LEFT or Key_\x81\xa9", "PAD_RIGHT or Key_\x81\xa8", "PAD_9 or Key_ESC",
    "PAD_10 or Key_SPACE",
};

// Each call of Frame runs RunOptionScreen once, so frame counts in the tests are counts of these
// calls.
class OptionTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // KeyLabels are rebuilt from the bindings left by the base setup, so the label tests compare
    // against those bindings.
    RefreshKeyLabels();
  }

  void Frame() { RunOptionScreen(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // The screen entered afresh and faded in with nothing held: the next press acts at once.
  void FadeIn() {
    Hold({});
    // 41 frames are 40 fading frames and one that shows the rows, as
    // FadeHidesTheRowsAndIgnoresInputForFortyFrames traces.
    Frames(41);
    ASSERT_EQ(Options.OptionBgAlpha, 50);
    ASSERT_EQ(Options.OptionRepeat, 101);
    // Clearing the log means Calls, Texts and SelectSounds afterwards see only what the test
    // itself drives.
    headless::ClearCallLog();
  }

  // A frame with the keys down, then a frame with nothing held. CursorWrapsAtBothEnds relies on
  // each Tap moving the cursor exactly one row.
  void Tap(std::initializer_list<platform::Key> keys) {
    Hold(keys);
    Frame();
    Hold({});
    Frame();
  }

  // The screen as a capture begins to listen on `row`.
  void ListeningOn(int row) {
    // Sets the state directly instead of fading in. 45 is the resting alpha. A count of 20 sits at
    // the repeat gate, so the next frame with anything held is captured.
    Options.OptionBgAlpha = 45;
    Options.OptionCursor = row;
    Options.CapturingKey = true;
    Options.OptionRepeat = 20;
  }

  // Returns a copy as std::string, so EXPECT_EQ compares text and not pointers.
  static std::string Label(int index) { return Options.KeyLabels[index]; }
};

// ---------------------------------------------------------------------------------------------
// Labels

struct LabelCase {
  int32_t value;
  const char* label;
};
// Printing the value in hex makes a failing parameter show its bit.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << "0x" << std::hex << c.value; }

class KeyLabelTest : public OptionTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(KeyLabelTest, EachBindingIsNamedByItsValue) {
  // The same value in every binding: each label is built on its own.
  for (int i = 0; i < 10; ++i) Binding(i) = GetParam().value;
  // Each label is built from its own binding alone, so ten equal values must give ten equal
  // labels.
  RefreshKeyLabels();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Label(i), GetParam().label) << i;
}

// The single bits 0x10 to 0x2000 name PAD_1 to PAD_10, and 0x8, 0x1, 0x2 and 0x4 name the four
// directions. Any other value gets a single space.
INSTANTIATE_TEST_SUITE_P(
    Values, KeyLabelTest,
    ::testing::Values(LabelCase{0x10, "PAD_1 or Key_Z"}, LabelCase{0x20, "PAD_2 or Key_X"},
                      LabelCase{0x40, "PAD_3 or Key_C"}, LabelCase{0x80, "PAD_4 or Key_A"},
                      LabelCase{0x100, "PAD_5 or Key_S"}, LabelCase{0x200, "PAD_6 or Key_D"},
                      LabelCase{0x400, "PAD_7 or Key_Q"}, LabelCase{0x800, "PAD_8 or Key_W"},
                      LabelCase{0x1000, "PAD_9 or Key_ESC"},
                      LabelCase{0x2000, "PAD_10 or Key_SPACE"},
                      LabelCase{0x8, "PAD_UP or Key_\x81\xaa"},
                      LabelCase{0x1, "PAD_DOWN or Key_\x81\xab"},
                      LabelCase{0x2, "PAD_LEFT or Key_\x81\xa9"},
                      LabelCase{0x4, "PAD_RIGHT or Key_\x81\xa8"},
                      // Unbound, several bits, buttons above 10, the top bit.
                      LabelCase{0, " "}, LabelCase{0x3, " "}, LabelCase{0x30, " "},
                      LabelCase{0x4000, " "}, LabelCase{0x8000000, " "},
                      LabelCase{static_cast<int32_t>(0x80000000u), " "}, LabelCase{-1, " "}));

TEST_F(OptionTest, DefaultLabelsFollowTheRecordOrder) {
  // kDefaultLabels follows BindingIndex. For example, kAttack (0) holds 0x20, which shows as
  // "PAD_2 or Key_X".
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Label(i), kDefaultLabels[i]) << i;
}

// ---------------------------------------------------------------------------------------------
// Fade, rows and cursor

TEST_F(OptionTest, FadeHidesTheRowsAndIgnoresInputForFortyFrames) {
  // DOWN is held from the first frame, so the checks below show that input is ignored during the
  // fade.
  Hold({KEY_DOWN});
  for (int frame = 1; frame <= 40; ++frame) {
    Frame();
    // The alpha drops 5 per frame, from 250 after frame 1 to 55 after frame 40.
    ASSERT_EQ(Options.OptionBgAlpha, 255 - 5 * frame);
  }
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Options.OptionCursor, 0);
  EXPECT_EQ(Options.OptionRepeat, 0);
  EXPECT_EQ(SelectSounds(), 0);
  // The title picture under the fading alpha, blending reset after it.
  auto pictures = Calls("DrawGraph");
  ASSERT_EQ(pictures.size(), 40u);
  // There is one DrawGraph per frame. The first one is drawn with blend parameter 250, the alpha
  // already lowered on that frame.
  EXPECT_EQ(pictures[0].args, (std::vector<long long>{0, 0, PictureHandle(PicTitle), TRUE}));
  EXPECT_EQ(pictures[0].blendMode, BLENDMODE_ALPHA);
  EXPECT_EQ(pictures[0].blendParam, 250);
  EXPECT_EQ(Calls("SetDrawBlendMode").back().args, (std::vector<long long>{BLENDMODE_NOBLEND, 0}));

  // The 41st frame shows the rows; the held key still waits for the repeat gate.
  headless::ClearCallLog();
  // Frame 41 steps the alpha from 55 to 50 and draws the rows.
  Frame();
  EXPECT_EQ(Options.OptionBgAlpha, 50);
  EXPECT_FALSE(Texts().empty());
  EXPECT_EQ(Options.OptionCursor, 0);
  // With DOWN still held, 20 more frames move the cursor one row, which is the repeat gate.
  Frames(20);
  EXPECT_EQ(Options.OptionCursor, 1);
  // The alpha rests at 45.
  Frames(10);
  EXPECT_EQ(Options.OptionBgAlpha, 45);
}

TEST_F(OptionTest, RowsShowTheirCaptionsAndLabels) {
  FadeIn();
  Frame();
  const long long grey = Color(100, 100, 100);
  struct Row {
    int y;
    std::string caption;
    int binding;  // -1: none
  };
  // The on-screen order differs from record order. Cursor 1 is special, 2 is evade, 3 is jump, 4
  // is up and 5 is right. Rows within a group are 30 apart, and groups are 50 apart.
  const std::vector<Row> rows = {
      {40, "\x8d\x55\x8c\x82\x81\x69\x8c\x88\x92\xe8\x81\x6a :", kAttack},
      {70, "\x93\xc1\x8e\xea\x81\x40\x8d\x55\x8c\x82 :", kSpecial},
      {100, "\x89\xf1\x94\xf0\x81\x69\x83\x74\x83\x42\x83\x6a\x83\x62\x83\x56\x83\x85\x81\x6a :",
       kEvade},
      {130, "\x83\x57\x83\x83\x83\x93\x83\x76\x81\x69\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b\x81\x6a :",
       kJump},
      {180, "\x81\xaa :", kUp},
      {210, "\x81\xa8 :", kRight},
      {240, "\x81\xa9 :", kLeft},
      {270, "\x81\xab :", kDown},
      {320, "Start :", kStart},
      {350, "Select :", kSelect},
      {400, "Back", -1},
  };
  auto texts = Texts();
  // Every row in grey, then the cursor row (the first) again in white.
  ASSERT_EQ(texts.size(), 21u + 2u);
  size_t at = 0;
  for (const Row& row : rows) {
    EXPECT_EQ(texts[at].text, row.caption);
    EXPECT_EQ(texts[at].args, (std::vector<long long>{50, row.y, grey}));
    ++at;
    if (row.binding >= 0) {
      EXPECT_EQ(texts[at].text, kDefaultLabels[row.binding]);
      EXPECT_EQ(texts[at].args, (std::vector<long long>{350, row.y, grey}));
      ++at;
    }
  }
  // The cursor row is drawn last, at the same place, in white over its grey copy.
  EXPECT_EQ(texts[at].text, rows[0].caption);
  EXPECT_EQ(texts[at].args, (std::vector<long long>{50, 40, Color(250, 250, 250)}));
  EXPECT_EQ(texts[at + 1].args, (std::vector<long long>{350, 40, Color(250, 250, 250)}));
  // The screen sets no font of its own.
  EXPECT_TRUE(Calls("SetFontSize").empty());
  EXPECT_TRUE(Calls("SetFontThickness").empty());
}

// The cursor covers rows 0 to 10. DOWN from 10 wraps to 0 and UP from 0 wraps to 10. LEFT acts as
// UP and RIGHT as DOWN.
TEST_F(OptionTest, CursorWrapsAtBothEnds) {
  FadeIn();
  std::vector<int> seen;
  for (int i = 0; i < 11; ++i) {
    Tap({KEY_DOWN});
    seen.push_back(Options.OptionCursor);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
  Tap({KEY_UP});
  EXPECT_EQ(Options.OptionCursor, 10);
  Tap({KEY_LEFT});
  EXPECT_EQ(Options.OptionCursor, 9);
  Tap({KEY_RIGHT});
  Tap({KEY_RIGHT});
  EXPECT_EQ(Options.OptionCursor, 0);
  // There is one sound per move: 11 + 1 + 1 + 2 = 15.
  EXPECT_EQ(SelectSounds(), 15);
}

TEST_F(OptionTest, HeldKeysRepeatEveryTwentyFramesAndTwoDirectionsBothAct) {
  FadeIn();
  // Both held directions act in the same frame. The first frame moves 0 → 2, then each 20-frame
  // repeat moves two more rows: index 20 gives 4 and index 40 gives 6. That makes two sounds per
  // acting frame, six in all.
  Hold({KEY_DOWN, KEY_RIGHT});
  std::vector<int> cursors;
  for (int i = 0; i < 41; ++i) {
    Frame();
    cursors.push_back(Options.OptionCursor);
  }
  EXPECT_EQ(cursors[0], 2);
  EXPECT_EQ(cursors[19], 2);
  EXPECT_EQ(cursors[20], 4);
  EXPECT_EQ(cursors[39], 4);
  EXPECT_EQ(cursors[40], 6);
  EXPECT_EQ(SelectSounds(), 6);
}

TEST_F(OptionTest, NoNavigationWhileAWipeRuns) {
  FadeIn();
  for (int state = 0; state < 3; ++state) {
    // The wipe is reset each pass, so only one phase flag is set at a time. Both moving and
    // confirming are blocked in each phase.
    Scenes.ScreenWipe = ScreenWipeState{};
    if (state == 0) Scenes.ScreenWipe.closing = 1;
    if (state == 1) Scenes.ScreenWipe.covered = 1;
    if (state == 2) Scenes.ScreenWipe.opening = 1;
    Tap({KEY_DOWN});
    Tap({KEY_X});
    EXPECT_EQ(Options.OptionCursor, 0) << state;
    EXPECT_FALSE(Options.CapturingKey) << state;
  }
  EXPECT_EQ(SelectSounds(), 0);
}

// ---------------------------------------------------------------------------------------------
// Capture

TEST_F(OptionTest, ConfirmStartsACaptureThatListensTwentyFramesLater) {
  FadeIn();
  for (int i = 0; i < 3; ++i) Tap({KEY_DOWN});
  // Jump holds 0x40 by default. Z is 0x10, which special holds.
  ASSERT_EQ(Options.OptionCursor, 3);  // the jump row
  Tap({KEY_X});
  ASSERT_TRUE(Options.CapturingKey);
  // While capturing, arrows do not move the cursor; nothing is captured before the gate.
  Hold({KEY_Z});
  // The capture starts on the tap's press frame. The release frame plus these 18 keep the count
  // below the gate, and the 20th frame after the press captures.
  Frames(18);
  EXPECT_EQ(Binding(kJump), 0x40);
  EXPECT_TRUE(Options.CapturingKey);
  EXPECT_EQ(Options.OptionCursor, 3);
  Frame();
  EXPECT_EQ(Binding(kJump), 0x10);
  EXPECT_FALSE(Options.CapturingKey);
  // The bit moved: special had it and is now unbound.
  EXPECT_EQ(Binding(kSpecial), 0);
  EXPECT_EQ(Label(kJump), "PAD_1 or Key_Z");
  EXPECT_EQ(Label(kSpecial), " ");
  EXPECT_EQ(Options.OptionCursor, 3);
}

TEST_F(OptionTest, AConfirmButtonStillHeldAfterTheGateIsCaptured) {
  FadeIn();
  Tap({KEY_DOWN});  // the special row
  Hold({KEY_X});
  Frame();
  ASSERT_TRUE(Options.CapturingKey);
  // X stays held after the confirm press. Nothing is captured until the gate, and then X's 0x20 is
  // taken from attack.
  Frames(19);
  EXPECT_EQ(Binding(kSpecial), 0x10);
  Frame();
  EXPECT_EQ(Binding(kSpecial), 0x20);
  EXPECT_EQ(Binding(kAttack), 0);
  EXPECT_EQ(Label(kAttack), " ");
  EXPECT_EQ(Label(kSpecial), "PAD_2 or Key_X");
}

struct CaptureCase {
  const char* name;
  std::vector<platform::Key> keys;
  // Pad button n is set as bit n-1 of the pad mask.
  int padButton;  // 0: none
  int32_t captured;
  int unbound;  // the binding that lost the bit, -1: none
  int sounds;   // one per bit found
};
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class CaptureTest : public OptionTest, public ::testing::WithParamInterface<CaptureCase> {};

// Holding several inputs stores one bit, with one sound per bit found. From the cases, the scan
// runs up (0x8), down, left, right, then buttons in rising bit order, and the last match is kept.
// For example, DOWN with UP gives 0x1, and Z with SPACE gives 0x2000.
TEST_P(CaptureTest, TheLastBitFoundWins) {
  const CaptureCase& c = GetParam();
  ListeningOn(2);  // the evade row, bound to 0x80
  headless::ReleaseAllKeys();
  for (platform::Key key : c.keys) headless::SetKeyDown(key, true);
  if (c.padButton != 0) {
    platform::PadDevice pad;
    // Pad button n becomes binding bit n+3: button 2 gives 0x20, 11 gives 0x4000 and 24 gives
    // 0x8000000.
    pad.buttons = 1u << (c.padButton - 1);
    headless::SetPads({pad});
  }
  ProcessMessage();
  Frame();
  EXPECT_EQ(Binding(kEvade), c.captured);
  EXPECT_FALSE(Options.CapturingKey);
  // After a capture the repeat count restarts at 1.
  EXPECT_EQ(Options.OptionRepeat, 1);
  EXPECT_EQ(SelectSounds(), c.sounds);
  std::vector<int32_t> defaults = {0x20, 0x40, 0x80, 0x10, 0x8, 0x1, 0x2, 0x4, 0x1000, 0x2000};
  for (int i = 0; i < 10; ++i) {
    if (i == kEvade) continue;
    // Only a binding that held the captured bit is cleared. Bits no binding holds, such as 0x4000,
    // leave every other binding unchanged.
    EXPECT_EQ(Binding(i), i == c.unbound ? 0 : defaults[i]) << i;
  }
  EXPECT_EQ(Options.OptionCursor, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CaptureTest,
    ::testing::Values(
        CaptureCase{"Z", {KEY_Z}, 0, 0x10, kSpecial, 1},
        CaptureCase{"UpAndZ", {KEY_UP, KEY_Z}, 0, 0x10, kSpecial, 2},
        CaptureCase{"UpAndRight", {KEY_UP, KEY_RIGHT}, 0, 0x4, kRight, 2},
        CaptureCase{"LeftAndDown", {KEY_LEFT, KEY_DOWN}, 0, 0x2, kLeft, 2},
        CaptureCase{"DownAndUp", {KEY_DOWN, KEY_UP}, 0, 0x1, kDown, 2},
        CaptureCase{"ZAndSpace", {KEY_Z, KEY_SPACE}, 0, 0x2000, kSelect, 2},
        CaptureCase{"ConfirmKey", {KEY_X}, 0, 0x20, kAttack, 1},
        CaptureCase{"SameBit", {KEY_A}, 0, 0x80, -1, 1},
        CaptureCase{"PadButton24", {}, 24, 0x8000000, -1, 1},
        CaptureCase{"PadButton11AndZ", {KEY_Z}, 11, 0x4000, -1, 2},
        CaptureCase{"PadButton2", {}, 2, 0x20, kAttack, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionTest, NothingHeldKeepsTheCaptureGoing) {
  // Row 5 is right, bound to 0x4.
  ListeningOn(5);
  Hold({});
  Frames(3);
  EXPECT_TRUE(Options.CapturingKey);
  EXPECT_EQ(Binding(kRight), 0x4);
  // While listening with nothing held, the count climbs one per frame (20 → 23) and nothing plays.
  EXPECT_EQ(Options.OptionRepeat, 23);
  EXPECT_EQ(SelectSounds(), 0);
  Hold({KEY_UP});
  Frame();
  // UP's 0x8 moves from up to right.
  EXPECT_EQ(Binding(kRight), 0x8);
  EXPECT_EQ(Binding(kUp), 0);
  EXPECT_EQ(Label(kRight), "PAD_UP or Key_\x81\xaa");
}

TEST_F(OptionTest, TheRepeatCountStopsAtItsLimitWhereNothingStartsItAgain) {
  // Capturing with nothing held: the count runs on.
  ListeningOn(5);
  // The count stays at kCounterLimit instead of passing it.
  Options.OptionRepeat = kCounterLimit;
  Hold({});
  Frames(3);
  EXPECT_EQ(Options.OptionRepeat, kCounterLimit);
  EXPECT_TRUE(Options.CapturingKey);
  Hold({KEY_UP});
  Frame();
  EXPECT_EQ(Binding(kRight), 0x8);
  // A capture at the limit restarts the count at 1.
  EXPECT_EQ(Options.OptionRepeat, 1);

  // A held key that moves nothing: the count runs on as well.
  Options.OptionRepeat = kCounterLimit;
  // A is not a navigation key, so the cursor stays on row 5. The capture above has already ended.
  Hold({KEY_A});
  Frames(3);
  EXPECT_EQ(Options.OptionRepeat, kCounterLimit);
  EXPECT_EQ(Options.OptionCursor, 5);
  Hold({KEY_A, KEY_DOWN});
  // A count past the gate lets DOWN act at once, and the move restarts the count at 1.
  Frame();
  EXPECT_EQ(Options.OptionCursor, 6);
  EXPECT_EQ(Options.OptionRepeat, 1);
}

TEST_F(OptionTest, CapturingTheBitTheRowHasChangesNothingElse) {
  Binding(kEvade) = 0x20;  // a save file in which attack and evade share X
  ListeningOn(0);
  Hold({KEY_X});
  // The captured bit is already this row's, so the capture ends without clearing it anywhere else.
  // Evade keeps the shared 0x20.
  Frame();
  EXPECT_FALSE(Options.CapturingKey);
  EXPECT_EQ(Binding(kAttack), 0x20);
  EXPECT_EQ(Binding(kEvade), 0x20);
}

TEST_F(OptionTest, ABitHeldTwiceIsTakenFromSelectBeforeStart) {
  Binding(kStart) = 0x4000;
  Binding(kSelect) = 0x4000;
  ListeningOn(0);
  // Pad button 11 is bit 0x4000. Only select is cleared, and start keeps the bit. Attack's label
  // is a space because buttons above 10 have no name.
  HoldPadButton(11);
  Frame();
  EXPECT_EQ(Binding(kAttack), 0x4000);
  EXPECT_EQ(Binding(kSelect), 0);
  EXPECT_EQ(Binding(kStart), 0x4000);
  EXPECT_EQ(Label(kAttack), " ");
}

TEST_F(OptionTest, TheRowBeingCapturedBlinks) {
  ListeningOn(4);
  // Row 4 is up, drawn at y 180. The last two texts are the cursor row's overdrawn caption and
  // label, sharing one colour.
  Options.OptionRepeat = 5;
  Hold({});
  std::vector<long long> colors;
  for (int i = 0; i < 4; ++i) {
    headless::ClearCallLog();
    Frame();
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 23u);
    EXPECT_EQ(texts[21].args[1], 180);
    EXPECT_EQ(texts[22].args[1], 180);
    EXPECT_EQ(texts[21].args[2], texts[22].args[2]);
    colors.push_back(texts[21].args[2]);
  }
  const long long black = Color(0, 0, 0);
  const long long white = Color(250, 250, 250);
  // Starting from a count of 5, the colour alternates every frame, black first.
  EXPECT_EQ(colors, (std::vector<long long>{black, white, black, white}));
}

// ---------------------------------------------------------------------------------------------
// Leaving

TEST_F(OptionTest, BackLeavesAtOnceAndNothingIsWrittenUntilASavePoint) {
  // ExeDir ends in a slash, so ExeFolder() + "/" must match it exactly.
  ASSERT_STREQ(Startup.ExeDir, (ExeFolder() + "/").c_str());  // as start-up recorded it
  Scenes.CurrentScene = SceneOption;
  FadeIn();
  // The attack row captures Z, taking 0x10 from special.
  Tap({KEY_X});  // capture on the attack row
  Hold({KEY_Z});
  Frames(20);
  ASSERT_EQ(Binding(kAttack), 0x10);
  Hold({});
  Frame();
  // UP from row 0 wraps to Back, row 10.
  Tap({KEY_UP});
  ASSERT_EQ(Options.OptionCursor, 10);
  Hold({KEY_X});
  // Confirming Back switches to SceneTitle in the same frame, with no wipe. It resets the cursor
  // to 0, the alpha to 255 and the capture flag.
  Frame();
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
  EXPECT_EQ(Options.OptionCursor, 0);
  EXPECT_EQ(Options.OptionBgAlpha, 255);
  EXPECT_FALSE(Options.CapturingKey);
  EXPECT_EQ(Scenes.ScreenWipe.closing, 0);
  // Leaving writes no save.ini, neither beside the executable nor in the test folder.
  EXPECT_FALSE(std::filesystem::exists(ExeFolder() + "/save.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir / "save.ini"));

  WriteSaveFile();
  std::ifstream file(ExeFolder() + "/save.ini", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The record is 904 bytes. Attack sits at 0x350 and special at 0x35C, three int32 later, which
  // matches the record order attack, jump, evade, special.
  ASSERT_EQ(bytes.size(), 904u);
  int32_t attack = 0, special = 0;
  std::memcpy(&attack, bytes.data() + 0x350, 4);
  std::memcpy(&special, bytes.data() + 0x35C, 4);
  EXPECT_EQ(attack, 0x10);
  EXPECT_EQ(special, 0);

  // Entered again, the screen fades in anew from the first row.
  Scenes.CurrentScene = SceneOption;
  Hold({});
  headless::ClearCallLog();
  Frame();
  EXPECT_EQ(Options.OptionBgAlpha, 250);
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
