// Keyboard, joypads and mouse through GetJoypadInputState, GetJoypadNum and CheckHitKeyAll, on the
// headless backend: input set there becomes the platform's state at the next ProcessMessage.
#include <cmath>
#include <map>
#include <vector>

#include "platform_fixture.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

using platform::Key;
using platform::PadDevice;

// The fixed key table.
const std::map<int, int> kExpectedKeyBits = {
    {platform::KEY_DOWN, PAD_INPUT_DOWN},   {platform::KEY_KP_2, PAD_INPUT_DOWN},
    {platform::KEY_LEFT, PAD_INPUT_LEFT},   {platform::KEY_KP_4, PAD_INPUT_LEFT},
    {platform::KEY_RIGHT, PAD_INPUT_RIGHT}, {platform::KEY_KP_6, PAD_INPUT_RIGHT},
    {platform::KEY_UP, PAD_INPUT_UP},       {platform::KEY_KP_8, PAD_INPUT_UP},
    {platform::KEY_Z, PAD_INPUT_1},         {platform::KEY_X, PAD_INPUT_2},
    {platform::KEY_C, PAD_INPUT_3},         {platform::KEY_A, PAD_INPUT_4},
    {platform::KEY_S, PAD_INPUT_5},         {platform::KEY_D, PAD_INPUT_6},
    {platform::KEY_Q, PAD_INPUT_7},         {platform::KEY_W, PAD_INPUT_8},
    {platform::KEY_ESCAPE, PAD_INPUT_9},    {platform::KEY_SPACE, PAD_INPUT_10},
};

// Builds a pad with only its button mask set, bit n-1 standing for button n; every other field
// keeps PadDevice's defaults.
PadDevice PadWithButtons(uint32_t buttons) {
  PadDevice pad;
  pad.buttons = buttons;
  return pad;
}

// Builds a pad from stick axes and hat bits. The tests keep the axes within -1 to 1, with positive
// y meaning down. The hat bits are given as PAD_INPUT_* direction bits.
PadDevice PadWithStick(float x, float y, uint32_t directions = 0) {
  PadDevice pad;
  pad.stickX = x;
  pad.stickY = y;
  pad.directions = directions;
  return pad;
}

// Each test starts from an initialised platform. Input is set only through Hold, which replaces
// the whole headless input state and then runs a frame.
class InputTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_EQ(PlatformInit(), 0);
  }
  // Holds exactly these keys, mouse button and pads from the next frame on.
  static void Hold(const std::vector<Key>& keys, bool mouse = false,
                   const std::vector<PadDevice>& pads = {}) {
    // Releasing every key first keeps keys from an earlier Hold out of this frame. SetPads with an
    // empty list leaves no pad connected.
    headless::ReleaseAllKeys();
    for (Key key : keys) headless::SetKeyDown(key, true);
    headless::SetMouseButton(mouse);
    headless::SetPads(pads);
    // Reads see the headless input only after ProcessMessage. Without it, GetJoypadInputState
    // would still report the previous frame. A failed ASSERT here returns only from Hold; the
    // calling test goes on.
    ASSERT_EQ(ProcessMessage(), 0);
  }
};

// Checks KeyboardBits directly over every key code. Table keys give their bit, and every other
// code gives 0.
TEST_F(InputTest, EveryKeyGivesItsTableBitAndNoOtherKeyGivesAnything) {
  for (int key = 0; key < platform::KEY_COUNT; ++key) {
    std::bitset<platform::KEY_COUNT> keys;
    keys.set(static_cast<size_t>(key));
    auto it = kExpectedKeyBits.find(key);
    // Example: KEY_KP_2 and KEY_DOWN both find PAD_INPUT_DOWN; a code absent from the table, such
    // as 5, expects 0.
    const uint32_t expected = it == kExpectedKeyBits.end() ? 0u : static_cast<uint32_t>(it->second);
    ASSERT_EQ(platform::KeyboardBits(keys), expected) << "key " << key;
  }
  // And the same through the API, one key held at a time.
  for (const auto& [key, bit] : kExpectedKeyBits) {
    Hold({static_cast<Key>(key)});
    EXPECT_EQ(GetJoypadInputState(INPUT_KEY), bit) << "key " << key;
    // With no pad connected, INPUT_KEY_PAD1 reduces to the keyboard, so it gives the same bit as
    // INPUT_KEY.
    EXPECT_EQ(GetJoypadInputState(INPUT_KEY_PAD1), bit) << "key " << key;
  }
  // Modifier and lock keys lie outside the table, so even held together they add no bit.
  Hold({platform::KEY_LCTRL, platform::KEY_CAPSLOCK});
  EXPECT_EQ(GetJoypadInputState(INPUT_KEY), 0);
}

