/*
 * Draws the tool's pictures into an opaque RGB image, with colour helpers and a seeded generator
 * alongside. Every shape rasteriser loops over its bounding box cut to the clip rectangle, tests
 * each pixel centre (x + 0.5, y + 0.5) and paints through Put, which applies the optional tint and
 * packs the colour with full alpha. Text uses one font face that is opened lazily, shared by every
 * canvas and resized on each call. TextWidth sums the same advances that Text does, so CentredText
 * lands where Text will actually draw.
 */
#include "canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pictures {

namespace {

// The same face the game's text uses, so the pictures' lettering matches the menus.
constexpr const char* kFontPath = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Opens the face once per process, since the statics are shared. After a failure it prints a
// single warning and every later call gets null without trying again, so all text calls then draw
// nothing and report width 0.
FT_Face Face() {
  static FT_Library library = nullptr;
  static FT_Face face = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0) {
      std::fprintf(stderr, "make_pictures: cannot open the font %s; pictures get no lettering\n", kFontPath);
      face = nullptr;
    }
  }
  return face;
}

int Channel(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// Linear blend per channel, rounded and clamped; for example a.r 0, b.r 255 and t 0.5 gives 127.5,
// which rounds to 128.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {Channel(static_cast<int>(std::lround(a.r + (b.r - a.r) * t))),
          Channel(static_cast<int>(std::lround(a.g + (b.g - a.g) * t))),
          Channel(static_cast<int>(std::lround(a.b + (b.b - a.b) * t)))};
}

// Truncates and then clamps, so 200 scaled by 1.5 gives 255, not 300.
Rgb Scale(Rgb c, double f) {
  return {Channel(static_cast<int>(c.r * f)), Channel(static_cast<int>(c.g * f)),
          Channel(static_cast<int>(c.b * f))};
}

Rgb Visible(Rgb c) {
  if (c.r == 0 && c.g == 0 && c.b == 0) return {1, 1, 1};
  return c;
}

// Three shift-xor steps on the 32-bit state; the same seed always yields the same sequence.
uint32_t Random::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// Reduces by modulo; an n of zero or less gives 0 rather than dividing by zero.
int Random::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }

// Starts as opaque black everywhere, which is the "nothing here" colour, with the clip covering
// the whole image.
Canvas::Canvas(int width, int height) {
  image_ = testdata::Image::Filled(width, height, 0xFF000000u);
  ClearClip();
}

// Intersects the rectangle with the image bounds; a zero or negative w or h leaves X1 at or below
// X0, so nothing is drawn.
void Canvas::SetClip(int x, int y, int w, int h) {
  clipX0_ = std::max(0, x);
  clipY0_ = std::max(0, y);
  clipX1_ = std::min(image_.width, x + w);
  clipY1_ = std::min(image_.height, y + h);
}

void Canvas::ClearClip() { SetClip(0, 0, image_.width, image_.height); }

bool Canvas::Inside(int x, int y) const { return x >= clipX0_ && x < clipX1_ && y >= clipY0_ && y < clipY1_; }

// Channels are packed without clamping, so the colour and any tint result are expected to be
// within 0..255.
void Canvas::Put(int x, int y, Rgb c) {
  if (!Inside(x, y)) return;
  c = Tinted(c);
  image_.pixels[static_cast<size_t>(y) * image_.width + x] =
      0xFF000000u | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) |
      static_cast<uint32_t>(c.b);
}

// Reads outside the image as black and ignores the clip rectangle.
Rgb Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return {};
  uint32_t p = image_.pixels[static_cast<size_t>(y) * image_.width + x];
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

