// The programs' start-up on the desktop backend, with SDL's dummy video and audio drivers: every
// start draws its own random numbers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <vector>

#include "platform/desktop.h"
#include "platform/platform.h"

namespace {

class DesktopStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::InstallProgramBackend();
    SetMainWindowText("Zandrel");
    ChangeWindowMode(TRUE);
  }

  // Starts the platform as the programs do, draws, and ends it.
  static std::vector<int> StartAndDraw() {
    std::vector<int> draws;
    if (PlatformInit() != 0) {
      ADD_FAILURE() << "the desktop backend did not start";
      return draws;
    }
    for (int i = 0; i < 32; ++i) draws.push_back(GetRand(1000000));
    PlatformEnd();
    return draws;
  }
};

TEST_F(DesktopStartupTest, EveryStartDrawsOtherNumbers) {
  std::vector<int> first = StartAndDraw();
  std::vector<int> second = StartAndDraw();
  ASSERT_EQ(first.size(), 32u);
  ASSERT_EQ(second.size(), 32u);
  EXPECT_NE(first, second);
  for (const std::vector<int>* draws : {&first, &second}) {
    // Spread over the range, not one number (such as 0) over and over.
    EXPECT_GT(std::set<int>(draws->begin(), draws->end()).size(), 16u);
    for (int draw : *draws) {
      EXPECT_GE(draw, 0);
      EXPECT_LE(draw, 1000000);
    }
  }
}

}  // namespace
