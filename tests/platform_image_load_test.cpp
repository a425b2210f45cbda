// Loading pictures: the PNG kinds (palette, grey, 16-bit, tRNS, interlaced, gamma) come out as
// the stored 8-bit colours; JPEGs decode; damaged, truncated, empty and oversized files give -1
// without crashing, and the player is told once on standard error which file and why.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <png.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "platform/internal.h"
#include "platform_fixture.h"
#include "picture_helpers.h"
#include "stderr_capture.h"

namespace {

using picture_test::Argb;
using picture_test::MakeImage;

using testdata::PngRecipe;
using testdata::WritePng;

// A greyscale JPEG (one component) of one level.
std::vector<uint8_t> WriteGreyJpeg(int width, int height, uint8_t level) {
  testdata::JpegOptions grey;
  grey.quality = 100;
  grey.grey = true;
  return testdata::WriteJpeg(testdata::Image::Filled(width, height, Argb(255, 0, level, 0)), grey);
}

// Big-endian, as PNG stores its numbers.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

// A PNG that is only a header claiming width x height (and a valid CRC), then an empty IDAT.
std::vector<uint8_t> HeaderOnlyPng(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> chunk = {'I', 'H', 'D', 'R'};
  PutU32(&chunk, width);
  PutU32(&chunk, height);
  chunk.insert(chunk.end(), {8, 2, 0, 0, 0});
  PutU32(&out, 13);
  out.insert(out.end(), chunk.begin(), chunk.end());
  PutU32(&out, static_cast<uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
  PutU32(&out, 0);
  const uint8_t idat[] = {'I', 'D', 'A', 'T'};
  out.insert(out.end(), idat, idat + 4);
  PutU32(&out, static_cast<uint32_t>(crc32(0, idat, 4)));
  return out;
}

class ImageLoadTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_EQ(PlatformInit(), 0);
  }
  // Loads the bytes as `name` and draws the picture at (0, 0) over a grey (0x404040) screen.
  int LoadAndDraw(const std::string& name, const std::vector<uint8_t>& bytes, int transFlag) {
    testdata::WriteFile(name, bytes);
    int h = LoadGraph(name.c_str(), FALSE);
    DrawBox(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColor(64, 64, 64), TRUE);
    if (h > 0) DrawGraph(0, 0, h, transFlag);
    return h;
  }
};

// ---------------------------------------------------------------------------------------------
// PNG kinds

TEST_F(ImageLoadTest, PalettePngExpandsToItsColours) {
  PngRecipe recipe{3, 1, 8, PNG_COLOR_TYPE_PALETTE};
  recipe.palette = {{0, 0, 0}, {10, 20, 30}, {255, 128, 0}};
  recipe.rows = {{0, 1, 2}};
  ASSERT_GT(LoadAndDraw("pal.png", WritePng(recipe), TRUE), 0);
  EXPECT_EQ(headless::Pixel(0, 0), 0x404040u);  // black, no alpha: colour-keyed
  EXPECT_EQ(headless::Pixel(1, 0), 0x0A141Eu);
  EXPECT_EQ(headless::Pixel(2, 0), 0xFF8000u);
}

TEST_F(ImageLoadTest, PalettePngWithTransparencyCountsAsHavingAlpha) {
  // Entry 0 is opaque black, entry 1 clear, entry 2 half.
  PngRecipe recipe{3, 1, 4, PNG_COLOR_TYPE_PALETTE};
  recipe.palette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
  recipe.paletteAlpha = {255, 0, 128};
  recipe.rows = {{0x01, 0x20}};  // 4-bit indices 0 1 2 (and a pad nibble)
  ASSERT_GT(LoadAndDraw("trns.png", WritePng(recipe), TRUE), 0);
  EXPECT_EQ(headless::Pixel(0, 0), 0x000000u);  // opaque black is drawn, not keyed
  EXPECT_EQ(headless::Pixel(1, 0), 0x404040u);
  EXPECT_EQ(headless::Pixel(2, 0), 0xA02020u);  // (255*128 + 64*127) / 255 = 159.9, 64*127/255 = 31.9
}