// Only the new colour is tinted, because the pixel underneath already holds a tinted value. Alpha
// above 1 is capped, so it acts as a plain Put.
void Canvas::Blend(int x, int y, Rgb c, double alpha) {
  if (!Inside(x, y) || alpha <= 0) return;
  Rgb under = Get(x, y);
  Rgb tinted = Tinted(c);
  Rgb mixed = Mix(under, tinted, std::min(alpha, 1.0));
  // Written untinted: the tint has been applied already.
  image_.pixels[static_cast<size_t>(y) * image_.width + x] =
      0xFF000000u | (static_cast<uint32_t>(mixed.r) << 16) | (static_cast<uint32_t>(mixed.g) << 8) |
      static_cast<uint32_t>(mixed.b);
}

void Canvas::Fill(int x, int y, int w, int h, Rgb c) {
  for (int j = std::max(y, clipY0_); j < std::min(y + h, clipY1_); ++j) {
    for (int i = std::max(x, clipX0_); i < std::min(x + w, clipX1_); ++i) Put(i, j, c);
  }
}

// Four bands of thickness t along the edges; the corners get painted twice, which has no visible
// effect with opaque Put.
void Canvas::Frame(int x, int y, int w, int h, int t, Rgb c) {
  Fill(x, y, w, t, c);
  Fill(x, y + h - t, w, t, c);
  Fill(x, y, t, h, c);
  Fill(x + w - t, y, t, h, c);
}

void Canvas::VerticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
  // Row j uses t = j/(h-1), so h = 5 gives 0, 0.25, 0.5, 0.75 and 1, ending exactly on bottom; h =
  // 1 gives top alone.
  for (int j = 0; j < h; ++j) Fill(x, y + j, w, 1, Mix(top, bottom, h > 1 ? j / double(h - 1) : 0));
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, Rgb c) {
  if (rx <= 0 || ry <= 0) return;
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  // The loop end is inclusive, hence clipY1_ - 1.
  for (int y = std::max(y0, clipY0_); y <= std::min(y1, clipY1_ - 1); ++y) {
    for (int x = std::max(x0, clipX0_); x <= std::min(x1, clipX1_ - 1); ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Put(x, y, c);
    }
  }
}

void Canvas::Ring(double cx, double cy, double r, double t, Rgb c) {
  // A full circle drawn as an arc band. After Arc normalises an angle it lies below a0 + 2π, so
  // the end angle of 2π + 0.01 admits every angle.
  Arc(cx, cy, r - t / 2, r + t / 2, 0, 2 * M_PI + 0.01, c);
}

void Canvas::Line(double x0, double y0, double x1, double y1, double t, Rgb c) {
  // A half-width of at least 0.5 keeps hairlines from vanishing between pixel centres.
  double r = std::max(t / 2, 0.5);
  int minX = static_cast<int>(std::floor(std::min(x0, x1) - r)), maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  int minY = static_cast<int>(std::floor(std::min(y0, y1) - r)), maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = std::max(minY, clipY0_); y <= std::min(maxY, clipY1_ - 1); ++y) {
    for (int x = std::max(minX, clipX0_); x <= std::min(maxX, clipX1_ - 1); ++x) {
      double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // s is the projection of the pixel centre onto the segment, clamped to its ends, which gives
      // round caps. A zero-length segment draws a disc at (x0, y0).
      double s = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
      double ex = px - s * dx, ey = py - s * dy;
      if (ex * ex + ey * ey <= r * r) Put(x, y, c);
    }
  }
}

void Canvas::Triangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgb c) {
  int minX = static_cast<int>(std::floor(std::min({x0, x1, x2}))), maxX = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
  int minY = static_cast<int>(std::floor(std::min({y0, y1, y2}))), maxY = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
  auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  // Twice the signed area; its sign gives the winding order, so both windings are filled. A
  // degenerate triangle draws nothing.
  double area = edge(x0, y0, x1, y1, x2, y2);
  if (area == 0) return;
  for (int y = std::max(minY, clipY0_); y <= std::min(maxY, clipY1_ - 1); ++y) {
    for (int x = std::max(minX, clipX0_); x <= std::min(maxX, clipX1_ - 1); ++x) {
      double px = x + 0.5, py = y + 0.5;
      double w0 = edge(x1, y1, x2, y2, px, py), w1 = edge(x2, y2, x0, y0, px, py), w2 = edge(x0, y0, x1, y1, px, py);
      // Pixel centres that lie exactly on an edge count as inside.
      if ((area > 0 && w0 >= 0 && w1 >= 0 && w2 >= 0) || (area < 0 && w0 <= 0 && w1 <= 0 && w2 <= 0)) Put(x, y, c);
    }
  }
}

