// Text: printf-style formatting, CP932 to Unicode, and one Japanese-capable font (IPA Gothic)
// rasterised by FreeType into anti-aliased glyphs that are cached per code point, pixel size and
// weight. Text is drawn in its colour under the blend alpha like any other drawing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "cp932.h"
#include "platform/internal.h"
#include "raster.h"

namespace platform {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kDefaultFontSize = 16;
constexpr int kDefaultFontThickness = 6;
constexpr int kBoldThickness = 9;  // this weight and above are drawn bold
constexpr int kMaxFontSize = 256;
constexpr size_t kMaxCachedGlyphs = 8192;

struct Glyph {
  int left = 0;  // from the pen position to the bitmap's left column
  int top = 0;   // from the baseline up to the bitmap's top row
  int width = 0;
  int height = 0;
  long advance = 0;  // 26.6 fixed point
  std::vector<uint8_t> coverage;
};

int g_fontSize = kDefaultFontSize;
int g_fontThickness = kDefaultFontThickness;

// Characters whose ink decides how tall a line is: everything printable in ASCII and the
// tallest and deepest of the game's Japanese characters (brackets, kanji, katakana, arrows).
constexpr char32_t kLineReference[] = {0xFF08, 0xFF09, 0x5104, 0x4E07, 0x64CA, 0x30B8, 0x30C3,
                                       0x2192, 0x2191, 0x2193, 0x2605, 0x25A0};

class Font {
 public:
  ~Font() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  // False when the font cannot be had; text then draws nothing.
  bool Ready() {
    if (!tried_) {
      tried_ = true;
      if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
      } else if (FT_New_Face(library_, kFontPath, 0, &face_) != 0) {
        face_ = nullptr;
      }
    }
    return face_ != nullptr;
  }

  // Rows from the top of a line to its baseline.
  int BaselineOffset(int size, bool bold) { return LineFor(size, bold).baseline; }

  const Glyph& Get(char32_t code, int size, bool bold) {
    uint64_t key = (static_cast<uint64_t>(code) << 16) | (static_cast<uint64_t>(size) << 1) |
                   (bold ? 1u : 0u);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
    return cache_.emplace(key, Render(code, LineFor(size, bold).em, bold)).first->second;
  }

  void ClearCache() { cache_.clear(); }

 private:
  // How a line of a given size is set: the glyphs' pixel size (em) and the baseline below the
  // line's top. A line of `size` keeps the ink of every reference character inside its `size`
  // rows: hinting rounds ascent and descent outwards, so the em is brought down a pixel at a
  // time until the ink fits (size 18 is set at 17, for example).
  struct Line {
    int em = 0;
    int baseline = 0;
  };
  Line LineFor(int size, bool bold) {
    uint32_t key = (static_cast<uint32_t>(size) << 1) | (bold ? 1u : 0u);
    auto it = lines_.find(key);
    if (it != lines_.end()) return it->second;
    Line line{size, size * 7 / 8};
    for (int em = size; em >= std::max(1, size / 2); --em) {
      int top = 0, bottom = 0;  // ink rows above and below the baseline
      auto measure = [&](char32_t code) {
        Glyph g = Render(code, em, bold);
        if (g.height == 0) return;
        top = std::max(top, g.top);
        bottom = std::max(bottom, g.height - g.top);
      };
      for (char32_t c = 0x21; c < 0x7F; ++c) measure(c);
      for (char32_t c : kLineReference) measure(c);
      line = Line{em, top};
      if (top + bottom <= size) break;
    }
    lines_.emplace(key, line);
    return line;
  }

  // The glyph as the font's own hinting shapes it. That hinting snaps a thin horizontal stroke
  // to the pixel grid and may leave it no height at all (the underscore vanishes at 10 to 20
  // pixels), so a glyph left without ink is shaped again with light hinting, which keeps every
  // stroke. It is set where the full hinting put it, its lowest row resting on the grid line the
  // stroke was flattened onto, so the line is no deeper than the other characters make it; and
  // it keeps the advance the full hinting gave, so the text around it does not move.
  Glyph Render(char32_t code, int em, bool bold) {
    long hintedBottom = 0;
    Glyph glyph = RenderWith(code, em, bold, FT_LOAD_DEFAULT, &hintedBottom);
    if (HasInk(glyph) || code == U' ') return glyph;
    Glyph light = RenderWith(code, em, bold, FT_LOAD_TARGET_LIGHT, nullptr);
    if (!HasInk(light)) return glyph;
    // Whole rows from the baseline down to that grid line (negative above the baseline).
    const long rowsBelow = -(hintedBottom >> 6);
    light.top = light.height - static_cast<int>(std::clamp(rowsBelow, -4L * em, 4L * em));
    light.advance = glyph.advance;
    return light;
  }