TEST_F(InputTest, KeysHeldTogetherAreAllReported) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int bits;
  };
  // The expected numbers imply DOWN 0x1, LEFT 0x2, RIGHT 0x4 and UP 0x8. Opposite directions are
  // both reported rather than cancelled: left and right give 0x6. An arrow and its keypad twin OR
  // into one bit. The ten buttons fill bits 0x10 to 0x2000, which is 0x3FF0.
  const Case cases[] = {
      {"left and right", {platform::KEY_LEFT, platform::KEY_RIGHT}, 0x6},
      {"up and down", {platform::KEY_UP, platform::KEY_DOWN}, 0x9},
      {"numeric keypad 8", {platform::KEY_KP_8}, 0x8},
      {"arrow and keypad for one direction", {platform::KEY_UP, platform::KEY_KP_8}, 0x8},
      {"keypad 4 and arrow right", {platform::KEY_KP_4, platform::KEY_RIGHT}, 0x6},
      {"X and C", {platform::KEY_X, platform::KEY_C}, PAD_INPUT_2 | PAD_INPUT_3},
      {"all ten buttons",
       {platform::KEY_Z, platform::KEY_X, platform::KEY_C, platform::KEY_A, platform::KEY_S,
        platform::KEY_D, platform::KEY_Q, platform::KEY_W, platform::KEY_ESCAPE,
        platform::KEY_SPACE},
       0x3FF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(c.keys);
    EXPECT_EQ(GetJoypadInputState(INPUT_KEY), c.bits);
  }
}

TEST_F(InputTest, EachDeviceReadsItsOwnPadAndTheKeyboardOnlyWithTheKeyboardBit) {
  // Keyboard Z (0x10), pad 1 button 2 (0x20) and right (0x4), pad 2 button 3 (0x40).
  PadDevice pad1 = PadWithButtons(0x2);
  pad1.directions = PAD_INPUT_RIGHT;
  // Pad 1 gets button 2 (0x2), which maps to 0x10 << 1 = 0x20, plus the RIGHT hat bit 0x4, giving
  // 0x24. Pad 2's button 3 (0x4) gives 0x40. Z gives 0x10.
  Hold({platform::KEY_Z}, false, {pad1, PadWithButtons(0x4)});
  struct Case {
    const char* name;
    int device;
    int bits;
  };
  // A device value must name exactly one pad that exists, optionally with the keyboard bit. Zero,
  // both pad bits, pad 3 or 4, unknown high bits and -1 all give 0. The keyboard bit does not
  // rescue a malformed device number.
  const Case cases[] = {
      {"pad 1", INPUT_PAD1, 0x24},
      {"pad 2", INPUT_PAD2, 0x40},
      {"keyboard", INPUT_KEY, 0x10},
      {"keyboard and pad 1", INPUT_KEY_PAD1, 0x34},
      {"keyboard and pad 2", INPUT_KEYBOARD_BIT | INPUT_PAD2, 0x50},
      {"device 0", 0, 0},
      {"pad 1 and pad 2 bits together", INPUT_PAD1 | INPUT_PAD2, 0},
      {"pad 4", 4, 0},
      {"keyboard with pad 3", INPUT_KEYBOARD_BIT | 3, 0},
      {"an unknown high bit", 0x2000, 0},
      {"an unknown high bit with pad 1", 0x2001, 0},
      {"minus one", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetJoypadInputState(c.device), c.bits);
  }
}

// A pad that is valid but not connected reads as 0. Adding the keyboard bit still reads the
// keyboard, unlike the malformed device numbers above.
TEST_F(InputTest, APadThatIsNotConnectedGivesNothing) {
  Hold({platform::KEY_X}, false, {PadWithButtons(0x1)});
  EXPECT_EQ(GetJoypadNum(), 1);
  EXPECT_EQ(GetJoypadInputState(INPUT_PAD1), PAD_INPUT_1);
  EXPECT_EQ(GetJoypadInputState(INPUT_PAD2), 0);
  EXPECT_EQ(GetJoypadInputState(INPUT_KEYBOARD_BIT | INPUT_PAD2), PAD_INPUT_2);

  Hold({platform::KEY_X});
  EXPECT_EQ(GetJoypadNum(), 0);
  EXPECT_EQ(GetJoypadInputState(INPUT_PAD1), 0);
  EXPECT_EQ(GetJoypadInputState(INPUT_KEY_PAD1), PAD_INPUT_2);
}

