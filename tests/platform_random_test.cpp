// GetRand on the headless backend: its range, and draws that repeat from run to run.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

// The generator is the game's own (xoshiro256** seeded through splitmix64), and a recorded run
// replays only if it draws the same numbers everywhere for ever: its first draws are pinned here.
TEST_F(RandomTest, ASeededGeneratorDrawsItsKnownFirstValues) {
  struct Case {
    uint64_t seed;
    int max;
    std::vector<int> first;
  };
  const Case cases[] = {
      {1, 1000000, {886060, 6275, 361749, 193525, 717035, 870631, 549348, 505054}},
      {1, 99, {57, 22, 0, 83, 71, 62, 86, 29, 21, 8, 41, 10}},
      {7, 1000000, {328508, 334387, 221523, 631056, 398354, 525308, 696044, 665397}},
      {7, 99, {94, 74, 38, 64, 64, 21, 16, 96, 8, 19, 3, 96}},
      {0, 99, {20, 82, 68, 32, 37, 98, 44, 3, 17, 97, 44, 93}},
  };
  ASSERT_EQ(PlatformInit(), 0);
  for (const Case& c : cases) {
    headless::SeedRand(c.seed);
    EXPECT_EQ(Draws(static_cast<int>(c.first.size()), c.max), c.first) << "seed " << c.seed << ", max " << c.max;
  }
  // Seeding fills the state with splitmix64's first outputs; those of seed 0 are the published ones.
  headless::SeedRand(0);
  const std::array<uint64_t, 4> expected = {0xE220A8397B1DCDAFull, 0x6E789E6AA1B965F4ull, 0x06C45D188009454Full,
                                            0xF88BB8A8724C81ECull};
  EXPECT_EQ(headless::RandState(), expected);
  // The test backend's start seed is 1.
  PlatformEnd();
  headless::ResetPlatform();
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_EQ(Draws(8, 1000000), cases[0].first);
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
