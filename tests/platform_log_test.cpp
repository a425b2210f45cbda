// The log switch the game turns: SetOutApplicationLogValidFlag governs what PlatformLog writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "os/services.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform_fixture.h"

namespace {

class LogTest : public PlatformTest {
 protected:
  // Reads back everything PlatformLog has written to Log.txt in the fixture's directory; a missing
  // file gives an empty string, since the failed stream yields an empty iterator range.
  std::string LogText() {
    std::ifstream log(dir / "Log.txt");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  }
};

TEST_F(LogTest, TheFlagTurnsTheLogOnAndOff) {
  EXPECT_EQ(PlatformLogEnabled(), 1);  // on until turned off
  PlatformLog("one\n");
  SetOutApplicationLogValidFlag(FALSE);
  EXPECT_EQ(PlatformLogEnabled(), 0);
  PlatformLog("two\n");
  // The line written while the flag was off never reaches the file, and turning the flag back on
  // appends after what was already there.
  EXPECT_EQ(LogText(), "one\n");
  SetOutApplicationLogValidFlag(TRUE);
  PlatformLog("three\n");
  EXPECT_EQ(LogText(), "one\nthree\n");
}

TEST_F(LogTest, TheBackendIsToldWhetherTheLogWasOnAtTheStart) {
  SetOutApplicationLogValidFlag(FALSE);
  ASSERT_EQ(PlatformInit(), 0);
  // SettingsAtInit reports the flag as it stood when PlatformInit ran.
  EXPECT_FALSE(headless::SettingsAtInit().logEnabled);
  PlatformEnd();
  // A fresh platform has the log on again.
  headless::ResetPlatform();
  EXPECT_EQ(PlatformLogEnabled(), 1);
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_TRUE(headless::SettingsAtInit().logEnabled);
  // Starting the platform with the log on writes no Log.txt by itself.
  EXPECT_FALSE(std::filesystem::exists(dir / "Log.txt"));
}

}  // namespace
