// Where the 640 x 480 picture goes in the window or on the screen.
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/desktop_logic.h"

namespace {

using desktop::PictureRect;
using desktop::Rect;

struct ScalingCase {
  int outW, outH;
  Rect expected;
};

TEST(DesktopScalingTest, PictureRectForTypicalOutputs) {
  const ScalingCase cases[] = {
      {640, 480, {0, 0, 640, 480}},          // the window as opened
      {1280, 960, {0, 0, 1280, 960}},        // the same window on a 2x high-DPI screen
      {800, 600, {80, 60, 640, 480}},        // no whole multiple above 1 fits: one copy, centred
      {1920, 1080, {320, 60, 1280, 960}},    // full HD screen: twice, black bars all round
      {3840, 2160, {640, 120, 2560, 1920}},  // 4K screen: four times
      {2560, 1440, {320, 0, 1920, 1440}},    // three times, bars left and right only
      {1366, 768, {363, 144, 640, 480}},     // 1.6 would fit, but only one whole copy does
      {320, 240, {0, 0, 320, 240}},          // smaller than the picture: scaled down, same shape
      {400, 480, {0, 90, 400, 300}},         // too narrow: bars above and below
      {640, 100, {253, 0, 133, 100}},        // too low: bars left and right
      {1, 1, {0, 0, 1, 1}},
      {0, 480, {0, 0, 0, 0}},  // a window with no area shows nothing
      {640, -5, {0, 0, 0, 0}},
  };
  for (const ScalingCase& c : cases) {
    Rect r = PictureRect(c.outW, c.outH);
    EXPECT_EQ(r, c.expected) << c.outW << " x " << c.outH << " gave " << r.x << "," << r.y << " "
                             << r.w << " x " << r.h;
  }
}

// Over a sweep of output sizes: the picture stays inside, centred, in its 4:3 shape; every output
// that holds the picture gets the largest whole multiple of it.
TEST(DesktopScalingTest, PictureRectIsCentredWholeMultipleOrFittingShape) {
  for (int outW = 100; outW <= 4000; outW += 37) {
    for (int outH = 100; outH <= 2400; outH += 23) {
      SCOPED_TRACE(testing::Message() << outW << " x " << outH);
      Rect r = PictureRect(outW, outH);
      ASSERT_GT(r.w, 0);
      ASSERT_GT(r.h, 0);
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.w, outW);
      EXPECT_LE(r.y + r.h, outH);
      EXPECT_LE(std::abs((outW - r.x - r.w) - r.x), 1);  // as much margin right as left
      EXPECT_LE(std::abs((outH - r.y - r.h) - r.y), 1);
      if (outW >= 640 && outH >= 480) {
        ASSERT_EQ(r.w % 640, 0);
        int scale = r.w / 640;
        EXPECT_EQ(r.h, 480 * scale);
        EXPECT_TRUE(640 * (scale + 1) > outW || 480 * (scale + 1) > outH) << "scale " << scale;
      } else {
        // Scaled down: one side fills the output, the other keeps the shape to within a pixel.
        EXPECT_TRUE(r.w == outW || r.h == outH);
        EXPECT_NEAR(static_cast<double>(r.w) * 3.0, static_cast<double>(r.h) * 4.0, 4.0);
      }
    }
  }
}

}  // namespace