TEST_F(ImageLoadTest, GreyAndSixteenBitPngsComeOutAsEightBitColour) {
  struct Case {
    const char* name;
    PngRecipe recipe;
    uint32_t pixel0, pixel1;  // as drawn opaque
  };
  std::vector<Case> cases = {
      {"grey1", {2, 1, 1, PNG_COLOR_TYPE_GRAY, {}, {}, false, 0, {{0x40}}}, 0x000000, 0xFFFFFF},
      {"grey4", {2, 1, 4, PNG_COLOR_TYPE_GRAY, {}, {}, false, 0, {{0x3C}}}, 0x333333, 0xCCCCCC},
      {"grey8", {2, 1, 8, PNG_COLOR_TYPE_GRAY, {}, {}, false, 0, {{7, 250}}}, 0x070707, 0xFAFAFA},
      {"grey16", {2, 1, 16, PNG_COLOR_TYPE_GRAY, {}, {}, false, 0, {{0x12, 0x34, 0xAB, 0xCD}}},
       0x121212, 0xABABAB},
      {"rgb16",
       {2, 1, 16, PNG_COLOR_TYPE_RGB, {}, {}, false, 0, {{1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 0x80, 0, 0, 0x10}}},
       0x010203, 0xFF8000},
      {"greyAlpha", {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {}, {}, false, 0, {{9, 0, 200, 255}}},
       0x090909, 0xC8C8C8},
      {"interlaced", {2, 1, 8, PNG_COLOR_TYPE_RGB, {}, {}, true, 0, {{1, 2, 3, 4, 5, 6}}},
       0x010203, 0x040506},
      {"gammaIgnored", {2, 1, 8, PNG_COLOR_TYPE_RGB, {}, {}, false, 1.0 / 1.2, {{100, 0, 0, 0, 0, 1}}},
       0x640000, 0x000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(LoadAndDraw(std::string(c.name) + ".png", WritePng(c.recipe), FALSE), 0);
    EXPECT_EQ(headless::Pixel(0, 0), c.pixel0);
    EXPECT_EQ(headless::Pixel(1, 0), c.pixel1);
  }
}

TEST_F(ImageLoadTest, GreyAlphaPngUsesItsAlpha) {
  PngRecipe recipe{2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {}, {}, false, 0, {{0, 255, 255, 0}}};
  ASSERT_GT(LoadAndDraw("ga.png", WritePng(recipe), TRUE), 0);
  EXPECT_EQ(headless::Pixel(0, 0), 0x000000u);
  EXPECT_EQ(headless::Pixel(1, 0), 0x404040u);
}

TEST_F(ImageLoadTest, LargerInterlacedPictureMatchesItsPlainTwin) {
  PngRecipe plain{37, 23, 8, PNG_COLOR_TYPE_RGB};
  for (int y = 0; y < plain.height; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < plain.width; ++x) {
      row.insert(row.end(), {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                             static_cast<uint8_t>(x ^ y)});
    }
    plain.rows.push_back(row);
  }
  PngRecipe interlaced = plain;
  interlaced.interlaced = true;
  ASSERT_GT(LoadAndDraw("plain.png", WritePng(plain), FALSE), 0);
  auto first = picture_test::Screen();
  ASSERT_GT(LoadAndDraw("adam7.png", WritePng(interlaced), FALSE), 0);
  EXPECT_EQ(picture_test::Screen(), first);
  EXPECT_EQ(headless::Pixel(36, 22), (36u * 7 << 16) | (22u * 11 << 8) | (36u ^ 22u));
}

// ---------------------------------------------------------------------------------------------
// JPEG

TEST_F(ImageLoadTest, JpegsDecodeInColourAndGrey) {
  ASSERT_GT(LoadAndDraw("c.jpg", testdata::EncodeJpeg(testdata::Image::Filled(16, 8, Argb(255, 200, 40, 90)), 100),
                        FALSE),
            0);
  uint32_t p = headless::Pixel(5, 5);
  EXPECT_NEAR(static_cast<int>(p >> 16), 200, 4);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 40, 4);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 90, 4);
  EXPECT_EQ(headless::Pixel(16, 5), 0x404040u);
  int h = LoadAndDraw("g.jpg", WriteGreyJpeg(9, 7, 180), FALSE);
  ASSERT_GT(h, 0);
  int w = 0, hh = 0;
  GetGraphSize(h, &w, &hh);
  EXPECT_EQ(w, 9);
  EXPECT_EQ(hh, 7);
  EXPECT_EQ(headless::Pixel(3, 3), 0xB4B4B4u);
  // A JPEG has no alpha: pure black is keyed.
  ASSERT_GT(LoadAndDraw("k.jpg", WriteGreyJpeg(8, 8, 0), TRUE), 0);
  EXPECT_EQ(headless::Pixel(3, 3), 0x404040u);
}

