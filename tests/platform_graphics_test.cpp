// Drawing into the frame buffer: colour key and alpha, the "_a" alpha companion, blend alpha,
// boxes, rectangles with mirroring and clipping, scaling, handles and the call log.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform_fixture.h"
#include "picture_helpers.h"
#include "recording_table.h"
#include "stderr_capture.h"

namespace {

using picture_test::Argb;
using picture_test::InkOn;
using picture_test::LoadPng;
using picture_test::MakeImage;
using picture_test::Screen;

// Screen pixels are compared as 0xRRGGBB with no alpha byte, so these constants match what
// headless::Pixel returns for opaque colours.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

// Every test in this fixture starts with the platform initialised; the ASSERT in SetUp ends the
// test early if PlatformInit reports anything but 0. Several tests below expect the frame to start
// black after that.
class GraphicsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_EQ(PlatformInit(), 0);
  }
  // Fills the whole screen with opaque white under whatever blend mode is current, so callers
  // paint first and set a blend mode afterwards; painting under blend 128 would give grey, not
  // white.
  void PaintWhite() { DrawBox(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColor(255, 255, 255), TRUE); }
};

// ---------------------------------------------------------------------------------------------
// Colour key and alpha

struct KeyCase {
  const char* name;
  bool fileHasAlpha;
  // Built with Argb, so the alpha byte only reaches the picture when fileHasAlpha is set.
  uint32_t pixel;  // 0xAARRGGBB as written
  // Passed straight to DrawGraph: TRUE asks for the colour key or the alpha channel to be
  // honoured, FALSE draws every pixel opaque.
  int transFlag;
  uint32_t expected;  // on a white screen
};

class ColourKeyTest : public GraphicsTest, public ::testing::WithParamInterface<KeyCase> {};

// The picture is two pixels wide: the case's pixel, then opaque red. The red at x 11 shows the
// neighbour is unaffected, and the white at x 12 shows nothing is drawn past the width of 2.
TEST_P(ColourKeyTest, DrawsThePixelAsTheRuleSays) {
  const KeyCase& c = GetParam();
  // The last argument decides whether the PNG is written with an alpha channel, which decides
  // between colour key and alpha below.
  int h = LoadPng("pic.png", MakeImage({{c.pixel, Argb(255, 255, 0, 0)}}), c.fileHasAlpha);
  ASSERT_GT(h, 0);
  PaintWhite();
  ASSERT_EQ(DrawGraph(10, 20, h, c.transFlag), 0);
  EXPECT_EQ(headless::Pixel(10, 20), c.expected);
  EXPECT_EQ(headless::Pixel(11, 20), kRed);
  EXPECT_EQ(headless::Pixel(12, 20), kWhite);  // nothing beyond the picture
}

// Without alpha only pure 0x000000 is the key, so 0x000001 draws. With alpha the key is replaced
// by the alpha byte, so opaque black draws and alpha 0 vanishes. The half case: black at 128 over
// white gives div255(255 * 127) = 127 per channel, hence 0x7F7F7F.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourKeyTest,
    ::testing::Values(
        KeyCase{"NoAlphaKeyedBlackIsTransparent", false, Argb(255, 0, 0, 0), TRUE, kWhite},
        KeyCase{"NoAlphaUnkeyedBlackIsDrawn", false, Argb(255, 0, 0, 0), FALSE, 0x000000},
        KeyCase{"NoAlphaKeyedNearBlackIsDrawn", false, Argb(255, 0, 0, 1), TRUE, 0x000001},
        KeyCase{"AlphaKeyedOpaqueBlackIsDrawn", true, Argb(255, 0, 0, 0), TRUE, 0x000000},
        KeyCase{"AlphaKeyedClearPixelIsTransparent", true, Argb(0, 0, 0, 255), TRUE, kWhite},
        KeyCase{"AlphaUnkeyedClearPixelIsDrawnOpaque", true, Argb(0, 0, 0, 255), FALSE, kBlue},
        KeyCase{"AlphaKeyedHalfAlphaBlends", true, Argb(128, 0, 0, 0), TRUE, 0x7F7F7F}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The "_a" alpha companion

TEST_F(GraphicsTest, AlphaCompanionSuppliesAlphaFromItsRedChannel) {
  // A red/black picture without alpha, and a companion that clears the first pixel, keeps the
  // black second one opaque and half-covers the third.
  testdata::WriteFile("data/image/map.png",
                      testdata::EncodePng(MakeImage({{Argb(255, 255, 0, 0), Argb(255, 0, 0, 0),
                                                      Argb(255, 255, 0, 0)}}),
                                          false));
  // The companion's red channel becomes the alpha of the picture of the same name without "_a": 0
  // clears, 255 keeps, 128 half covers. For pixel 2, red at 128 over white keeps R at 255 and
  // gives G = B = 127, hence 0xFF7F7F.
  testdata::WriteFile("data/image/map_a.png",
                      testdata::EncodePng(MakeImage({{Argb(255, 0, 0, 0), Argb(255, 255, 255, 255),
                                                      Argb(255, 128, 128, 128)}}),
                                          false));
  // Only the picture's path is given; the companion is found by the loader, not by the caller.
  int h = LoadGraph("data/image/map.png", FALSE);
  ASSERT_GT(h, 0);
  PaintWhite();
  DrawGraph(0, 0, h, TRUE);
  EXPECT_EQ(headless::Pixel(0, 0), kWhite);     // alpha 0
  EXPECT_EQ(headless::Pixel(1, 0), 0x000000u);  // black but opaque: no colour key any more
  EXPECT_EQ(headless::Pixel(2, 0), 0xFF7F7Fu);  // red at 128 over white
  // With the trans flag FALSE the companion's alpha is not used at all, so every pixel of row 1 is
  // drawn at full strength.
  DrawGraph(0, 1, h, FALSE);
  EXPECT_EQ(headless::Pixel(0, 1), kRed);  // drawn opaque, alpha ignored
  EXPECT_EQ(headless::Pixel(1, 1), 0x000000u);
  EXPECT_EQ(headless::Pixel(2, 1), kRed);
}

// The companion's name keeps the picture's extension, so for a JPEG it is end1_a.jpg; its content
// is still decoded as a PNG, so the format follows the bytes, not the name.
TEST_F(GraphicsTest, JpegPictureTakesItsCompanionAlphaToo) {
  testdata::WriteFile("end/end1.jpg",
                      testdata::EncodeJpeg(testdata::Image::Filled(16, 16, Argb(255, 0, 0, 0))));
  // The mask is opaque white on its right half and black (alpha 0) on its left 8 columns.
  testdata::Image mask = testdata::Image::Filled(16, 16, Argb(255, 255, 255, 255));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) mask.pixels[y * 16 + x] = Argb(255, 0, 0, 0);
  }
  testdata::WriteFile("end/end1_a.png", testdata::EncodePng(mask, false));
  testdata::WriteFile("end/end1_a.jpg", testdata::ReadFile("end/end1_a.png"));  // a PNG inside
  int h = LoadGraph("end/end1.jpg", FALSE);
  ASSERT_GT(h, 0);
  PaintWhite();
  DrawGraph(0, 0, h, TRUE);
  EXPECT_EQ(headless::Pixel(3, 3), kWhite);  // left half cleared by the companion
  // JPEG compression is lossy, so the right half is only checked to be near black through its blue
  // byte.
  EXPECT_LT(headless::Pixel(12, 3) & 0xFF, 8u);  // right half: the (near) black picture
}

