// GetRand on the headless backend: its range, and draws that repeat from run to run.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform_fixture.h"

namespace {

std::vector<int> Draws(int count, int max) {
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(GetRand(max));
  return draws;
}

class RandomTest : public PlatformTest {};

TEST_F(RandomTest, DrawsStayWithinZeroToMaxAndReachBothEnds) {
  ASSERT_EQ(PlatformInit(), 0);
  for (int max : {1, 2, 6, 100}) {
    std::set<int> seen;
    for (int draw : Draws(2000, max)) {
      ASSERT_GE(draw, 0) << max;
      ASSERT_LE(draw, max) << max;
      seen.insert(draw);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(max) + 1) << max;
  }
  EXPECT_EQ(GetRand(0), 0);
  EXPECT_EQ(GetRand(-5), 0);
}

TEST_F(RandomTest, EveryStartOfTheTestBackendDrawsTheSameNumbers) {
  ASSERT_EQ(PlatformInit(), 0);
  std::vector<int> first = Draws(32, 1000000);
  EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 16u);  // not one number for ever
  PlatformEnd();
  // A fresh start gives the fixed seed again, whatever was drawn before.
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_EQ(Draws(32, 1000000), first);
  PlatformEnd();
  headless::ResetPlatform();
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_EQ(Draws(32, 1000000), first);
}

TEST_F(RandomTest, ASeedHoldsWhetherGivenBeforeOrAfterTheStart) {
  headless::SeedRand(7);
  ASSERT_EQ(PlatformInit(), 0);
  std::vector<int> before = Draws(32, 1000000);
  PlatformEnd();
  headless::ResetPlatform();
  ASSERT_EQ(PlatformInit(), 0);
  std::vector<int> seedOne = Draws(32, 1000000);
  headless::SeedRand(7);
  EXPECT_EQ(Draws(32, 1000000), before);
  EXPECT_NE(seedOne, before);
}

TEST_F(RandomTest, AScriptIsServedBeforeTheGenerator) {
  ASSERT_EQ(PlatformInit(), 0);
  headless::ScriptRand({{10, 3}, {5, 5}});
  EXPECT_EQ(GetRand(10), 3);
  EXPECT_EQ(GetRand(5), 5);
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  EXPECT_TRUE(headless::RandMismatches().empty());
  int draw = GetRand(4);
  EXPECT_GE(draw, 0);
  EXPECT_LE(draw, 4);
}

}  // namespace
