// The pace of the frame loop: 60 steps a second by the game's own clock, whatever the display.
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/desktop_logic.h"

namespace {

constexpr int64_t kEpochUs = 1'000'000;
constexpr int64_t kSecondUs = 1'000'000;

// Runs the frame loop on a simulated clock: each step works for work(step) microseconds, the
// present then waits for the display's next refresh when the backend chooses to present in step
// with a display of refreshHz (0: a display that reports no rate and never synchronises), and
// the pacer says when the next step begins. Returns the start time of every step.
std::vector<int64_t> RunLoop(int64_t durationUs, double refreshHz,
                             const std::function<int64_t(int)>& work) {
  // The rate as the display reports it: a whole number, 59.94 Hz being 60 or 59.
  bool vsync = refreshHz > 0 && desktop::PresentInStepWithDisplay(static_cast<int>(refreshHz));
  desktop::FramePacer pacer;
  std::vector<int64_t> starts;
  int64_t t = kEpochUs;
  for (int step = 0; t < kEpochUs + durationUs; ++step) {
    starts.push_back(t);
    t += work(step);
    if (vsync) {
      double period = 1e6 / refreshHz;
      t = static_cast<int64_t>(
          std::ceil((std::floor(static_cast<double>(t) / period) + 1) * period));
    }
    t = std::max(t, pacer.NextStart(t));
  }
  return starts;
}

int StepsBetween(const std::vector<int64_t>& starts, int64_t from, int64_t to) {
  return static_cast<int>(
      std::count_if(starts.begin(), starts.end(), [&](int64_t s) { return s >= from && s < to; }));
}

// The most steps that began within any one second.
int BusiestSecond(const std::vector<int64_t>& starts) {
  int most = 0;
  for (int64_t s : starts) most = std::max(most, StepsBetween(starts, s, s + kSecondUs));
  return most;
}

TEST(DesktopPacingTest, SixtyStepsASecondWhateverTheDisplayRefreshes) {
  // 0: a display without synchronisation (a virtual X server, some drivers) presents at once.
  for (double hz : {0.0, 24.0, 30.0, 50.0, 58.0, 59.94, 60.0, 75.0, 120.0, 144.0, 165.0, 240.0}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    auto starts = RunLoop(10 * kSecondUs, hz, [](int) { return 3000; });
    int steps = StepsBetween(starts, kEpochUs, kEpochUs + 10 * kSecondUs);
    EXPECT_GE(steps, 594);
    EXPECT_LE(steps, 606);
    EXPECT_LE(BusiestSecond(starts), 61);
  }
}

TEST(DesktopPacingTest, FramesWaitForTheDisplayOnlyWhereThatKeepsSixtyStepsASecond) {
  struct Case {
    int refreshHz;
    bool vsync;
  };
  // 0 and below: the display did not say.
  for (Case c : {Case{-1, false}, Case{0, false}, Case{1, false}, Case{24, false}, Case{30, false},
                 Case{50, false}, Case{56, false}, Case{58, false}, Case{59, true}, Case{60, true},
                 Case{75, true}, Case{120, true}, Case{144, true}, Case{240, true}}) {
    EXPECT_EQ(desktop::PresentInStepWithDisplay(c.refreshHz), c.vsync) << c.refreshHz << " Hz";
  }
}

TEST(DesktopPacingTest, ASlowerDisplayDoesNotSlowTheGame) {
  // A 50 Hz display is not waited for: the game still makes 600 steps in 10 s, evenly, never
  // two closer together than one step at 60 a second.
  EXPECT_FALSE(desktop::PresentInStepWithDisplay(50));
  auto starts = RunLoop(10 * kSecondUs, 50.0, [](int) { return 3000; });
  EXPECT_EQ(StepsBetween(starts, kEpochUs, kEpochUs + 10 * kSecondUs), 600);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 16666) << i;
}

TEST(DesktopPacingTest, AfterAStallTheGameGoesOnAtItsPaceWithoutRacing) {
  for (double hz : {0.0, 60.0, 144.0}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    // Step 120 is a long load.
    auto starts =
        RunLoop(10 * kSecondUs, hz, [](int step) { return step == 120 ? 1500000 : 3000; });
    int64_t resumed = starts[121];
    EXPECT_GE(resumed - starts[120], 1500000);
    int afterwards = StepsBetween(starts, resumed, resumed + kSecondUs);
    EXPECT_GE(afterwards, 59);
    EXPECT_LE(afterwards, 61);
    for (size_t i = 122; i < starts.size(); ++i) {
      EXPECT_GE(starts[i] - starts[i - 1], 8000) << "step " << i << " raced";
    }
  }
}

TEST(DesktopPacingTest, AStepALittleLateKeepsTheSchedule) {
  // Step 50 takes 20 ms: step 51 begins as soon as it can, step 52 is back on time.
  auto starts = RunLoop(10 * kSecondUs, 0.0, [](int step) { return step == 50 ? 20000 : 3000; });
  int64_t firstShown = starts[0] + 3000;  // the schedule counts from there
  EXPECT_EQ(starts[1], firstShown + kSecondUs / 60);
  EXPECT_EQ(starts[50], firstShown + 50 * kSecondUs / 60);
  EXPECT_EQ(starts[51], starts[50] + 20000);
  EXPECT_EQ(starts[52], firstShown + 52 * kSecondUs / 60);
  EXPECT_EQ(StepsBetween(starts, kEpochUs, kEpochUs + 10 * kSecondUs), 600);
}

TEST(DesktopPacingTest, TheScheduleBeginsAtTheFirstFrameAndAfterARestart) {
  desktop::FramePacer pacer;
  EXPECT_EQ(pacer.NextStart(5000), 5000 + kSecondUs / 60);
  EXPECT_EQ(pacer.NextStart(22000), 5000 + 2 * kSecondUs / 60);
  EXPECT_EQ(pacer.NextStart(39000), 5000 + 3 * kSecondUs / 60);
  // The window was inactive for a while: the schedule starts over, nothing is owed.
  pacer.Restart();
  EXPECT_EQ(pacer.NextStart(9000000), 9000000 + kSecondUs / 60);
  EXPECT_EQ(pacer.NextStart(9017000), 9000000 + 2 * kSecondUs / 60);
}

}  // namespace
