// The window's icon and the choice of renderer.
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "platform/desktop_logic.h"

namespace {

// BuiltInIcon fills the vector with 32 x 32 pixels for id 103 and sets the side length; the test
// reads the top byte of each pixel as its opacity, 0 being see-through and 0xFF opaque.
TEST(DesktopWindowTest, IconOneHundredThreeIsBuiltIn) {
  std::vector<uint32_t> pixels;
  int size = 0;
  ASSERT_TRUE(desktop::BuiltInIcon(103, &pixels, &size));
  ASSERT_EQ(size, 32);
  ASSERT_EQ(pixels.size(), 32u * 32u);
  EXPECT_EQ(pixels[0] >> 24, 0u);                // rounded corners are see-through
  EXPECT_EQ(pixels[16 * 32 + 16] >> 24, 0xFFu);  // the middle is opaque
  // Counting distinct fully opaque pixel values tells a drawn picture from a square of one colour:
  // at least three are required.
  std::set<uint32_t> opaque;
  for (uint32_t p : pixels) {
    if ((p >> 24) == 0xFF) opaque.insert(p);
  }
  EXPECT_GE(opaque.size(), 3u);  // a picture, not a flat square
}

TEST(DesktopWindowTest, OtherIconNumbersHaveNoIcon) {
  std::vector<uint32_t> pixels;
  int size = 0;
  // One vector and size serve every id; only the false return is checked, not whether the outputs
  // were written.
  for (int id : {0, 1, 102, 104, -1}) EXPECT_FALSE(desktop::BuiltInIcon(id, &pixels, &size)) << id;
}

TEST(DesktopWindowTest, CpuRasterisersAreToldFromGraphicsProcessors) {
  struct Case {
    const char* name;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"SWR (LLVM 6.0, 256 bits)", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) {
    // The null case requires IsSoftwareRasterizer to accept a null name and answer false, like the
    // empty string.
    EXPECT_EQ(desktop::IsSoftwareRasterizer(c.name), c.software) << (c.name ? c.name : "null");
  }
}

}  // namespace
