// Keys, mouse buttons and joysticks as the desktop backend hands them to the platform, and the
// window's activity.
#include <gtest/gtest.h>
#include <vector>

#include "platform/desktop_logic.h"

namespace {

using desktop::HeldTracker;
using desktop::JoystickState;
using desktop::ToPadDevice;

TEST(DesktopInputTest, AKeyIsHeldFromItsPressToItsRelease) {
  // Press sets a key's bit, and Take returns the set of keys held; a key stays set through each
  // Take until it is released.
  HeldTracker keys;
  keys.Press(platform::KEY_X);
  keys.Press(platform::KEY_LEFT);
  auto seen = keys.Take();
  EXPECT_TRUE(seen.test(platform::KEY_X));
  EXPECT_TRUE(seen.test(platform::KEY_LEFT));
  EXPECT_EQ(seen.count(), 2u);
  EXPECT_TRUE(keys.Take().test(platform::KEY_X));  // still held at the next frame
  keys.Release(platform::KEY_X);
  seen = keys.Take();
  EXPECT_FALSE(seen.test(platform::KEY_X));
  EXPECT_TRUE(seen.test(platform::KEY_LEFT));
}

TEST(DesktopInputTest, ATapBetweenTwoFramesIsSeenOnce) {
  HeldTracker keys;
  // A press and release between two Takes still shows at the next Take, then is forgotten.
  keys.Press(platform::KEY_ESCAPE);
  keys.Release(platform::KEY_ESCAPE);
  EXPECT_TRUE(keys.Take().test(platform::KEY_ESCAPE));
  EXPECT_FALSE(keys.Take().test(platform::KEY_ESCAPE));
}

TEST(DesktopInputTest, LosingFocusLetsGoOfEverything) {
  HeldTracker keys;
  keys.Press(platform::KEY_RIGHT);
  keys.Press(platform::KEY_Z);
  keys.Release(platform::KEY_Z);  // a tap not yet seen
  // ReleaseAll drops both held keys and taps that no Take has reported yet.
  keys.ReleaseAll();
  EXPECT_TRUE(keys.Take().none());
  // The release of a key let go elsewhere never arrives; the next press works as usual.
  keys.Press(platform::KEY_RIGHT);
  EXPECT_TRUE(keys.Take().test(platform::KEY_RIGHT));
}

TEST(DesktopInputTest, UnknownKeyNumbersAreIgnored) {
  HeldTracker keys;
  // Codes -1, 0, KEY_COUNT and 100000 are dropped by both Press and Release, so key 0 is not a
  // valid key.
  for (int code : {-1, 0, platform::KEY_COUNT, 100000}) {
    keys.Press(code);
    keys.Release(code);
  }
  EXPECT_TRUE(keys.Take().none());
  keys.Press(platform::KEY_COUNT - 1);  // the highest key number is a key like any other
  EXPECT_TRUE(keys.Take().test(platform::KEY_COUNT - 1));
}

struct PadCase {
  const char* what;
  JoystickState joystick;
  uint32_t buttons;
  uint32_t directions;
  float stickX, stickY;
};

TEST(DesktopInputTest, JoystickStateBecomesThePad) {
  std::vector<bool> forty(40, false);
  forty[0] = true;
  forty[23] = true;  // button 24, the last one the game reads
  forty[31] = true;  // button 32
  // The forty-button case sets buttons 1, 24, 32, 33 and 40. Only bits 0, 23 and 31 show, giving
  // 0x80800001, because buttons past 32 are dropped.
  forty[32] = true;  // button 33: beyond what a pad word holds
  forty[39] = true;
  const PadCase cases[] = {
      {"nothing at all", {}, 0, 0, 0.0f, 0.0f},
      {"buttons 1 and 3", {{true, false, true}, {}, {}, {}}, 0x5, 0, 0.0f, 0.0f},
      {"forty buttons", {forty, {}, {}, {}}, 0x80800001u, 0, 0.0f, 0.0f},
      {"hat up", {{}, {desktop::kHatUp}, {}, {}}, 0, PAD_INPUT_UP, 0.0f, 0.0f},
      {"hat right and down",
       {{}, {desktop::kHatRight | desktop::kHatDown}, {}, {}},
       0,
       PAD_INPUT_RIGHT | PAD_INPUT_DOWN,
       0.0f,
       0.0f},
      {"two hats together",
       {{}, {desktop::kHatLeft, desktop::kHatUp}, {}, {}},
       0,
       PAD_INPUT_LEFT | PAD_INPUT_UP,
       0.0f,
       0.0f},
      {"hat at rest", {{}, {0}, {}, {}}, 0, 0, 0.0f, 0.0f},
      {"stick full left and down", {{}, {}, {-32768, 32767}, {}}, 0, 0, -1.0f, 1.0f},
      {"stick half right", {{}, {}, {16384, 0}, {}}, 0, 0, 0.5f, 0.0f},
      {"a single axis", {{}, {}, {-32768}, {}}, 0, 0, -1.0f, 0.0f},
      {"a trigger on the second axis", {{}, {}, {0, -32768}, {false, true}}, 0, 0, 0.0f, 0.0f},
      {"axes 3 and 4 are no stick", {{}, {}, {0, 0, 32767, 32767}, {}}, 0, 0, 0.0f, 0.0f},
  };
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PadDevice pad = ToPadDevice(c.joystick);
    EXPECT_EQ(pad.buttons, c.buttons);
    EXPECT_EQ(pad.directions, c.directions);
    EXPECT_NEAR(pad.stickX, c.stickX, 0.001f);
    EXPECT_NEAR(pad.stickY, c.stickY, 0.001f);
  }
}

TEST(DesktopInputTest, AnAxisRestingAtOneEndIsATriggerNotAStick) {
  struct Case {
    int16_t rest;
    bool trigger;
  } cases[] = {{-32768, true}, {32767, true},  {-30000, true},
               {0, false},     {-1200, false}, {20000, false}};
  // Resting values of -32768, 32767 and -30000 count as a trigger, while 0, -1200 and 20000 do
  // not.
  for (const Case& c : cases) EXPECT_EQ(desktop::AxisRestsAtEnd(c.rest), c.trigger) << c.rest;
}

using Change = desktop::WindowActivity::Change;

TEST(DesktopInputTest, TheWindowIsActiveWhileFocusedAndNotMinimised) {
  struct Case {
    const char* what;
    std::vector<Change> changes;
    bool active;
  } cases[] = {
      {"as opened, even if focus is never reported", {}, true},
      {"focus given at start", {Change::kFocusGained}, true},
      {"another window took the focus", {Change::kFocusLost}, false},
      {"focus came back", {Change::kFocusLost, Change::kFocusGained}, true},
      {"minimised", {Change::kMinimized, Change::kFocusLost}, false},
      {"restored and focused",
       {Change::kMinimized, Change::kFocusLost, Change::kRestored, Change::kFocusGained},
       true},
      {"restored but another window keeps the focus",
       {Change::kMinimized, Change::kFocusLost, Change::kRestored},
       false},
      {"focused while still minimised", {Change::kMinimized, Change::kFocusGained}, false},
  };
  for (const auto& c : cases) {
    desktop::WindowActivity activity;
    for (Change change : c.changes) activity.Apply(change);
    EXPECT_EQ(activity.Active(), c.active) << c.what;
  }
}

}  // namespace
