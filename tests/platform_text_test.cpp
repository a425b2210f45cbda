// Text: formatting (with "%I64u"), CP932 characters, where a line sits, font size and weight,
// colour and blend alpha.
#include <string>
#include <vector>

#include "platform_fixture.h"
#include "picture_helpers.h"

namespace {

using picture_test::Ink;
using picture_test::InkOn;
using picture_test::Screen;

constexpr unsigned kWhite = 0xFFFFFF;

class TextTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_EQ(PlatformInit(), 0);
    headless::ClearCallLog();
  }
  // The text of the last DrawFormatString in the log.
  std::string LastText() {
    const auto& log = headless::CallLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      if (it->function == "DrawFormatString") return it->text;
    }
    return "<none>";
  }
  static void Clear() { ClearDrawScreen(); }
  // Ink of `text` drawn in white at (x, y) on a black screen.
  static Ink InkOf(const char* text, int x = 10, int y = 10) {
    Clear();
    DrawFormatString(x, y, kWhite, "%s", text);
    return InkOn(0);
  }
};

// ---------------------------------------------------------------------------------------------
// Formatting

TEST_F(TextTest, FormatsLikePrintfAndUnderstandsI64) {
  DrawFormatString(0, 0, kWhite, "TOTAL DAMAGE : %I64u", 99999999999ull);
  EXPECT_EQ(LastText(), "TOTAL DAMAGE : 99999999999");
  DrawFormatString(0, 0, kWhite, "%I64u", 18446744073709551615ull);
  EXPECT_EQ(LastText(), "18446744073709551615");
  DrawFormatString(0, 0, kWhite, "%I64d|%12I64d|%-5d|", -99999999999ll, 42ll, 7);
  EXPECT_EQ(LastText(), "-99999999999|          42|7    |");
  DrawFormatString(0, 0, kWhite, "1P/2P High Score : %06d", 1234);
  EXPECT_EQ(LastText(), "1P/2P High Score : 001234");
  DrawFormatString(0, 0, kWhite, "Score : %05d 100%% %s", 42, "done");
  EXPECT_EQ(LastText(), "Score : 00042 100% done");
  DrawFormatString(0, 0, kWhite, "Stage : %02d %d %I64u", 3, -5, 10ull);
  EXPECT_EQ(LastText(), "Stage : 03 -5 10");
}

TEST_F(TextTest, LongTextsAreFormattedInFull) {
  std::string label(2000, 'x');
  DrawFormatString(0, 0, kWhite, "[%s]%d", label.c_str(), 9);
  EXPECT_EQ(LastText(), "[" + label + "]9");
}

TEST_F(TextTest, LogRecordsPositionAndColour) {
  DrawFormatString(12, 34, GetColor(1, 2, 3), "%d", 5);
  const auto& call = headless::CallLog().back();
  EXPECT_EQ(call.function, "DrawFormatString");
  EXPECT_EQ(call.args, (std::vector<long long>{12, 34, 0x010203}));
  EXPECT_EQ(call.text, "5");
}

// ---------------------------------------------------------------------------------------------
// Characters

TEST_F(TextTest, Cp932CharactersDrawTheirOwnGlyphs) {
  // Arrows, stars, kanji and katakana of the game, as CP932 bytes; each draws, and differently.
  const std::vector<std::string> characters = {
      "\x81\xA8", "\x81\xA9", "\x81\xAA", "\x81\xAB",  // right, left, up, down arrows
      "\x81\x9A", "\x81\x99",                          // black and white star
      "\x96\x9C", "\x89\xAD", "\x8D\x55",              // 万 億 攻
      "\x83\x57", "\x83\x74"};                          // ジ フ
  std::vector<std::vector<uint32_t>> looks;
  for (const std::string& c : characters) {
    SCOPED_TRACE(c);
    Ink ink = InkOf(c.c_str());
    EXPECT_GT(ink.count, 10);
    looks.push_back(Screen());
  }
  for (size_t i = 0; i < looks.size(); ++i) {
    for (size_t j = i + 1; j < looks.size(); ++j) EXPECT_NE(looks[i], looks[j]) << i << " " << j;
  }
}