  static bool HasInk(const Glyph& glyph) {
    return std::any_of(glyph.coverage.begin(), glyph.coverage.end(), [](uint8_t c) { return c != 0; });
  }

  // `outlineBottom`, when given, receives the lowest point of the shaped outline (26.6, up is
  // positive).
  Glyph RenderWith(char32_t code, int em, bool bold, FT_Int32 hinting, long* outlineBottom) {
    Glyph glyph;
    if (em != currentEm_) {
      if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em)) != 0) return glyph;
      currentEm_ = em;
    }
    FT_UInt index = FT_Get_Char_Index(face_, code);
    if (FT_Load_Glyph(face_, index, hinting | FT_LOAD_NO_BITMAP) != 0) return glyph;
    FT_GlyphSlot slot = face_->glyph;
    glyph.advance = slot->advance.x;
    if (outlineBottom != nullptr && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      *outlineBottom = box.yMin;
    }
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // Bold thickens the strokes sideways only, so a bold line is as tall as a regular one.
      FT_Pos strength = em * 64 / 24;
      FT_Outline_EmboldenXY(&slot->outline, strength, 0);
      glyph.advance += (strength + 32) & ~63;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      std::copy(row, row + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(y) * glyph.width);
    }
    return glyph;
  }

  bool tried_ = false;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int currentEm_ = 0;
  std::unordered_map<uint64_t, Glyph> cache_;
  std::unordered_map<uint32_t, Line> lines_;
};

Font& TheFont() {
  static Font font;
  return font;
}

// The format with the Windows size prefix "I64" ("%I64u", "%I64d", ...) turned into "ll", which
// is 64 bits here too; everything else is passed on unchanged.
std::string TranslateFormat(const char* format) {
  std::string out;
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    if (*p == '%') {
      out += *p++;
      continue;
    }
    while (*p != '\0' && std::string_view("-+ #0123456789.*").find(*p) != std::string_view::npos) {
      out += *p++;
    }
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      out += "ll";
      p += 3;
    }
  }
  return out;
}

std::string FormatText(const char* format, va_list args) {
  std::string translated = TranslateFormat(format);
  char buffer[512];
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(buffer, sizeof(buffer), translated.c_str(), copy);
  va_end(copy);
  if (length < 0) return {};
  if (static_cast<size_t>(length) < sizeof(buffer)) return std::string(buffer, static_cast<size_t>(length));
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), translated.c_str(), args);
  text.resize(static_cast<size_t>(length));
  return text;
}

void DrawText(int x, int y, uint32_t color, const std::string& text) {
  const int alpha = DrawAlpha();
  if (alpha <= 0 || text.empty() || !ActiveBackend().DrawsPixels()) return;
  Font& font = TheFont();
  if (!font.Ready()) return;
  const int size = std::clamp(g_fontSize, 1, kMaxFontSize);
  const bool bold = g_fontThickness >= kBoldThickness;
  const long long baseline = static_cast<long long>(y) + font.BaselineOffset(size, bold);
  long long pen = static_cast<long long>(x) * 64;  // 26.6 fixed point
  uint32_t* frame = FrameBuffer();
  for (char32_t code : Cp932ToUnicode(text)) {
    if (code < 0x20 || code == 0x7F) continue;  // control characters draw nothing
    const Glyph& glyph = font.Get(code, size, bold);
    const long long left = (pen >> 6) + glyph.left;
    const long long top = baseline - glyph.top;
    pen += glyph.advance;
    // Clip the glyph's bitmap to the screen.
    const long long c0 = std::max(0ll, -left);
    const long long c1 = std::min<long long>(glyph.width, SCREEN_WIDTH - left);
    const long long r0 = std::max(0ll, -top);
    const long long r1 = std::min<long long>(glyph.height, SCREEN_HEIGHT - top);
    if (c0 >= c1 || r0 >= r1) continue;
    for (long long r = r0; r < r1; ++r) {
      raster::CoverageRow(frame + (top + r) * SCREEN_WIDTH + left + c0,
                          glyph.coverage.data() + r * glyph.width + c0, static_cast<int>(c1 - c0),
                          color, alpha);
    }
  }
}

}  // namespace

void TextReset() {
  g_fontSize = kDefaultFontSize;
  g_fontThickness = kDefaultFontThickness;
  TheFont().ClearCache();
}

}  // namespace platform

using namespace platform;

int SetFontSize(int size) {
  LogCall("SetFontSize", {size});
  g_fontSize = size;
  return 0;
}

int SetFontThickness(int thickness) {
  LogCall("SetFontThickness", {thickness});
  g_fontThickness = thickness;
  return 0;
}

int DrawFormatString(int x, int y, unsigned int color, const char* format, ...) {
  if (format == nullptr) return -1;
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  LogCall("DrawFormatString", {x, y, static_cast<long long>(color)}, text);
  DrawText(x, y, color, text);
  return 0;
}
