// A small raster canvas for drawing the game's stand-in pictures: filled shapes, thick lines and
// text, in opaque RGB colours. Pure black means "nothing here": the game draws most pictures with
// black as the transparent colour, so figures are never painted in pure black.
#pragma once

#include <cstdint>
#include <string>

#include "testdata.h"

namespace pictures {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t);  // t 0 gives a, 1 gives b
Rgb Scale(Rgb c, double f);       // brighter above 1, darker below
// Never pure black, so that a darkened figure does not turn into a hole.
Rgb Visible(Rgb c);

// Deterministic pseudo-random numbers (no clock, fixed seed per picture).
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t Next();
  int Below(int n);  // 0 .. n-1
 private:
  uint32_t state_;
};

class Canvas {
 public:
  Canvas(int width, int height);
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  const testdata::Image& Image() const { return image_; }

  // Every drawing call is clipped to the canvas and, when set, to the clip rectangle.
  void SetClip(int x, int y, int w, int h);
  void ClearClip();
  // An optional colour transform applied to every colour drawn (used for the dark sheets).
  void SetTint(Rgb (*tint)(Rgb)) { tint_ = tint; }

  void Put(int x, int y, Rgb c);
  void Blend(int x, int y, Rgb c, double alpha);
  Rgb Get(int x, int y) const;
  void Fill(int x, int y, int w, int h, Rgb c);
  void Frame(int x, int y, int w, int h, int thickness, Rgb c);
  void VerticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom);
  void Ellipse(double cx, double cy, double rx, double ry, Rgb c);
  void Disc(double cx, double cy, double r, Rgb c) { Ellipse(cx, cy, r, r, c); }
  void Ring(double cx, double cy, double r, double thickness, Rgb c);
  void Line(double x0, double y0, double x1, double y1, double thickness, Rgb c);
  void Triangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgb c);
  // An arc band between radii r0 and r1 from angle a0 to a1 (radians, y down).
  void Arc(double cx, double cy, double r0, double r1, double a0, double a1, Rgb c);
  // Text with its top-left corner at (x, y), `size` pixels tall; an outline in `outline` when its
  // red, green or blue is not 0. Returns the width drawn.
  int Text(int x, int y, const std::string& text, int size, Rgb c, Rgb outline = {});
  int TextWidth(const std::string& text, int size);
  void CentredText(int cx, int y, const std::string& text, int size, Rgb c, Rgb outline = {});

 private:
  bool Inside(int x, int y) const;
  Rgb Tinted(Rgb c) const { return tint_ != nullptr ? tint_(c) : c; }
  testdata::Image image_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  Rgb (*tint_)(Rgb) = nullptr;
};

}  // namespace pictures