TEST_F(TextTest, FullWidthCharactersAreAboutTwiceAsWideAsAscii) {
  SetFontSize(20);
  Ink ascii = InkOf("HHHH");
  Ink wide = InkOf("\x81\xA1\x81\xA1\x81\xA1\x81\xA1");  // four black squares
  EXPECT_NEAR(ascii.right - ascii.left + 1, 4 * 10, 6);
  EXPECT_NEAR(wide.right - wide.left + 1, 4 * 20, 6);
  // The ideographic space advances without ink.
  Ink spaced = InkOf("\x81\xA1\x81\x40\x81\xA1");
  Ink packed = InkOf("\x81\xA1\x81\xA1");
  EXPECT_NEAR(spaced.right - packed.right, 20, 2);
  EXPECT_EQ(spaced.count, packed.count);
}

TEST_F(TextTest, BytesThatAreNoCharacterAreSkippedSafely) {
  Ink ok = InkOf("AB");
  EXPECT_EQ(InkOf("A\x81").count, InkOf("A").count);  // a lead byte at the end
  EXPECT_EQ(InkOf("A\xFF" "B").count, ok.count);
  EXPECT_EQ(InkOf("\x01\x02\x7F").count, 0);
}

// ---------------------------------------------------------------------------------------------
// Where a line sits

struct LineCase {
  int size;
  int thickness;
};

class LineTest : public TextTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, LineStaysWithinSizeRowsBelowItsTop) {
  SetFontSize(GetParam().size);
  SetFontThickness(GetParam().thickness);
  // Tall and deep characters: capitals, descenders, brackets, kanji.
  const char* text = "Dark Power : 123 \x89\xAD gjpqy|()[]\x81\x69\x81\x6A";
  Ink top = InkOf(text, 0, 0);
  ASSERT_GT(top.count, 0);
  EXPECT_GE(top.top, 0);
  EXPECT_LT(top.bottom, GetParam().size);
  EXPECT_GE(top.left, 0);
  // At y 460 with size 18 (the DARK MODE HUD) the line ends above the screen's bottom: nothing
  // is lost to clipping.
  Ink bottom = InkOf(text, 0, SCREEN_HEIGHT - 20);
  EXPECT_EQ(bottom.count, top.count);
  EXPECT_EQ(bottom.bottom - bottom.top, top.bottom - top.top);
  EXPECT_LT(bottom.bottom, SCREEN_HEIGHT);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LineTest,
                         ::testing::Values(LineCase{11, 6}, LineCase{11, 9}, LineCase{16, 6},
                                           LineCase{16, 9}, LineCase{18, 6}, LineCase{18, 9},
                                           LineCase{20, 6}, LineCase{20, 9}),
                         [](const auto& info) {
                           return "Size" + std::to_string(info.param.size) + "Thickness" +
                                  std::to_string(info.param.thickness);
                         });

// Every printable ASCII character shows, at every size and weight the game draws with: key
// names such as "PAD_5 or Key_S" keep their underscores.
TEST_P(LineTest, EveryPrintableAsciiCharacterDraws) {
  SetFontSize(GetParam().size);
  SetFontThickness(GetParam().thickness);
  for (char c = 0x21; c < 0x7F; ++c) {
    const char text[2] = {c, '\0'};
    Ink ink = InkOf(text, 10, 10);
    EXPECT_GT(ink.count, 0) << "'" << c << "'";
    if (ink.count == 0) continue;
    // Inside the line: from its top down through `size` rows.
    EXPECT_GE(ink.top, 10) << "'" << c << "'";
    EXPECT_LT(ink.bottom, 10 + GetParam().size) << "'" << c << "'";
  }
}

TEST_P(LineTest, TheUnderscoreLiesOnOrBelowTheBaseline) {
  SetFontSize(GetParam().size);
  SetFontThickness(GetParam().thickness);
  // Capitals and digits stand on the baseline: their lowest ink row is the one above it.
  Ink letters = InkOf("HEKZ0", 10, 10);
  Ink underscore = InkOf("_", 10, 10);
  ASSERT_GT(letters.count, 0);
  ASSERT_GT(underscore.count, 0);
  EXPECT_GE(underscore.top, letters.bottom);
  EXPECT_LT(underscore.bottom, 10 + GetParam().size);
  // A stroke, wider than tall.
  EXPECT_GT(underscore.right - underscore.left, underscore.bottom - underscore.top);
  // Between two letters it still shows: the text with it has more ink than without.
  Ink joined = InkOf("PAD_5", 10, 10);
  Ink apart = InkOf("PAD 5", 10, 10);
  EXPECT_GT(joined.count, apart.count);
  EXPECT_GT(joined.bottom, apart.bottom - 1);
}

