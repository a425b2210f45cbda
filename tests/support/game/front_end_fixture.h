// A started platform and game for tests of the title, the menu and the option screen: input is
// held through the headless backend and read by the game after ProcessMessage, as in the frame
// loop; pictures and the select sound get stand-in handles so that the call log names them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "call_log.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "world/save.h"

class FrontEndTest : public GameTest {
 protected:
  static constexpr int kSelectSound = 0x2000F001;

  void SetUp() override {
    GameTest::SetUp();
    // The real start-up without a data tree: every load fails, the start values are set and the
    // save record takes its defaults (there is no save.ini yet).
    ASSERT_EQ(StartProgram(nullptr), 0);
    for (int i = 0; i < PictureCount; ++i) Assets.PictureHandles[i] = PictureHandle(i);
    Assets.SoundHandles[SeSelect] = kSelectSound;
    headless::ClearCallLog();
  }

  // A distinct stand-in handle per picture.
  static int PictureHandle(int picture) { return 0x1000F000 + picture; }

  // From now on exactly these keys are held (none: everything released).
  void Hold(std::initializer_list<platform::Key> keys) {
    headless::ReleaseAllKeys();
    for (platform::Key key : keys) headless::SetKeyDown(key, true);
    ProcessMessage();
  }
  void HoldPadButton(int button) {
    platform::PadDevice pad;
    pad.buttons = 1u << (button - 1);
    headless::SetPads({pad});
    ProcessMessage();
  }
  void ReleasePads() {
    headless::SetPads({});
    ProcessMessage();
  }

  static std::vector<platform::LoggedCall> Calls(const std::string& function) { return CallsOf(function); }
  static int SelectSounds() {
    int count = 0;
    for (const auto& call : Calls("PlaySoundMem")) {
      if (!call.args.empty() && call.args[0] == kSelectSound) ++count;
    }
    return count;
  }
  static std::vector<platform::LoggedCall> Texts() { return Calls("DrawFormatString"); }
  // The texts drawn with exactly this content.
  static std::vector<platform::LoggedCall> TextsReading(const std::string& text) {
    std::vector<platform::LoggedCall> found;
    for (const auto& call : Texts()) {
      if (call.text == text) found.push_back(call);
    }
    return found;
  }
  static bool PictureDrawn(int picture) {
    for (const auto& call : Calls("DrawGraph")) {
      if (call.args.size() >= 3 && call.args[2] == PictureHandle(picture)) return true;
    }
    return false;
  }
  static long long Color(int r, int g, int b) { return GetColor(r, g, b); }
};