// Three failures share one outcome: a 3 x 1 companion for a 2 x 1 picture, bytes that start like a
// PNG but are damaged, and no companion. Each picture then falls back to the colour key, so its
// black pixel stays transparent.
TEST_F(GraphicsTest, CompanionOfAnotherSizeOrDamagedIsIgnored) {
  auto picture = MakeImage({{Argb(255, 0, 0, 0), Argb(255, 0, 255, 0)}});
  testdata::WriteFile("a.png", testdata::EncodePng(picture, false));
  testdata::WriteFile("a_a.png", testdata::EncodePng(testdata::Image::Filled(3, 1, Argb(255, 255, 255, 255)), false));
  testdata::WriteFile("b.png", testdata::EncodePng(picture, false));
  testdata::WriteFile("b_a.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  testdata::WriteFile("c.png", testdata::EncodePng(picture, false));  // no companion at all
  // Collects what is written to stderr for as long as it lives, so the two messages checked at the
  // end come from these loads only.
  StderrCapture told;
  for (const char* path : {"a.png", "b.png", "c.png"}) {
    SCOPED_TRACE(path);
    int h = LoadGraph(path, FALSE);
    ASSERT_GT(h, 0);
    PaintWhite();
    DrawGraph(0, 0, h, TRUE);
    EXPECT_EQ(headless::Pixel(0, 0), kWhite);  // still colour-keyed
    EXPECT_EQ(headless::Pixel(1, 0), kGreen);
  }
  // The player is told of the companions that are there but unusable; a missing one is normal.
  EXPECT_EQ(told.Lines(),
            (std::vector<std::string>{
                "could not load alpha picture " + platform::AbsolutePath("a_a.png") +
                    ": its size differs from the picture's",
                "could not load alpha picture " + platform::AbsolutePath("b_a.png") +
                    ": not a PNG or JPEG picture"}));
}

// The companion name puts "_a" before the extension, or at the end when there is none. It is
// opened right after the picture, even when the picture itself is missing; that load still returns
// -1.
TEST_F(GraphicsTest, EveryLoadAlsoTriesTheCompanionThroughTheFileAccessTable) {
  testdata::WriteFile("data/image/map.png",
                      testdata::EncodePng(testdata::Image::Filled(2, 2, Argb(255, 1, 2, 3)), false));
  testdata::WriteFile("data/image/end/end1.jpg",
                      testdata::EncodeJpeg(testdata::Image::Filled(8, 8, Argb(255, 200, 0, 0))));
  testdata::WriteFile("data/noext", testdata::EncodePng(testdata::Image::Filled(1, 1, 0xFFFFFFFF), false));
  RecordingFileTable recorder;
  EXPECT_GT(LoadGraph("data/image/map.png", FALSE), 0);
  EXPECT_GT(LoadGraph("data/image/end/end1.jpg", FALSE), 0);
  EXPECT_GT(LoadGraph("data/noext", FALSE), 0);
  EXPECT_EQ(LoadGraph("data/image/missing.png", FALSE), -1);
  EXPECT_EQ(recorder.openedPaths(),
            (std::vector<std::string>{"data/image/map.png", "data/image/map_a.png",
                                      "data/image/end/end1.jpg", "data/image/end/end1_a.jpg",
                                      "data/noext", "data/noext_a", "data/image/missing.png",
                                      "data/image/missing_a.png"}));
}

// ---------------------------------------------------------------------------------------------
// Blend alpha

struct BlendCase {
  const char* name;
  int mode;
  int param;
  // A single-pixel picture is drawn over the screen, which is expected to be black at this point.
  uint32_t expected;  // a (200, 100, 40) pixel over black
};

class BlendTest : public GraphicsTest, public ::testing::WithParamInterface<BlendCase> {};

// Both draws use an opaque, non-black pixel, so the trans flag changes nothing here and the two
// results must match.
TEST_P(BlendTest, PictureOverBlack) {
  const BlendCase& c = GetParam();
  int h = LoadPng("p.png", MakeImage({{Argb(255, 200, 100, 40)}}), false);
  ASSERT_GT(h, 0);
  SetDrawBlendMode(c.mode, c.param);
  DrawGraph(5, 5, h, FALSE);
  DrawGraph(6, 5, h, TRUE);
  EXPECT_EQ(headless::Pixel(5, 5), c.expected);
  EXPECT_EQ(headless::Pixel(6, 5), c.expected);
  // The count of pixels off the black background is 2 when both draws showed up and 0 when the
  // blend alpha suppressed them.
  EXPECT_EQ(InkOn(0).count, c.expected == 0 ? 0 : 2);
}

// The parameter only matters in BLENDMODE_ALPHA, where it is clamped to 0..255: 0 and below draw
// nothing and 300 acts as 255. 510 must not be reduced modulo 256, which would give 254. Alpha 1:
// 200 / 255 rounds to 1, 100 / 255 and 40 / 255 round to 0, hence 0x010000.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendTest,
    ::testing::Values(BlendCase{"NoBlend", BLENDMODE_NOBLEND, 0, 0xC86428},
                      BlendCase{"NoBlendIgnoresParam", BLENDMODE_NOBLEND, 7, 0xC86428},
                      BlendCase{"Alpha255", BLENDMODE_ALPHA, 255, 0xC86428},
                      // round(200 * 128 / 255) = 100, round(100 * 128 / 255) = 50, 40 -> 20
                      BlendCase{"Alpha128", BLENDMODE_ALPHA, 128, 0x643214},
                      BlendCase{"Alpha1", BLENDMODE_ALPHA, 1, 0x010000},
                      BlendCase{"Alpha0DrawsNothing", BLENDMODE_ALPHA, 0, 0},
                      BlendCase{"NegativeDrawsNothing", BLENDMODE_ALPHA, -2, 0},
                      BlendCase{"VeryNegativeDrawsNothing", BLENDMODE_ALPHA, -1000000, 0},
                      BlendCase{"Over255ActsAs255", BLENDMODE_ALPHA, 300, 0xC86428},
                      BlendCase{"Alpha254NotWrapped", BLENDMODE_ALPHA, 254 + 256, 0xC86428}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, BlendMixesWithWhatIsOnScreen) {
  // 0.5 * (200, 100, 40) + 0.5 * (100, 200, 0), per the rounding rule.
  int h = LoadPng("p.png", MakeImage({{Argb(255, 200, 100, 40)}}), false);
  // Drawn before any blend mode is set, so the green-yellow box is at full strength.
  DrawBox(0, 0, 4, 4, GetColor(100, 200, 0), TRUE);
  SetDrawBlendMode(BLENDMODE_ALPHA, 128);
  DrawGraph(1, 1, h, FALSE);
  // (200*128 + 100*127) / 255 = 150.2; (100*128 + 200*127) / 255 = 149.8; 40*128/255 = 20.1
  EXPECT_EQ(headless::Pixel(1, 1), 0x969614u);
  // Blend alpha and picture alpha multiply: 128 * 128 / 255 -> 64.
  int half = LoadPng("q.png", MakeImage({{Argb(128, 255, 255, 255)}}), true);
  // (10, 10) is still black, so 255 * 64 / 255 = 64 per channel, hence 0x404040.
  DrawGraph(10, 10, half, TRUE);
  EXPECT_EQ(headless::Pixel(10, 10), 0x404040u);
  // A keyed pixel stays keyed under blending.
  int keyed = LoadPng("k.png", MakeImage({{Argb(255, 0, 0, 0)}}), false);
  // The box is drawn with blend 128 still in force, over black, so its blue becomes 128. The keyed
  // pixel drawn on it then leaves it untouched.
  DrawBox(20, 20, 21, 21, GetColor(0, 0, 255), TRUE);
  DrawGraph(20, 20, keyed, TRUE);
  EXPECT_EQ(headless::Pixel(20, 20), 0x000080u);  // the blue box blended at 128 only
}

// Alpha runs 0, 7 ... 252 across the row while red falls and green rises, so every column blends
// differently and a column taken from the wrong place shows up.
TEST_F(GraphicsTest, BlendTableCoversEveryPixelPathOfAWidePicture) {
  // 37 pixels wide (vector groups and a tail), mirrored and not, all alpha levels.
  std::vector<uint32_t> row;
  for (int x = 0; x < 37; ++x) {
    uint32_t a = static_cast<uint32_t>(x * 7);
    row.push_back(Argb(a, static_cast<uint32_t>(255 - x * 5), static_cast<uint32_t>(x * 6), 77));
  }
  int h = LoadPng("wide.png", MakeImage({row}), true);
  ASSERT_GT(h, 0);
  for (int blend : {255, 200, 3}) {
    for (int turn : {FALSE, TRUE}) {
      SCOPED_TRACE(std::to_string(blend) + (turn ? " mirrored" : ""));
      DrawBox(0, 0, 64, 1, GetColor(10, 20, 30), TRUE);
      SetDrawBlendMode(BLENDMODE_ALPHA, blend);
      // Draws the whole 37-pixel row; with turn set, screen column x takes source column 36 - x.
      DrawRectGraph(0, 0, 0, 0, 37, 1, h, TRUE, turn);
      // Reset so the next round's background box is painted at full strength, not blended over the
      // last result.
      SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
      for (int x = 0; x < 37; ++x) {
        uint32_t s = row[turn ? 36 - x : x];
        // Rounds v / 255 to the nearest integer: (v * 2 + 255) / 510 equals floor(v / 255 + 0.5).
        // For 128 * 200 = 25600 it gives 100.
        auto div255 = [](uint32_t v) { return (v * 2 + 255) / 510; };
        uint32_t a = div255((s >> 24) * static_cast<uint32_t>(blend));
        auto mix = [&](int shift, uint32_t dst) {
          return div255(((s >> shift) & 0xFF) * a + dst * (255 - a)) << shift;
        };
        EXPECT_EQ(headless::Pixel(x, 0), mix(16, 10) | mix(8, 20) | mix(0, 30)) << x;
      }
    }
  }
}

// Rectangles of two pictures with clear margins (one with alpha, one colour-keyed), through every
// combination of flags, checked pixel by pixel against the drawing rule written out plainly.
struct RectCase {
  // Destination corner, source corner and size of one DrawRectGraph call; sizes may run past the
  // picture or off the screen.
  int destX, destY, srcX, srcY, w, h;
};

// Lets gtest print a failing case as its coordinates instead of raw bytes.
void PrintTo(const RectCase& c, std::ostream* os) {
  *os << "dest (" << c.destX << ", " << c.destY << ") src (" << c.srcX << ", " << c.srcY << ") "
      << c.w << " x " << c.h;
}

class RectModelTest : public GraphicsTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectModelTest, MatchesTheRuleWrittenOut) {
  const RectCase& c = GetParam();
  // 29 x 6 pictures: wide enough for a tail after any group of pixels, and small enough to cover
  // completely.
  constexpr int kW = 29, kH = 6;
  std::vector<std::vector<uint32_t>> alphaRows, keyedRows;
  for (int y = 0; y < kH; ++y) {
    std::vector<uint32_t> a, k;
    for (int x = 0; x < kW; ++x) {
      // The left margin grows by one column per row (3 + y columns) and the right one is 4 columns
      // wide. Margins are alpha 0 in one picture and key black in the other.
      bool margin = x < 3 + y || x >= kW - 4;
      uint32_t alpha = margin ? 0 : static_cast<uint32_t>((x * 31 + y * 17) % 256);
      uint32_t r = static_cast<uint32_t>(x * 9), g = static_cast<uint32_t>(y * 40), b = 200;
      a.push_back(Argb(alpha, r, g, b));
      // Besides the margins, every pixel with (x + y) % 5 == 0 is key black, so transparent pixels
      // also turn up inside the keyed picture.
      k.push_back(margin || (x + y) % 5 == 0 ? Argb(255, 0, 0, 0) : Argb(255, r, g, b));
    }
    alphaRows.push_back(a);
    keyedRows.push_back(k);
  }
  const int withAlpha = LoadPng("alpha.png", MakeImage(alphaRows), true);
  const int keyed = LoadPng("keyed.png", MakeImage(keyedRows), false);
  ASSERT_GT(withAlpha, 0);
  ASSERT_GT(keyed, 0);
  auto div255 = [](uint32_t v) { return (v * 2 + 255) / 510; };
  for (int picture : {withAlpha, keyed}) {
    const auto& rows = picture == withAlpha ? alphaRows : keyedRows;
    for (int trans : {FALSE, TRUE}) {
      for (int turn : {FALSE, TRUE}) {
        for (int blend : {255, 160}) {
          SCOPED_TRACE(::testing::Message() << (picture == withAlpha ? "alpha" : "keyed") << " trans "
                                            << trans << " turn " << turn << " blend " << blend);
          // The background is painted with no blend, either the fixture's starting state or the
          // reset at the end of the last round.
          DrawBox(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColor(30, 60, 90), TRUE);
          // The model starts from a copy of the painted screen and is updated pixel by pixel by
          // the same rule the drawing must follow.
          std::vector<uint32_t> expected = Screen();
          SetDrawBlendMode(BLENDMODE_ALPHA, blend);
          DrawRectGraph(c.destX, c.destY, c.srcX, c.srcY, c.w, c.h, picture, trans, turn);
          SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
          for (int j = 0; j < c.h; ++j) {
            for (int i = 0; i < c.w; ++i) {
              int x = c.destX + i, y = c.destY + j;
              // Mirroring flips inside the destination: screen column i takes source column srcX +
              // w - 1 - i, so a clipped source column lands where the mirror puts it.
              int sx = turn ? c.srcX + c.w - 1 - i : c.srcX + i, sy = c.srcY + j;
              // A screen pixel off the screen, or whose source is outside the picture, stays as
              // painted; neither check moves the other pixels.
              if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) continue;
              if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
              uint32_t p = rows[sy][sx];
              // For the keyed picture the pixel's own alpha is 0 for pure black and 255 for
              // anything else.
              uint32_t own = picture == withAlpha ? p >> 24 : ((p & 0xFFFFFF) == 0 ? 0 : 255);
              // With trans FALSE the pixel's own alpha is replaced by 255, then scaled by the
              // blend alpha: blend 160 on an opaque pixel gives div255(255 * 160) = 160.
              uint32_t a = div255((trans ? own : 255) * static_cast<uint32_t>(blend));
              uint32_t& d = expected[y * SCREEN_WIDTH + x];
              uint32_t out = 0;
              for (int shift : {16, 8, 0}) {
                out |= div255(((p >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a)) << shift;
              }
              d = out;
            }
          }
          EXPECT_EQ(Screen(), expected);
        }
      }
    }
  }
}