TEST_F(TextTest, HudLineAtY460DrawsInsideTheScreen) {
  SetFontSize(18);
  SetFontThickness(6);
  Clear();
  DrawFormatString(10, 460, kWhite, "Dark Power : %d \x96\x9C gjpqy", 1234);
  Ink ink = InkOn(0);
  EXPECT_GT(ink.count, 50);
  EXPECT_GE(ink.top, 460);
  EXPECT_LE(ink.bottom, 478);
}

TEST_F(TextTest, TextOffScreenIsClipped) {
  const char* text = "Clipped \x81\xA8 text";
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {-10000, 10}, {10, -10000}, {100000, 10}, {10, 100000}, {-2147483647, -2147483647}}) {
    Clear();
    DrawFormatString(x, y, kWhite, "%s", text);
    EXPECT_EQ(InkOn(0).count, 0) << x << "," << y;
  }
  // Partly off the left edge: what is left is the right part of the full drawing.
  Ink full = InkOf(text, 100, 100);
  Ink cut = InkOf(text, -30, 100);
  EXPECT_EQ(cut.left, 0);
  EXPECT_LT(cut.count, full.count);
  EXPECT_GT(cut.count, 0);
}

// ---------------------------------------------------------------------------------------------
// Size and weight

TEST_F(TextTest, SizeAndThicknessPersistUntilChangedAndResetToDefaults) {
  Ink defaultInk = InkOf("HHH");
  SetFontSize(30);
  Ink big = InkOf("HHH");
  Ink stillBig = InkOf("HHH");  // the setting lasts
  EXPECT_GT(big.bottom - big.top, defaultInk.bottom - defaultInk.top);
  EXPECT_EQ(stillBig.count, big.count);
  SetFontSize(11);
  Ink small = InkOf("HHH");
  EXPECT_LT(small.bottom - small.top, defaultInk.bottom - defaultInk.top);

  SetFontSize(20);
  SetFontThickness(6);
  Ink regular = InkOf("HHH");
  SetFontThickness(9);
  Ink bold = InkOf("HHH");
  EXPECT_GT(bold.count, regular.count);  // bold strokes cover more pixels

  platform::TextReset();
  Ink afterReset = InkOf("HHH");
  EXPECT_EQ(afterReset.count, defaultInk.count);
}

TEST_F(TextTest, DefaultsAreSize16Thickness6) {
  Ink defaults = InkOf("Score 0123");
  std::vector<uint32_t> defaultScreen = Screen();
  SetFontSize(16);
  SetFontThickness(6);
  InkOf("Score 0123");
  EXPECT_EQ(Screen(), defaultScreen);
  EXPECT_GT(defaults.count, 0);
}

// ---------------------------------------------------------------------------------------------
// Colour and blending

TEST_F(TextTest, TextIsDrawnInItsColourWithFullCoverageExact) {
  SetFontSize(40);
  Clear();
  DrawFormatString(10, 10, GetColor(200, 30, 90), "\x81\xA1");  // a filled square
  bool sawFull = false;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      uint32_t p = headless::Pixel(x, y);
      sawFull = sawFull || p == 0xC81E5Au;
      // Anti-aliased edges are the colour scaled down, never another hue.
      uint32_t r = p >> 16, b = p & 0xFF;
      EXPECT_LE(r, 200u);
      EXPECT_LE(b, r);
    }
  }
  EXPECT_TRUE(sawFull);
}

TEST_F(TextTest, BlackTextDrawsOverWhite) {
  SetFontSize(20);
  DrawBox(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColor(255, 255, 255), TRUE);
  DrawFormatString(10, 10, GetColor(0, 0, 0), "PAD_1 or Key_Z");
  Ink ink = InkOn(kWhite);
  EXPECT_GT(ink.count, 50);
  int black = 0;
  for (int y = ink.top; y <= ink.bottom; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) black += headless::Pixel(x, y) == 0 ? 1 : 0;
  }
  EXPECT_GT(black, 20);
}

TEST_F(TextTest, BlendAlphaAppliesToText) {
  SetFontSize(40);
  auto brightest = [] {
    uint32_t best = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) best = std::max(best, headless::Pixel(x, y) >> 16);
    }
    return best;
  };
  struct Case {
    int param;
    uint32_t expected;
  };
  for (Case c : {Case{255, 255}, Case{128, 128}, Case{300, 255}, Case{0, 0}, Case{-2, 0}}) {
    SCOPED_TRACE(c.param);
    Clear();
    SetDrawBlendMode(BLENDMODE_ALPHA, c.param);
    DrawFormatString(10, 10, GetColor(255, 255, 255), "\x81\xA1");
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
    EXPECT_EQ(brightest(), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(InkOn(0).count, 0);
    }
  }
}

}  // namespace