// Default-constructed pads count as connected just by being in the list, with nothing pressed.
TEST_F(InputTest, GetJoypadNumCountsConnectedPads) {
  for (size_t count : {0u, 1u, 2u, 3u}) {
    Hold({}, false, std::vector<PadDevice>(count));
    EXPECT_EQ(GetJoypadNum(), static_cast<int>(count));
  }
}

// Button n maps to 0x10 << (n-1): n=1 gives 0x10, which is PAD_INPUT_1, and n=24 gives 0x08000000.
// Buttons 25 to 32 would land at bit 28 or above and are dropped.
TEST_F(InputTest, PadButtonsOneToTwentyFourGiveOneBitEachAndHigherButtonsNothing) {
  for (int n = 1; n <= 32; ++n) {
    SCOPED_TRACE(n);
    const PadDevice pad = PadWithButtons(1u << (n - 1));
    const uint32_t expected = n <= 24 ? 0x10u << (n - 1) : 0u;
    EXPECT_EQ(platform::PadBits(pad), expected);
    Hold({}, false, {pad});
    EXPECT_EQ(static_cast<uint32_t>(GetJoypadInputState(INPUT_PAD1)), expected);
  }
  // All 32 buttons held leave bits 4 to 27 only: 0x0FFFFFF0.
  EXPECT_EQ(platform::PadBits(PadWithButtons(0xFFFFFFFFu)), 0x0FFFFFF0u);
}