void Canvas::Arc(double cx, double cy, double r0, double r1, double a0, double a1, Rgb c) {
  int minX = static_cast<int>(std::floor(cx - r1)), maxX = static_cast<int>(std::ceil(cx + r1));
  int minY = static_cast<int>(std::floor(cy - r1)), maxY = static_cast<int>(std::ceil(cy + r1));
  for (int y = std::max(minY, clipY0_); y <= std::min(maxY, clipY1_ - 1); ++y) {
    for (int x = std::max(minX, clipX0_); x <= std::min(maxX, clipX1_ - 1); ++x) {
      // The distance bounds are inclusive, so a pixel is kept when r0 <= d <= r1.
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
      if (d < r0 || d > r1) continue;
      // With y pointing down, positive angles turn clockwise on screen. For a0 = 0 and a1 = π/2, a
      // pixel straight below the centre gets π/2 and is kept. A pixel straight above gets -π/2,
      // which becomes 3π/2 and is dropped.
      double a = std::atan2(dy, dx);
      // Bring the angle into [a0, a0 + 2 pi).
      while (a < a0) a += 2 * M_PI;
      while (a >= a0 + 2 * M_PI) a -= 2 * M_PI;
      if (a <= a1) Put(x, y, c);
    }
  }
}

int Canvas::Text(int x, int y, const std::string& text, int size, Rgb c, Rgb outline) {
  FT_Face face = Face();
  if (face == nullptr || size <= 0) return 0;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  const bool outlined = outline.r != 0 || outline.g != 0 || outline.b != 0;
  // FreeType metrics are 26.6 fixed point, so >> 6 gives whole pixels; the top of the text sits
  // one ascender above the baseline.
  const int baseline = y + static_cast<int>(face->size->metrics.ascender >> 6);
  int pen = x;
  // Each byte is looked up as its own character code. Glyphs that fail to load are skipped without
  // moving the pen.
  for (unsigned char ch : text) {
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const int left = pen + g->bitmap_left, top = baseline - g->bitmap_top;
    // For each glyph, the outline pass runs first so that the blended fill lands on top of it.
    for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
      for (unsigned row = 0; row < g->bitmap.rows; ++row) {
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          const int v = g->bitmap.buffer[row * g->bitmap.pitch + col];
          if (v == 0) continue;
          if (pass == 0) {
            for (int oy = -1; oy <= 1; ++oy)
              for (int ox = -1; ox <= 1; ++ox)
                if (v > 96) Put(left + static_cast<int>(col) + ox, top + static_cast<int>(row) + oy, outline);
          } else {
            Blend(left + static_cast<int>(col), top + static_cast<int>(row), c, v / 255.0);
          }
        }
      }
    }
    pen += static_cast<int>(g->advance.x >> 6);
  }
  // The sum of advances, the same value TextWidth returns for this text and size.
  return pen - x;
}

int Canvas::TextWidth(const std::string& text, int size) {
  FT_Face face = Face();
  if (face == nullptr || size <= 0) return 0;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
  int w = 0;
  for (unsigned char ch : text) {
    // Loads the glyph without rendering, because only its advance is needed.
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0) continue;
    w += static_cast<int>(face->glyph->advance.x >> 6);
  }
  return w;
}

void Canvas::CentredText(int cx, int y, const std::string& text, int size, Rgb c, Rgb outline) {
  // A width of 81 starts the text at cx - 40; the division truncates.
  Text(cx - TextWidth(text, size) / 2, y, text, size, c, outline);
}

}  // namespace pictures