// The cases are: the whole picture; an inner piece; a source overhanging all four sides; a
// destination off the left edge; one crossing the bottom-right corner of the 640 x 480 screen; a
// single pixel; and a source running 21 columns past the right edge.
INSTANTIATE_TEST_SUITE_P(Cases, RectModelTest,
                         ::testing::Values(RectCase{5, 7, 0, 0, 29, 6}, RectCase{5, 7, 2, 1, 20, 4},
                                           RectCase{5, 7, -6, -2, 40, 10}, RectCase{-9, 3, 4, 0, 25, 6},
                                           RectCase{630, 476, 0, 0, 29, 6}, RectCase{100, 100, 13, 2, 1, 1},
                                           RectCase{100, 100, 20, 0, 30, 6}),
                         [](const auto& info) { return "Rect" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------
// Boxes

struct BoxCase {
  const char* name;
  int x1, y1, x2, y2, fill;
  // Corners here are already in order, unclipped for outlines, so the sides of a partly off-screen
  // outline lie off the screen and are not redrawn at its edge.
  int left, top, right, bottom;  // expected filled area [left, right) x [top, bottom); empty when left >= right
};

// Names the case in failure output.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class BoxTest : public GraphicsTest, public ::testing::WithParamInterface<BoxCase> {
 protected:
  // Every pixel of the screen is `ink` inside the case's expected area and `paper` elsewhere;
  // the first few that are not are reported.
  static void ExpectOnlyTheArea(const BoxCase& c, uint32_t ink, uint32_t paper) {
    // For outlines only the first and last row and column of the expected area count as ink.
    auto inside = [&](int x, int y) {
      if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return false;
      if (c.fill) return true;
      return x == c.left || x == c.right - 1 || y == c.top || y == c.bottom - 1;
    };
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const uint32_t expected = inside(x, y) ? ink : paper;
        // Every wrong pixel is counted, but only the first five are reported, so that a wholly
        // wrong screen doesn't flood the output.
        if (headless::Pixel(x, y) != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << headless::Pixel(x, y)
                        << ", not " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_P(BoxTest, CoversExactlyItsArea) {
  const BoxCase& c = GetParam();
  // The background is read before drawing and must differ from the white ink, or a missing box
  // could not be told from a drawn one.
  const uint32_t paper = headless::Pixel(0, 0);
  ASSERT_NE(paper, kWhite);
  DrawBox(c.x1, c.y1, c.x2, c.y2, GetColor(255, 255, 255), c.fill);
  ExpectOnlyTheArea(c, kWhite, paper);
}

// Under blending a pixel drawn twice would come out darker than its neighbours: black at 128 over
// white gives 0x7F7F7F once and 0x3F3F3F twice.
TEST_P(BoxTest, DrawsEachPixelOnceUnderBlending) {
  const BoxCase& c = GetParam();
  // Painted before the blend mode is set, so the background is full white; the blend then applies
  // to the box only.
  PaintWhite();
  SetDrawBlendMode(BLENDMODE_ALPHA, 128);
  DrawBox(c.x1, c.y1, c.x2, c.y2, GetColor(0, 0, 0), c.fill);
  ExpectOnlyTheArea(c, 0x7F7F7Fu, kWhite);
}

// DrawBox takes corners in either order, treats the second corner as exclusive and clips to the
// screen: 640..600 covers 600..639. 0..-40 becomes -40..0 and lies wholly off screen. Zero width
// or height draws nothing. Thin outlines, such as two rows high, must not blend any pixel twice
// where their sides meet.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxTest,
    ::testing::Values(BoxCase{"WholeScreen", 0, 0, 640, 480, TRUE, 0, 0, 640, 480},
                      BoxCase{"Normal", 10, 20, 30, 25, TRUE, 10, 20, 30, 25},
                      BoxCase{"WipeBarFromTheRight", 640, 24, 600, 48, TRUE, 600, 24, 640, 48},
                      BoxCase{"BothCornersReversed", 10, 40, 5, 30, TRUE, 5, 30, 10, 40},
                      BoxCase{"Outline", 8, 42, 153, 28, FALSE, 8, 28, 153, 42},
                      BoxCase{"OutlineTwoHigh", 50, 50, 60, 52, FALSE, 50, 50, 60, 52},
                      BoxCase{"OutlineOneWide", 50, 50, 51, 60, FALSE, 50, 50, 51, 60},
                      BoxCase{"OutlinePartlyOffScreen", -5, -5, 700, 10, FALSE, -5, -5, 700, 10},
                      BoxCase{"ClippedWipeBar", 0, 0, 680, 24, TRUE, 0, 0, 640, 24},
                      BoxCase{"NegativeWipePosition", 0, 0, -40, 24, TRUE, 0, 0, 0, 0},
                      BoxCase{"FarOffScreen", -5000, -5000, -4000, -4000, TRUE, 0, 0, 0, 0},
                      BoxCase{"FarBeyondScreen", 100000, 0, 200000, 480, TRUE, 0, 0, 0, 0},
                      BoxCase{"ZeroWidth", 100, 100, 100, 200, TRUE, 0, 0, 0, 0},
                      BoxCase{"ZeroWidthOutline", 100, 100, 100, 200, FALSE, 0, 0, 0, 0},
                      BoxCase{"ZeroHeight", 100, 100, 200, 100, TRUE, 0, 0, 0, 0},
                      BoxCase{"ZeroHeightOutline", 100, 100, 200, 100, FALSE, 0, 0, 0, 0},
                      BoxCase{"OutlineOneHigh", 50, 50, 60, 51, FALSE, 50, 50, 60, 51},
                      BoxCase{"OutlineOnePixel", 50, 50, 51, 51, FALSE, 50, 50, 51, 51},
                      BoxCase{"OutlineTwoWide", 50, 50, 52, 60, FALSE, 50, 50, 52, 60},
                      BoxCase{"OutlineThreeHigh", 50, 50, 60, 53, FALSE, 50, 50, 60, 53}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, BoxesHonourTheBlendAlphaAndDrawBlack) {
  PaintWhite();
  DrawBox(0, 0, 10, 10, GetColor(0, 0, 0), TRUE);
  // Drawn with no blend, so the box's black replaces the white; black is not treated as a colour
  // key for boxes.
  EXPECT_EQ(headless::Pixel(5, 5), 0u);  // black is a colour, not "nothing"
  SetDrawBlendMode(BLENDMODE_ALPHA, 128);
  DrawBox(20, 0, 30, 10, GetColor(0, 0, 0), TRUE);
  EXPECT_EQ(headless::Pixel(25, 5), 0x7F7F7Fu);
  // An outline under blend 128: its corner is covered by two of its sides but must still come out
  // 0x7F7F7F, and its inside stays white.
  DrawBox(40, 0, 50, 10, GetColor(0, 0, 0), FALSE);
  EXPECT_EQ(headless::Pixel(40, 0), 0x7F7F7Fu);  // a border pixel, blended once only
  EXPECT_EQ(headless::Pixel(45, 5), kWhite);
  // A negative blend alpha draws nothing, as with pictures.
  SetDrawBlendMode(BLENDMODE_ALPHA, -2);
  DrawBox(60, 0, 70, 10, GetColor(0, 0, 0), TRUE);
  EXPECT_EQ(headless::Pixel(65, 5), kWhite);
}

// GetColor packs 0xRRGGBB and clamps each part to 0..255: 256 becomes 255, -1 becomes 0 and 300
// becomes 255.
TEST_F(GraphicsTest, GetColorClampsInsteadOfWrapping) {
  EXPECT_EQ(GetColor(0, 0, 0), 0u);
  EXPECT_EQ(GetColor(255, 128, 1), 0xFF8001u);
  EXPECT_EQ(GetColor(256, -1, 300), 0xFF00FFu);
}

// ---------------------------------------------------------------------------------------------
// Rectangles: mirroring and clipping

class RectTest : public GraphicsTest {
 protected:
  // A failed ASSERT in SetUp ends the test before its body, so every test below can use the sheet
  // as loaded.
  void SetUp() override {
    GraphicsTest::SetUp();
    // A 3 x 2 sheet: [R G B] over [W R G].
    sheet = LoadPng("sheet.png",
                    MakeImage({{Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255)},
                               {Argb(255, 255, 255, 255), Argb(255, 255, 0, 0), Argb(255, 0, 255, 0)}}),
                    false);
    ASSERT_GT(sheet, 0);
  }
  // Reads n screen pixels to the right of (x, y), to compare a whole row at once.
  std::vector<uint32_t> Row(int x, int y, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(headless::Pixel(x + i, y));
    return out;
  }
  // Stays -1 if loading fails; SetUp's ASSERT stops the test in that case.
  int sheet = -1;
};

// The sheet has no black pixel, so TRUE draws it whole; the 0 at each end of a row is the
// untouched black screen.
TEST_F(RectTest, MirrorFlipsWithinTheSameDestination) {
  DrawRectGraph(100, 50, 0, 0, 3, 2, sheet, TRUE, FALSE);
  DrawRectGraph(200, 50, 0, 0, 3, 2, sheet, TRUE, TRUE);
  EXPECT_EQ(Row(99, 50, 5), (std::vector<uint32_t>{0, kRed, kGreen, kBlue, 0}));
  EXPECT_EQ(Row(199, 50, 5), (std::vector<uint32_t>{0, kBlue, kGreen, kRed, 0}));
  // Row 1 [W R G] mirrored reads [G R W].
  EXPECT_EQ(Row(199, 51, 5), (std::vector<uint32_t>{0, kGreen, kRed, kWhite, 0}));
  // A two-pixel cell [A, B] gives [B, A]; any nonzero turn flag mirrors.
  DrawRectGraph(300, 60, 1, 0, 2, 1, sheet, FALSE, 7);
  EXPECT_EQ(Row(300, 60, 2), (std::vector<uint32_t>{kBlue, kGreen}));
}

TEST_F(RectTest, SourceWhollyOutsideDrawsNothing) {
  const std::vector<uint32_t> before = Screen();
  struct Source {
    int x, y, w, h;
  };
  // The sources lie below, right, left, above and just past the 2-row bottom of the 3 x 2 sheet.
  // Two sit near the int maximum, so that adding their size passes it, and one has a huge width
  // with a negative height. Each call still returns 0 and draws nothing.
  for (Source src : {Source{0, 999900, 130, 130}, Source{130, 1999800, 130, 130}, Source{3, 0, 3, 2},
                     Source{-3, 0, 3, 2}, Source{0, -2, 3, 2}, Source{0, 2, 3, 2},
                     Source{2147483600, 2147483600, 130, 130}, Source{0, 0, 2147483647, -5}}) {
    for (int turn : {FALSE, TRUE}) {
      EXPECT_EQ(DrawRectGraph(10, 10, src.x, src.y, src.w, src.h, sheet, TRUE, turn), 0);
      EXPECT_EQ(DrawRectGraph(10, 10, src.x, src.y, src.w, src.h, sheet, FALSE, turn), 0);
    }
  }
  // A zero width and a negative height draw nothing but still return 0.
  EXPECT_EQ(DrawRectGraph(10, 10, 0, 0, 0, 2, sheet, FALSE, FALSE), 0);
  EXPECT_EQ(DrawRectGraph(10, 10, 0, 0, 3, -1, sheet, FALSE, FALSE), 0);
  EXPECT_EQ(Screen(), before);
}

TEST_F(RectTest, SourcePartlyOutsideDrawsOnlyThePartInsideWhereItBelongs) {
  PaintWhite();
  // Source x from -1, 4 wide: rectangle column 0 is outside, columns 1 to 3 are R G B.
  DrawRectGraph(10, 10, -1, 0, 5, 1, sheet, FALSE, FALSE);
  // Screen column 10 takes source column -1 and stays white; 11 to 13 take R G B; 14 takes column
  // 3, past the sheet, and stays white.
  EXPECT_EQ(Row(10, 10, 5), (std::vector<uint32_t>{kWhite, kRed, kGreen, kBlue, kWhite}));
  // Mirrored: the same columns, flipped inside the 5-wide destination.
  DrawRectGraph(10, 20, -1, 0, 5, 1, sheet, FALSE, TRUE);
  // Mirrored, screen column i takes source column 3 - i: 3 is outside (white), 2 is B, 1 is G, 0
  // is R, and -1 is outside (white).
  EXPECT_EQ(Row(10, 20, 5), (std::vector<uint32_t>{kWhite, kBlue, kGreen, kRed, kWhite}));
  // Source rows from -1: the first destination row stays, the second is row 0.
  DrawRectGraph(10, 30, 0, -1, 3, 2, sheet, FALSE, FALSE);
  EXPECT_EQ(Row(10, 30, 3), (std::vector<uint32_t>{kWhite, kWhite, kWhite}));
  EXPECT_EQ(Row(10, 31, 3), (std::vector<uint32_t>{kRed, kGreen, kBlue}));
}

TEST_F(RectTest, DestinationsOffScreenAreClipped) {
  const std::vector<uint32_t> before = Screen();
  // Destinations far off each edge, including the largest ints, return 0 and leave the screen
  // unchanged.
  EXPECT_EQ(DrawRectGraph(-10000, 100, 0, 0, 3, 2, sheet, TRUE, FALSE), 0);
  EXPECT_EQ(DrawRectGraph(100, -10000, 0, 0, 3, 2, sheet, TRUE, TRUE), 0);
  EXPECT_EQ(DrawRectGraph(10000, 100, 0, 0, 3, 2, sheet, TRUE, FALSE), 0);
  EXPECT_EQ(DrawGraph(-2147483647, -2147483647, sheet, FALSE), 0);
  EXPECT_EQ(DrawGraph(2147483647, 2147483647, sheet, FALSE), 0);
  EXPECT_EQ(Screen(), before);
  // Partly off the left and bottom-right edges.
  DrawGraph(-1, 0, sheet, FALSE);
  EXPECT_EQ(Row(0, 0, 3), (std::vector<uint32_t>{kGreen, kBlue, 0}));
  // Mirrored from x -2: x -2 takes B, x -1 takes G and only x 0 is on screen, with R.
  DrawRectGraph(-2, 5, 0, 0, 3, 1, sheet, FALSE, TRUE);
  EXPECT_EQ(Row(0, 5, 2), (std::vector<uint32_t>{kRed, 0}));
  // Only the top-left 2 x 1 of the sheet reaches the bottom-right corner.
  DrawGraph(638, 479, sheet, FALSE);
  EXPECT_EQ(Row(638, 479, 2), (std::vector<uint32_t>{kRed, kGreen}));
  // 4 pixels from the sheet at (-1, 0) (G B over R G), 1 from the mirrored row and 2 from the
  // corner.
  EXPECT_EQ(InkOn(0).count, 4 + 1 + 2);
}

// ---------------------------------------------------------------------------------------------
// Scaling

TEST_F(RectTest, ExtendScalesToTheNearestPixel) {
  // [R G B] doubled into 6 x 4: each source pixel becomes a 2 x 2 block.
  DrawRectExtendGraph(10, 10, 16, 14, 0, 0, 3, 2, sheet, FALSE);
  // Each screen pixel samples the source at its centre scaled back: screen column 2 gives 2.5 * 3
  // / 6 = 1.25, hence source column 1, green.
  EXPECT_EQ(Row(10, 10, 6), (std::vector<uint32_t>{kRed, kRed, kGreen, kGreen, kBlue, kBlue}));
  // Row 11 samples source row (1.5 * 2 / 4) = 0.75, still row 0.
  EXPECT_EQ(Row(10, 11, 6), Row(10, 10, 6));
  EXPECT_EQ(Row(10, 13, 6), (std::vector<uint32_t>{kWhite, kWhite, kRed, kRed, kGreen, kGreen}));
  // The second corner (16, 14) is exclusive, so column 16 and row 14 stay black.
  EXPECT_EQ(headless::Pixel(16, 10), 0u);
  EXPECT_EQ(headless::Pixel(10, 14), 0u);
  // Squeezed into 2 x 1: samples at the centres of columns 0.75 and 2.25, row 1.
  DrawRectExtendGraph(30, 30, 32, 31, 0, 0, 3, 2, sheet, FALSE);
  // Screen column 0 samples 0.5 * 3 / 2 = 0.75 and column 1 samples 2.25, both on row 0.5 * 2 / 1
  // = 1, giving W and G; column 32 is past the destination.
  EXPECT_EQ(Row(30, 30, 3), (std::vector<uint32_t>{kWhite, kGreen, 0}));
}

TEST_F(RectTest, ExtendClipsAndRefusesEmptyRectangles) {
  const std::vector<uint32_t> before = Screen();
  // Unlike DrawBox, a reversed destination is not swapped: 20..10 draws nothing and returns 0.
  EXPECT_EQ(DrawRectExtendGraph(20, 20, 10, 30, 0, 0, 3, 2, sheet, FALSE), 0);  // reversed
  EXPECT_EQ(DrawRectExtendGraph(20, 20, 30, 30, 0, 0, 0, 2, sheet, FALSE), 0);
  EXPECT_EQ(DrawRectExtendGraph(20, 20, 30, 30, 0, 999900, 3, 2, sheet, FALSE), 0);
  EXPECT_EQ(DrawRectExtendGraph(-20000, 0, -10000, 100, 0, 0, 3, 2, sheet, FALSE), 0);
  // Extents spanning nearly the whole int range must neither draw nor fail.
  EXPECT_EQ(DrawRectExtendGraph(-2147483647, 0, 2147483647, 1, 0, 0, 2147483647, 1, sheet, FALSE), 0);
  EXPECT_EQ(Screen(), before);
  // Source partly outside: the 6-wide source from x -3 leaves the left half empty.
  PaintWhite();
  // At 1:1 scale, screen columns 0 to 2 take source -3 to -1 and stay white; 3 to 5 take R G B;
  // column 6 is past the destination.
  DrawRectExtendGraph(0, 0, 6, 1, -3, 0, 6, 1, sheet, FALSE);
  EXPECT_EQ(Row(0, 0, 7), (std::vector<uint32_t>{kWhite, kWhite, kWhite, kRed, kGreen, kBlue, kWhite}));
  // Three times the screen's width and height, from (-640, -480): the screen shows the middle
  // source column, row 0 above y 240 and row 1 below.
  DrawRectExtendGraph(-640, -480, 1280, 960, 0, 0, 3, 2, sheet, FALSE);
  EXPECT_EQ(headless::Pixel(0, 0), kGreen);
  EXPECT_EQ(headless::Pixel(639, 239), kGreen);
  EXPECT_EQ(headless::Pixel(0, 240), kRed);
  EXPECT_EQ(headless::Pixel(639, 479), kRed);
}

TEST_F(GraphicsTest, ExtendAsTheBackEffectUsesIt) {
  // 256 x 128 under alpha 190, squeezed by 20 x 50, keyed.
  testdata::Image effect = testdata::Image::Filled(256, 128, Argb(255, 255, 255, 255));
  // Column 0 of every row is key black; everything else is opaque white.
  for (int y = 0; y < 128; ++y) effect.pixels[y * 256] = Argb(255, 0, 0, 0);
  int h = LoadPng("back_effect.png", effect, false);
  ASSERT_GT(h, 0);
  SetDrawBlendMode(BLENDMODE_ALPHA, 190);
  // The destination runs past the screen's 640 x 480 corner, so only columns 600..639 and rows
  // 440..479 are drawn.
  DrawRectExtendGraph(600, 440, 600 + 236, 440 + 78, 0, 0, 256, 128, h, TRUE);
  SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  picture_test::Ink ink = InkOn(0);
  // Column 600 samples 0.5 * 256 / 236, about 0.54, which is source column 0 and keyed; column 601
  // samples about 1.63, column 1, which is white.
  EXPECT_EQ(ink.left, 601);  // column 600 samples the keyed black column
  EXPECT_EQ(ink.top, 440);
  EXPECT_EQ(ink.right, 639);
  EXPECT_EQ(ink.bottom, 479);
  // White at blend 190 over black gives 190 per channel, hence 0xBEBEBE.
  EXPECT_EQ(headless::Pixel(620, 460), 0xBEBEBEu);
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST_F(GraphicsTest, HandlesAreNeverZeroAndEachLoadGivesItsOwn) {
  testdata::WriteFile("data/image/map.png",
                      testdata::EncodePng(testdata::Image::Filled(4, 2, 0xFF102030), false));
  int first = LoadGraph("data/image/map.png", FALSE);
  // Loading the same file twice gives two separate handles, not a shared one.
  int second = LoadGraph("data/image/map.png", FALSE);
  EXPECT_NE(first, 0);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);
  int w = 0, h = 0;
  EXPECT_EQ(GetGraphSize(second, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(LoadGraph("data/image/none.png", FALSE), -1);
  // A missing file and a null path both return -1.
  EXPECT_EQ(LoadGraph(nullptr, FALSE), -1);
  // Deleting one leaves the other.
  EXPECT_EQ(DeleteGraph(first), 0);
  EXPECT_EQ(DrawGraph(0, 0, second, FALSE), 0);
  EXPECT_EQ(headless::Pixel(0, 0), 0x102030u);
}

TEST_F(GraphicsTest, BadHandlesDoNothing) {
  int good = LoadPng("p.png", testdata::Image::Filled(8, 8, 0xFFFFFFFF), false);
  int deleted = LoadPng("d.png", testdata::Image::Filled(8, 8, 0xFFFFFFFF), false);
  ASSERT_EQ(DeleteGraph(deleted), 0);
  const std::vector<uint32_t> before = Screen();
  // The bad handles include a deleted one, one past the real ones, a graph tag with every slot bit
  // set, and a sound tag with a live graph's slot, so the tag is checked as well as the slot.
  for (int bad : {-1, 0, deleted, good + 1000, platform::kGraphTag | 0xFFFFFF,
                  platform::kSoundTag | (good & platform::kHandleSlotMask), 12345, -12345}) {
    SCOPED_TRACE(bad);
    // Preset to -7 so the checks below show that a refused call leaves its outputs untouched.
    int w = -7, h = -7;
    EXPECT_EQ(GetGraphSize(bad, &w, &h), -1);
    EXPECT_EQ(w, -7);
    EXPECT_EQ(DrawGraph(0, 0, bad, FALSE), -1);
    EXPECT_EQ(DrawRectGraph(0, 0, 0, 0, 8, 8, bad, FALSE, TRUE), -1);
    EXPECT_EQ(DrawRectExtendGraph(0, 0, 8, 8, 0, 0, 8, 8, bad, FALSE), -1);
    EXPECT_EQ(DeleteGraph(bad), -1);
  }
  EXPECT_EQ(Screen(), before);
  // Null outputs are accepted; the 0 shows the good handle still works.
  EXPECT_EQ(GetGraphSize(good, nullptr, nullptr), 0);  // untouched by all that
}

TEST_F(GraphicsTest, WithThePixelsOffDrawingLeavesTheFrameButAnswersAndLogsAsEver) {
  int good = LoadPng("p.png", testdata::Image::Filled(8, 8, 0xFFFFFFFF), false);
  // With pixels off, draw calls still validate their arguments, return as usual and are logged;
  // only the frame buffer is left alone.
  headless::SetPixelsDrawn(false);
  EXPECT_FALSE(headless::PixelsDrawn());
  headless::ClearCallLog();
  const std::vector<uint32_t> before = Screen();
  EXPECT_EQ(DrawGraph(0, 0, good, FALSE), 0);
  EXPECT_EQ(DrawRectGraph(0, 0, 0, 0, 8, 8, good, FALSE, TRUE), 0);
  EXPECT_EQ(DrawRectExtendGraph(0, 0, 16, 16, 0, 0, 8, 8, good, FALSE), 0);
  EXPECT_EQ(DrawBox(0, 0, 20, 20, kRed, TRUE), 0);
  EXPECT_EQ(DrawFormatString(0, 0, kWhite, "%d", 42), 0);
  EXPECT_EQ(DrawGraph(0, 0, -1, FALSE), -1);  // a bad handle is still refused
  EXPECT_EQ(Screen(), before);
  // Six calls are logged, the refused one included, so the log holds failed calls too.
  EXPECT_EQ(headless::CallLog().size(), 6u);
  headless::SetPixelsDrawn(true);
  // A frame shown with the pixels on stays the frame shown, and in the buffer, while they are off.
  DrawBox(0, 0, 4, 4, kRed, TRUE);
  // The red box is shown with pixels on; the steps below check that nothing replaces it while
  // pixels are off.
  ASSERT_EQ(ScreenFlip(), 0);
  headless::SetPixelsDrawn(false);
  // With pixels off, clearing leaves the buffer's red box as it was.
  EXPECT_EQ(ClearDrawScreen(nullptr), 0);
  EXPECT_EQ(headless::Pixel(1, 1), kRed);
  DrawBox(0, 0, 4, 4, kWhite, TRUE);
  ASSERT_EQ(ScreenFlip(), 0);
  // The white box was never written, so the second flip shows the same red frame; both flips are
  // still counted.
  EXPECT_EQ(headless::FlippedPixel(1, 1), kRed);
  EXPECT_EQ(headless::FlipCount(), 2);
  headless::SetPixelsDrawn(true);
  EXPECT_EQ(ClearDrawScreen(nullptr), 0);
  // With pixels back on, clearing resets the buffer to black.
  EXPECT_EQ(headless::Pixel(1, 1), 0u);
  EXPECT_EQ(DrawGraph(0, 0, good, FALSE), 0);
  EXPECT_EQ(headless::Pixel(1, 1), kWhite);
}

TEST_F(GraphicsTest, ResetFreesPicturesAndBlendButKeepsThePlatformUsable) {
  int h = LoadPng("p.png", testdata::Image::Filled(2, 2, 0xFFFFFFFF), false);
  SetDrawBlendMode(BLENDMODE_ALPHA, 10);
  // The reset drops every loaded picture and the blend mode, so the old handle is refused.
  platform::GraphicsReset();
  EXPECT_EQ(DrawGraph(0, 0, h, FALSE), -1);
  EXPECT_EQ(platform::HandleFile(h), "");
  int mode = -1, param = -1;
  platform::CurrentBlend(&mode, &param);
  EXPECT_EQ(mode, BLENDMODE_NOBLEND);
  // p.png is still on disk from LoadPng, so loading it again gives a new working handle.
  int again = LoadGraph("p.png", FALSE);
  ASSERT_GT(again, 0);
  EXPECT_EQ(DrawGraph(0, 0, again, FALSE), 0);
  EXPECT_EQ(headless::Pixel(1, 1), kWhite);  // drawn at full strength
}

// ---------------------------------------------------------------------------------------------
// The call log

TEST_F(GraphicsTest, DrawCallsAreLoggedInOrderWithTheirFiles) {
  int h = LoadPng("data/image/effect.png", testdata::Image::Filled(4, 4, 0xFFFFFFFF), true);
  // Cleared after loading, so the log starts with the blend mode change.
  headless::ClearCallLog();
  SetDrawBlendMode(BLENDMODE_ALPHA, 77);
  DrawRectGraph(1, 2, 3, 4, 5, 6, h, TRUE, TRUE);
  SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  DrawGraph(7, 8, -1, FALSE);
  DrawBox(1, 2, 3, 4, GetColor(0, 0, 0), FALSE);
  const auto& log = headless::CallLog();
  // Five entries: blend, rectangle, blend, the refused DrawGraph and the box. GetColor is not
  // among them.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].function, "SetDrawBlendMode");
  EXPECT_EQ(log[1].function, "DrawRectGraph");
  EXPECT_EQ(log[1].args, (std::vector<long long>{1, 2, 3, 4, 5, 6, h, TRUE, TRUE}));
  // The log records the file each handle was loaded from, plus the blend mode in force for that
  // call.
  EXPECT_EQ(log[1].file, "data/image/effect.png");
  EXPECT_EQ(log[1].blendMode, BLENDMODE_ALPHA);
  EXPECT_EQ(log[1].blendParam, 77);
  EXPECT_EQ(log[3].function, "DrawGraph");
  EXPECT_EQ(log[3].args, (std::vector<long long>{7, 8, -1, FALSE}));
  EXPECT_EQ(log[3].blendMode, BLENDMODE_NOBLEND);
  EXPECT_EQ(log[4].function, "DrawBox");
  // The colour argument is the packed value from GetColor, 0 for black.
  EXPECT_EQ(log[4].args, (std::vector<long long>{1, 2, 3, 4, 0, FALSE}));
}

}  // namespace