// A stick axis counts from a magnitude of 0.5, while 0.49 does not. NaN passes no comparison and
// so gives nothing. Hat and stick are ORed, so hat left with stick right reports both. Hat bits
// outside the four directions, such as 0xF0, which would otherwise be buttons 1 to 4, are masked
// away.
TEST_F(InputTest, TheStickCountsFromHalfWayAndAddsToTheHatDirections) {
  struct Case {
    const char* name;
    PadDevice pad;
    uint32_t bits;
  };
  const Case cases[] = {
      {"resting", PadWithStick(0, 0), 0},
      {"inside the dead zone", PadWithStick(0.49f, -0.49f), 0},
      {"right at half way", PadWithStick(0.5f, 0), PAD_INPUT_RIGHT},
      {"left", PadWithStick(-0.6f, 0), PAD_INPUT_LEFT},
      {"down (positive y)", PadWithStick(0, 0.7f), PAD_INPUT_DOWN},
      {"up", PadWithStick(0, -1.0f), PAD_INPUT_UP},
      {"diagonal", PadWithStick(0.9f, 0.9f), PAD_INPUT_RIGHT | PAD_INPUT_DOWN},
      {"not a number", PadWithStick(std::nanf(""), std::nanf("")), 0},
      {"hat left, stick right", PadWithStick(1.0f, 0, PAD_INPUT_LEFT),
       PAD_INPUT_LEFT | PAD_INPUT_RIGHT},
      {"hat alone", PadWithStick(0, 0, PAD_INPUT_UP | PAD_INPUT_DOWN), PAD_INPUT_UP | PAD_INPUT_DOWN},
      {"hat bits beyond the directions ignored", PadWithStick(0, 0, 0xF0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::PadBits(c.pad), c.bits);
    Hold({}, false, {c.pad});
    EXPECT_EQ(static_cast<uint32_t>(GetJoypadInputState(INPUT_PAD1)), c.bits);
  }
}

// CapsLock and the Kana, Katakana, Hiragana and Kanji keys are ignored, but any other key counts,
// even one outside the table or a modifier. A pad button above 24 counts here although PadBits
// drops it. A stick inside the dead zone does not count.
TEST_F(InputTest, CheckHitKeyAllSeesAnyKeyButtonDirectionOrMouseButton) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    bool mouse;
    std::vector<PadDevice> pads;
    int checkType;
    bool hit;
  };
  // The checkType flags choose which sources are looked at. A checkType of 0 looks at none, so
  // everything held still gives no hit.
  const Case cases[] = {
      {"nothing", {}, false, {}, CHECKINPUT_ALL, false},
      {"CapsLock alone", {platform::KEY_CAPSLOCK}, false, {}, CHECKINPUT_ALL, false},
      {"Kana alone", {platform::KEY_INTERNATIONAL2}, false, {}, CHECKINPUT_ALL, false},
      {"Katakana and Hiragana", {platform::KEY_LANG3, platform::KEY_LANG4}, false, {},
       CHECKINPUT_ALL, false},
      {"Kanji alone", {platform::KEY_LANG5}, false, {}, CHECKINPUT_ALL, false},
      {"CapsLock, Kana and Kanji", {platform::KEY_CAPSLOCK, platform::KEY_INTERNATIONAL2,
                                    platform::KEY_LANG5}, false, {}, CHECKINPUT_ALL, false},
      {"a key of the table", {platform::KEY_X}, false, {}, CHECKINPUT_ALL, true},
      {"a key outside the table", {static_cast<Key>(5)}, false, {}, CHECKINPUT_ALL, true},
      {"a modifier", {platform::KEY_LCTRL}, false, {}, CHECKINPUT_ALL, true},
      {"CapsLock and another key", {platform::KEY_CAPSLOCK, platform::KEY_SPACE}, false, {},
       CHECKINPUT_ALL, true},
      {"mouse button", {}, true, {}, CHECKINPUT_ALL, true},
      {"pad button", {}, false, {PadWithButtons(0x1)}, CHECKINPUT_ALL, true},
      {"pad button above 24", {}, false, {PadWithButtons(0x80000000u)}, CHECKINPUT_ALL, true},
      {"pad hat direction", {}, false, {PadWithStick(0, 0, PAD_INPUT_LEFT)}, CHECKINPUT_ALL, true},
      {"pad stick pushed", {}, false, {PadWithStick(0, -0.8f)}, CHECKINPUT_ALL, true},
      {"pad stick in the dead zone", {}, false, {PadWithStick(0.3f, 0.3f)}, CHECKINPUT_ALL, false},
      {"second pad", {}, false, {PadDevice{}, PadWithButtons(0x4)}, CHECKINPUT_ALL, true},
      {"key, but pads only", {platform::KEY_X}, false, {}, CHECKINPUT_PAD, false},
      {"key, but mouse only", {platform::KEY_X}, false, {}, CHECKINPUT_MOUSE, false},
      {"key, keys only", {platform::KEY_X}, false, {}, CHECKINPUT_KEY, true},
      {"mouse, but keys only", {}, true, {}, CHECKINPUT_KEY, false},
      {"mouse, mouse only", {}, true, {}, CHECKINPUT_MOUSE, true},
      {"pad, but keys and mouse only", {}, false, {PadWithButtons(0x1)},
       CHECKINPUT_KEY | CHECKINPUT_MOUSE, false},
      {"pad, pads only", {}, false, {PadWithButtons(0x1)}, CHECKINPUT_PAD, true},
      {"everything, nothing asked", {platform::KEY_X}, true, {PadWithButtons(0x1)}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(c.keys, c.mouse, c.pads);
    EXPECT_EQ(CheckHitKeyAll(c.checkType) != 0, c.hit);
  }
}

// A key set after the frame's ProcessMessage stays unseen until the next ProcessMessage, so every
// read within one frame agrees.
TEST_F(InputTest, ReadsWithinAFrameAgreeUntilTheNextProcessMessage) {
  Hold({platform::KEY_Z});
  headless::SetKeyDown(platform::KEY_X, true);
  EXPECT_EQ(GetJoypadInputState(INPUT_KEY), PAD_INPUT_1);
  ASSERT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(GetJoypadInputState(INPUT_KEY), PAD_INPUT_1 | PAD_INPUT_2);
}

// InputReset clears keys, mouse and pads at once, without waiting for a ProcessMessage.
TEST_F(InputTest, InputResetClearsEverything) {
  Hold({platform::KEY_Z}, true, {PadWithButtons(0x1), PadWithButtons(0x1)});
  ASSERT_NE(CheckHitKeyAll(CHECKINPUT_ALL), 0);
  platform::InputReset();
  EXPECT_EQ(GetJoypadNum(), 0);
  EXPECT_EQ(GetJoypadInputState(INPUT_KEY_PAD1), 0);
  EXPECT_EQ(CheckHitKeyAll(CHECKINPUT_ALL), 0);
}

}  // namespace