// Progressive JPEGs, in colour and in grey, decode to the same picture as their baseline twins.
TEST_F(ImageLoadTest, ProgressiveJpegsDecodeLikeBaselineOnes) {
  testdata::Image picture = testdata::Image::Filled(21, 13, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.pixels[static_cast<size_t>(y) * picture.width + x] = Argb(255, x * 12, y * 19, 200 - x * 9);
    }
  }
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    testdata::JpegOptions options;
    options.quality = 100;
    options.grey = grey;
    ASSERT_GT(LoadAndDraw("base.jpg", testdata::WriteJpeg(picture, options), FALSE), 0);
    std::vector<uint32_t> baseline;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) baseline.push_back(headless::Pixel(x, y));
    }
    options.progressive = true;
    const auto progressive = testdata::WriteJpeg(picture, options);
    ASSERT_GT(LoadAndDraw("prog.jpg", progressive, FALSE), 0);
    size_t i = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x, ++i) {
        const uint32_t p = headless::Pixel(x, y);
        ASSERT_EQ(p, baseline[i]) << x << "," << y;
        if (grey) {
          // One component: every channel holds the grey level, near the picture's green.
          ASSERT_EQ(p >> 16 & 0xFF, p & 0xFF);
          ASSERT_EQ(p >> 8 & 0xFF, p & 0xFF);
          ASSERT_NEAR(static_cast<int>(p & 0xFF), static_cast<int>(picture.pixels[i] >> 8 & 0xFF), 3);
        } else {
          ASSERT_NEAR(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(picture.pixels[i] >> 16 & 0xFF), 12);
        }
      }
    }
    // The scans of a progressive file cut short leave the picture unfinished: it is refused.
    std::vector<uint8_t> cut(progressive.begin(), progressive.begin() + static_cast<long>(progressive.size() / 2));
    EXPECT_EQ(LoadAndDraw("cut.jpg", cut, FALSE), -1);
  }
}

// ---------------------------------------------------------------------------------------------
// Files that are no picture

