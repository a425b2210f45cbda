// Pixel kernels shared by picture, box and text drawing. Everything blends into the 0x00RRGGBB
// frame buffer with one rule: out = src * a / 255 + dst * (255 - a) / 255, rounded to nearest,
// where a is 0..255.
#pragma once

#include <cstdint>

namespace platform {

// The alpha every draw is made with under the current blend mode: 255 without blending, the
// blend parameter clamped to 0..255 with BLENDMODE_ALPHA. 0 means "draw nothing".
int DrawAlpha();

namespace raster {

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// One pixel of `src` (its alpha byte ignored) over `dst` with alpha a (0..255).
inline uint32_t BlendPixel(uint32_t src, uint32_t dst, uint32_t a) {
  uint32_t inv = 255 - a;
  uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * inv + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * inv;
  return rb | (Div255(g) << 8);
}

// How a row of picture pixels (0xAARRGGBB) goes onto the screen.
enum class RowMode {
  Copy,    // every pixel opaque and no blend: the colours are copied
  Select,  // every alpha is 0 or 255 and no blend: alpha 0 keeps the screen, 255 copies
  Blend,   // anything else: pixel alpha (ORed with `alphaOr`) times the draw alpha
};

// Draws `count` pixels of `src` to `dst`. When `mirror` is set the source is read backwards:
// src[0], src[-1], ... . `alphaOr` is ORed into every source pixel before its alpha is used
// (0xFF000000 draws the picture as opaque); `alpha` is the draw alpha, 1..255.
void DrawRow(uint32_t* dst, const uint32_t* src, int count, bool mirror, RowMode mode,
             uint32_t alphaOr, int alpha);

// Fills `count` pixels with `color` (0x00RRGGBB) at alpha 1..255.
void FillRow(uint32_t* dst, int count, uint32_t color, int alpha);

// Draws `count` pixels of one colour whose coverage (0..255 each) comes from `coverage`, at
// draw alpha 1..255 (text).
void CoverageRow(uint32_t* dst, const uint8_t* coverage, int count, uint32_t color, int alpha);

}  // namespace raster
}  // namespace platform