TEST_F(ImageLoadTest, DamagedTruncatedEmptyAndOversizedFilesGiveMinusOne) {
  const std::vector<uint8_t> png =
      testdata::EncodePng(testdata::Image::Filled(64, 64, Argb(255, 1, 2, 3)), false);
  const std::vector<uint8_t> jpeg =
      testdata::EncodeJpeg(testdata::Image::Filled(64, 64, Argb(255, 100, 150, 200)));
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  auto flip = [](std::vector<uint8_t> bytes, size_t at) {
    bytes[at] ^= 0xFF;
    return bytes;
  };
  // Where the compressed data of each file lies: corrupt a byte in its middle.
  auto find = [](const std::vector<uint8_t>& bytes, const char* tag) {
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
      if (std::memcmp(&bytes[i], tag, 4) == 0) return i;
    }
    return bytes.size();
  };
  const size_t idat = find(png, "IDAT");
  ASSERT_LT(idat + 10, png.size());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;  // what the player is told
  };
  const char* const kCutPng = "the PNG is cut short";
  const char* const kCutJpeg = "the JPEG is cut short";
  const char* const kTooLarge = "the picture is too large (over 16384 pixels a side or 64 megapixels)";
  std::vector<Case> cases = {
      {"empty.png", {}, "the file is empty"},
      {"signature.png", cut(png, 8), kCutPng},
      {"half.png", cut(png, png.size() / 2), kCutPng},
      {"noEnd.png", cut(png, png.size() - 12), kCutPng},
      {"badData.png", flip(png, idat + 8), "the PNG is damaged"},
      {"badHeaderCrc.png", flip(png, 29), "the PNG is damaged"},
      {"huge.png", HeaderOnlyPng(20000, 20000), kTooLarge},
      {"tall.png", HeaderOnlyPng(1, 100000), kTooLarge},
      {"zero.png", HeaderOnlyPng(0, 10), "the PNG is damaged"},
      {"giant.png", HeaderOnlyPng(0x7FFFFFFF, 0x7FFFFFFF), kTooLarge},
      {"empty.jpg", {}, "the file is empty"},
      {"soi.jpg", cut(jpeg, 2), kCutJpeg},
      {"header.jpg", cut(jpeg, 200), kCutJpeg},
      {"half.jpg", cut(jpeg, jpeg.size() / 2), kCutJpeg},
      {"noEnd.jpg", cut(jpeg, jpeg.size() - 2), kCutJpeg},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG picture"},
      // Garbage after the signature that runs into the end before any marker.
      {"random.jpg", {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37, 0x42}, kCutJpeg},
      {"missing.png", {}, "not found"},
  };
  StderrCapture told;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::strcmp(c.name, "missing.png") != 0) testdata::WriteFile(c.name, c.bytes);
    EXPECT_EQ(LoadGraph(c.name, FALSE), -1);
    // Loaded again, the same file is not named again.
    EXPECT_EQ(LoadGraph(c.name, FALSE), -1);
    EXPECT_EQ(told.LinesWith(std::string("/") + c.name + ":"),
              std::vector<std::string>{"could not load picture " + platform::AbsolutePath(c.name) +
                                       ": " + c.why});
  }
  EXPECT_EQ(told.Lines().size(), cases.size());
  // The intact files load, so the failures above are the damage's doing.
  testdata::WriteFile("ok.png", png);
  testdata::WriteFile("ok.jpg", jpeg);
  EXPECT_GT(LoadGraph("ok.png", FALSE), 0);
  EXPECT_GT(LoadGraph("ok.jpg", FALSE), 0);
  EXPECT_EQ(told.Lines().size(), cases.size()) << "a picture that loads is not mentioned";
}

TEST_F(ImageLoadTest, CorruptJpegDataIsRefusedAsWellAsTruncation) {
  const std::vector<uint8_t> jpeg =
      testdata::EncodeJpeg(testdata::Image::Filled(64, 64, Argb(255, 100, 150, 200)));
  // The entropy-coded data starts after the SOS segment; garble a run of it with marker bytes.
  size_t sos = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i;
  }
  ASSERT_GT(sos, 0u);
  std::vector<uint8_t> bad = jpeg;
  size_t start = sos + 20;
  ASSERT_LT(start + 8, bad.size() - 2);
  for (size_t i = start; i < start + 8; ++i) bad[i] = i % 2 == 0 ? 0xFF : 0xD3;  // stray RST
  testdata::WriteFile("bad.jpg", bad);
  StderrCapture told;
  EXPECT_EQ(LoadGraph("bad.jpg", FALSE), -1);
  EXPECT_EQ(told.Lines(), std::vector<std::string>{"could not load picture " +
                                                   platform::AbsolutePath("bad.jpg") +
                                                   ": the JPEG is damaged"});
}

// A few hundred bytes of JPEG claiming the largest picture allowed (16384 x 4096), in baseline
// and progressive form, with their data cut short: refused at the first sign of the cut.
TEST_F(ImageLoadTest, CutJpegsClaimingTheLargestPictureAreRefused) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    testdata::JpegOptions options;
    options.progressive = progressive;
    std::vector<uint8_t> bytes = testdata::WriteJpeg(testdata::Image::Filled(16, 16, Argb(255, 9, 99, 199)), options);
    const uint8_t frameMarker = progressive ? 0xC2 : 0xC0;
    size_t frame = 0;
    for (size_t i = 0; i + 9 < bytes.size() && frame == 0; ++i) {
      if (bytes[i] == 0xFF && bytes[i + 1] == frameMarker) frame = i;
    }
    ASSERT_GT(frame, 0u);
    bytes[frame + 5] = 0x10;  // height 4096
    bytes[frame + 6] = 0x00;
    bytes[frame + 7] = 0x40;  // width 16384
    bytes[frame + 8] = 0x00;
    testdata::WriteFile("claims.jpg", bytes);
    EXPECT_EQ(LoadGraph("claims.jpg", FALSE), -1);
  }
}

}  // namespace
