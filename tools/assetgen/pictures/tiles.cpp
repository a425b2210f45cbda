// The tile sheets (map.png and its night twin map_dark.png), the big backdrops and the mark
// signs: each rectangle the map's cells are drawn from holds its own picture.
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

struct Ground {
  Rgb top, topShade, fill, stone;
};

// One palette per strip group: x 32 + 96 k holds the group whose base is 64 + 96 k.
const Ground kGrounds[10] = {
    {{90, 190, 70}, {60, 140, 50}, {150, 100, 60}, {120, 80, 50}},     // 64: meadows (stages 0, 1)
    {{235, 210, 130}, {200, 170, 100}, {210, 160, 90}, {180, 130, 70}},  // 160: desert (3)
    {{240, 245, 255}, {190, 210, 235}, {130, 150, 180}, {100, 120, 150}},  // 256: snow (4)
    {{130, 130, 150}, {100, 100, 120}, {80, 75, 90}, {60, 55, 70}},    // 352: cave (2)
    {{220, 90, 40}, {170, 50, 30}, {90, 40, 40}, {130, 60, 40}},       // 448: volcano (5)
    {{170, 170, 180}, {130, 130, 140}, {110, 105, 115}, {90, 85, 95}}, // 544: castle (6)
    {{250, 250, 245}, {220, 220, 210}, {200, 195, 185}, {170, 165, 160}},  // 640: palace (7)
    {{150, 60, 200}, {110, 40, 150}, {60, 30, 80}, {90, 50, 110}},     // 736: the extra stage (10)
    {{90, 190, 70}, {60, 140, 50}, {150, 100, 60}, {120, 80, 50}},     // 832: unused
    {{60, 230, 230}, {30, 160, 180}, {50, 30, 90}, {120, 40, 160}},    // 928: DARK MODE
};

// A piece of ground from x to x + w, y to y + h: the top band, then earth with stones. `left`
// and `right` round off the ends of a strip.
void Earth(Canvas& c, int x, int y, int w, int h, const Ground& g, bool left, bool right, int topBand, uint32_t seed) {
  c.SetClip(x, y, w, h);
  c.VerticalGradient(x, y, w, h, g.fill, Scale(g.fill, 0.55));
  Random r(seed);
  for (int i = 0; i < h / 10; ++i) c.Ellipse(x + 4 + r.Below(w - 8), y + topBand + 4 + r.Below(std::max(1, h - topBand - 6)), 3 + r.Below(3), 2 + r.Below(2), g.stone);
  c.Fill(x, y, w, topBand, g.top);
  c.Fill(x, y + topBand - 2, w, 2, g.topShade);
  for (int i = 0; i < w; i += 4) c.Fill(x + i, y + topBand, 2, 2 + (i / 4) % 3, g.top);
  if (left) {
    c.Fill(x, y, 3, h, Scale(g.fill, 0.5));
    c.Fill(x, y, 3, topBand, g.topShade);
  }
  if (right) {
    c.Fill(x + w - 3, y, 3, h, Scale(g.fill, 0.5));
    c.Fill(x + w - 3, y, 3, topBand, g.topShade);
  }
  c.ClearClip();
}

void Heart(Canvas& c, double cx, double cy, double s, Rgb col) {
  c.Disc(cx - s * 0.5, cy - s * 0.25, s * 0.55, col);
  c.Disc(cx + s * 0.5, cy - s * 0.25, s * 0.55, col);
  c.Triangle(cx - s * 1.02, cy - s * 0.05, cx + s * 1.02, cy - s * 0.05, cx, cy + s * 1.05, col);
  c.Disc(cx - s * 0.55, cy - s * 0.4, s * 0.18, Mix(col, {255, 255, 255}, 0.7));
}

void Star(Canvas& c, double cx, double cy, double r, Rgb col) {
  for (int i = 0; i < 5; ++i) {
    double a = -M_PI / 2 + i * 2 * M_PI / 5;
    c.Triangle(cx, cy, cx + std::cos(a - 0.5) * r * 0.45, cy + std::sin(a - 0.5) * r * 0.45, cx + std::cos(a) * r, cy + std::sin(a) * r, col);
    c.Triangle(cx, cy, cx + std::cos(a + 0.5) * r * 0.45, cy + std::sin(a + 0.5) * r * 0.45, cx + std::cos(a) * r, cy + std::sin(a) * r, col);
  }
}

void DrawMapSheet(Canvas& c) {
  // Single tiles.
  Earth(c, 32, 0, 32, 32, kGrounds[0], false, false, 7, 1);  // 2: ground tile
  c.SetClip(64, 0, 32, 32);  // -1: soft block, cracked bricks
  c.Fill(64, 0, 32, 32, {200, 120, 60});
  for (int row = 0; row < 4; ++row) {
    c.Fill(64, row * 8, 32, 1, {120, 70, 40});
    for (int k = 0; k < 3; ++k) c.Fill(64 + ((row % 2) * 6 + k * 12) % 32, row * 8, 1, 8, {120, 70, 40});
  }
  c.Line(72, 4, 80, 16, 1.5, {90, 50, 30});
  c.Line(80, 16, 76, 27, 1.5, {90, 50, 30});
  c.SetClip(96, 0, 32, 32);  // -2: hard block, riveted steel
  c.Fill(96, 0, 32, 32, {150, 160, 175});
  c.Frame(96, 0, 32, 32, 3, {95, 100, 115});
  for (int i = 0; i < 4; ++i) c.Disc(96 + 7 + (i % 2) * 18, 7 + (i / 2) * 18, 2.5, {215, 220, 230});
  c.Line(100, 28, 124, 4, 2, {120, 130, 145});
  c.ClearClip();

  // Items: the SP orb and the big heal pulse over four frames; the small heal is still.
  for (int f = 0; f < 4; ++f) {
    c.SetClip(32 * f, 64, 32, 32);
    c.Disc(32 * f + 16, 80, 8 + f % 2 * 2 + (f == 2), {60, 140, 255});
    c.Disc(32 * f + 16, 80, 5, {160, 210, 255});
    c.Disc(32 * f + 13, 77, 2, {255, 255, 255});
    c.SetClip(128 + 32 * f, 64, 32, 32);
    Heart(c, 128 + 32 * f + 16, 80, 10 + (f % 2) * 1.5, {235, 40, 70});
    c.ClearClip();
  }
  c.SetClip(0, 96, 32, 32);
  Heart(c, 16, 112, 7, {255, 140, 170});
  c.ClearClip();

  // The goal: a flag waving over four frames, with a sparkle.
  for (int f = 0; f < 4; ++f) {
    const int x = 64 * f, y = 128;
    c.SetClip(x, y, 64, 64);
    c.Fill(x + 14, y + 58, 24, 6, {120, 120, 130});
    c.Fill(x + 18, y + 6, 4, 54, {220, 220, 230});
    c.Disc(x + 20, y + 6, 4, {250, 210, 60});
    const double wave = std::sin(f * M_PI / 2) * 4;
    c.Triangle(x + 22, y + 10, x + 22, y + 34, x + 58, y + 22 + wave, {240, 60, 60});
    c.Triangle(x + 22, y + 10, x + 58, y + 22 + wave, x + 50, y + 12 + wave / 2, {255, 100, 90});
    Star(c, x + 40 + (f % 2) * 8, y + 44 - f * 3, 5, {255, 240, 120});
    c.ClearClip();
  }
  // 454: a torch whose flame flickers.
  for (int f = 0; f < 4; ++f) {
    const int x = 256 + 64 * f, y = 128;
    c.SetClip(x, y, 64, 64);
    c.Fill(x + 28, y + 28, 8, 36, {120, 80, 50});
    c.Fill(x + 22, y + 24, 20, 6, {90, 90, 100});
    const double h = 14 + (f % 2) * 5 + (f == 2) * 3;
    c.Ellipse(x + 32 + (f - 1.5), y + 24 - h / 2, 8, h / 2 + 2, {255, 140, 30});
    c.Ellipse(x + 32 + (f - 1.5), y + 22 - h / 3, 4, h / 3, {255, 240, 120});
    c.ClearClip();
  }
  // 501..506: the help sign, a board with a question mark that glows on and off.
  for (int f = 0; f < 4; ++f) {
    const int x = 512 + 64 * f, y = 128;
    c.SetClip(x, y, 64, 64);
    c.Fill(x + 29, y + 36, 6, 28, {130, 90, 55});
    c.Fill(x + 10, y + 8, 44, 32, {200, 160, 100});
    c.Frame(x + 10, y + 8, 44, 32, 3, {130, 90, 55});
    c.CentredText(x + 32, y + 10, "?", 26, f % 2 ? Rgb{255, 255, 120} : Rgb{90, 50, 30});
    c.ClearClip();
  }

  // Strips: for each group, the ground strip (y 192) and the tall block/platform strip (y 224,
  // 288 pixels: the stage block shows its top 160, the platform strip all of it).
  for (int k = 0; k < 10; ++k) {
    if (k == 8) continue;  // base 832 is used by no stage
    for (int part = 0; part < 3; ++part) {
      const int x = 32 + 96 * k + 32 * part;
      Earth(c, x, 192, 32, 32, kGrounds[k], part == 0, part == 2, 7, 100 + k * 3 + part);
      Earth(c, x, 224, 32, 288, kGrounds[k], part == 0, part == 2, 9, 200 + k * 3 + part);
    }
  }
  // 11: a wooden platform plank.
  c.SetClip(0, 224, 32, 32);
  c.Fill(0, 224, 32, 10, {180, 130, 70});
  c.Fill(0, 232, 32, 2, {120, 80, 40});
  c.Fill(3, 234, 4, 10, {130, 90, 50});
  c.Fill(25, 234, 4, 10, {130, 90, 50});
  c.ClearClip();

  // 30..33: four small animated decorations, four slow frames each.
  for (int s = 0; s < 4; ++s) {
    const double sway = (s % 2 ? 1 : -1) * (1 + (s / 2));
    int x = 0 + 32 * s, y = 512;
    c.SetClip(x, y, 32, 32);  // 30: a swaying flower
    c.Line(x + 16, y + 31, x + 16 + sway, y + 14, 2, {60, 150, 50});
    for (int p = 0; p < 5; ++p)
      c.Disc(x + 16 + sway + std::cos(p * 1.256) * 5, y + 12 + std::sin(p * 1.256) * 5, 3.5, {250, 120, 180});
    c.Disc(x + 16 + sway, y + 12, 3, {255, 220, 60});
    x = 128 + 32 * s;
    c.SetClip(x, y, 32, 32);  // 31: a tuft of grass
    for (int b = 0; b < 5; ++b) c.Line(x + 6 + b * 5, y + 31, x + 4 + b * 6 + sway * 2, y + 14 + (b % 2) * 4, 2, {80, 190, 70});
    x = 256 + 32 * s;
    c.SetClip(x, y, 32, 32);  // 32: a candle
    c.Fill(x + 12, y + 16, 8, 16, {240, 235, 210});
    c.Ellipse(x + 16 + sway / 2, y + 10, 3, 5 + (s % 2), {255, 170, 40});
    x = 384 + 32 * s;
    c.SetClip(x, y, 32, 32);  // 33: fireflies
    for (int b = 0; b < 3; ++b)
      c.Disc(x + 6 + b * 9 + sway, y + 8 + ((b + s) % 3) * 7, 2 + (b == s % 3), {220, 255, 120});
    c.ClearClip();
  }
  // 34..39: still decorations.
  {
    int x = 0, y = 544;
    c.SetClip(x, y, 32, 32);
    c.Ellipse(x + 16, y + 24, 13, 8, {140, 140, 150});  // 34: rock
    c.Ellipse(x + 12, y + 21, 5, 3, {180, 180, 190});
    x = 32;
    c.SetClip(x, y, 32, 32);
    for (int b = 0; b < 3; ++b) c.Disc(x + 8 + b * 8, y + 20 - (b == 1) * 5, 8, {50, 150 + b * 20, 60});  // 35: bush
    x = 64;
    c.SetClip(x, y, 32, 32);
    c.Fill(x + 13, y + 18, 6, 12, {240, 230, 200});  // 36: mushroom
    c.Arc(x + 16, y + 19, 0, 11, M_PI, 2 * M_PI, {220, 50, 50});
    c.Disc(x + 12, y + 13, 2, {255, 255, 255});
    x = 96;
    c.SetClip(x, y, 32, 32);
    c.Fill(x + 4, y + 8, 6, 24, {170, 120, 70});  // 37: fence
    c.Fill(x + 22, y + 8, 6, 24, {170, 120, 70});
    c.Fill(x, y + 13, 32, 4, {190, 140, 80});
    c.Fill(x, y + 23, 32, 4, {190, 140, 80});
    x = 128;
    c.SetClip(x, y, 32, 32);
    c.Disc(x + 16, y + 18, 8, {235, 230, 215});  // 38: skull
    c.Fill(x + 11, y + 22, 10, 6, {235, 230, 215});
    c.Disc(x + 13, y + 18, 2, {60, 50, 50});
    c.Disc(x + 19, y + 18, 2, {60, 50, 50});
    x = 160;
    c.SetClip(x, y, 32, 32);
    c.Triangle(x + 16, y + 4, x + 8, y + 30, x + 24, y + 30, {120, 220, 255});  // 39: crystal
    c.Triangle(x + 16, y + 4, x + 16, y + 30, x + 24, y + 30, {70, 160, 230});
    c.ClearClip();
  }
  // 430: a garland hung high, left end, middle and right end.
  for (int part = 0; part < 3; ++part) {
    const int x = 192 + 64 * part, y = 544;
    c.SetClip(x, y, 64, 64);
    if (part == 0) c.Fill(x + 4, y, 6, 64, {120, 90, 60});
    if (part == 2) c.Fill(x + 54, y, 6, 64, {120, 90, 60});
    c.Line(x, y + 10 + (part == 0 ? 0 : 6), x + 32, y + 18, 2, {200, 200, 200});
    c.Line(x + 32, y + 18, x + 64, y + 10 + (part == 2 ? 0 : 6), 2, {200, 200, 200});
    const Rgb pennants[3] = {{240, 80, 80}, {80, 200, 240}, {250, 220, 70}};
    for (int p = 0; p < 3; ++p) {
      const double px = x + 10 + p * 18;
      c.Triangle(px - 6, y + 14 + (p == 1) * 3, px + 6, y + 14 + (p == 1) * 3, px, y + 30, pennants[(p + part) % 3]);
    }
    c.ClearClip();
  }
  // 450: hanging leaves (drawn high above its cell). Kept above y 670, where 451 starts.
  c.SetClip(0, 576, 96, 94);
  for (int v = 0; v < 6; ++v) {
    const double vx = 8 + v * 16;
    c.Line(vx, 576, vx + (v % 2) * 4, 576 + 40 + (v * 13) % 45, 3, {50, 130, 50});
    for (int l = 0; l < 4; ++l) c.Ellipse(vx + (l % 2 ? 4 : -3), 590 + l * 16 + (v * 7) % 10, 5, 3, {70, 170, 60});
  }
  c.Fill(0, 576, 96, 8, {60, 120, 50});
  // 451: a boulder; 452: a tree.
  c.SetClip(0, 672, 96, 94);
  c.Ellipse(48, 730, 44, 34, {130, 125, 135});
  c.Ellipse(36, 716, 16, 10, {170, 165, 175});
  c.SetClip(96, 670, 96, 96);
  c.Fill(138, 700, 12, 66, {120, 80, 50});
  c.Disc(144, 700, 32, {50, 150, 60});
  c.Disc(128, 712, 18, {60, 170, 70});
  c.Disc(162, 710, 18, {40, 130, 50});
  // 455: a tall pillar.
  c.SetClip(384, 574, 64, 192);
  c.Fill(396, 590, 40, 166, {200, 195, 185});
  for (int i = 0; i < 5; ++i) c.Fill(402 + i * 7, 592, 3, 162, {170, 165, 155});
  c.Fill(388, 574, 56, 16, {220, 215, 205});
  c.Fill(388, 750, 56, 16, {220, 215, 205});
  // 456: a lantern post; 457: a stack of crates (kept below y 646, where 456 ends).
  c.SetClip(480, 550, 96, 88);
  c.Fill(524, 580, 8, 58, {70, 70, 80});
  c.Fill(510, 556, 36, 26, {90, 90, 100});
  c.Fill(515, 560, 26, 18, {255, 220, 120});
  c.SetClip(480, 646, 96, 120);
  for (int b = 0; b < 3; ++b) {
    const int bx = 484 + (b % 2) * 44, by = b < 2 ? 722 : 680;
    const int cx = b == 2 ? 506 : bx;
    c.Fill(cx, by, 42, 42, {190, 140, 80});
    c.Frame(cx, by, 42, 42, 3, {130, 90, 50});
    c.Line(cx + 3, by + 3, cx + 39, by + 39, 3, {130, 90, 50});
  }
  c.ClearClip();
}

Rgb Night(Rgb c) { return Visible(Mix(Scale(c, 0.75), {70, 30, 120}, 0.3)); }

void DrawBackdrops(Canvas& c) {
  auto panel = [&](int k) { c.SetClip(224 * k, 0, 224, 352); return 224 * k; };
  int x = panel(0);  // meadow hill with a tree
  c.Ellipse(x + 112, 352, 130, 120, {70, 150, 70});
  c.Fill(x + 140, 150, 14, 100, {110, 75, 45});
  c.Disc(x + 147, 140, 40, {50, 130, 60});
  x = panel(1);  // desert: a pyramid and a cactus
  c.Triangle(x + 10, 352, x + 214, 352, x + 112, 140, {220, 180, 110});
  c.Triangle(x + 112, 140, x + 214, 352, x + 150, 352, {190, 150, 90});
  c.Fill(x + 30, 250, 12, 102, {70, 150, 80});
  c.Fill(x + 18, 270, 36, 8, {70, 150, 80});
  x = panel(2);  // snowy peak
  c.Triangle(x, 352, x + 224, 352, x + 112, 60, {150, 170, 200});
  c.Triangle(x + 80, 126, x + 144, 126, x + 112, 60, {245, 250, 255});
  x = panel(3);  // cave: a rock column with stalactites
  c.Fill(x + 80, 0, 64, 352, {90, 85, 100});
  for (int i = 0; i < 5; ++i) c.Triangle(x + 8 + i * 44, 0, x + 40 + i * 44, 0, x + 24 + i * 44, 60 + (i % 2) * 30, {110, 105, 120});
  x = panel(4);  // cave crystals
  for (int i = 0; i < 4; ++i)
    c.Triangle(x + 30 + i * 50, 352, x + 60 + i * 50, 352, x + 45 + i * 50, 200 - (i % 2) * 60, {120, 200 + i * 10, 255});
  x = panel(5);  // dark castle tower
  c.Fill(x + 62, 100, 100, 252, {80, 60, 100});
  for (int i = 0; i < 5; ++i) c.Fill(x + 62 + i * 22, 84, 12, 16, {80, 60, 100});
  c.Fill(x + 100, 160, 24, 36, {255, 200, 80});
  x = panel(6);  // broken arches
  c.Arc(x + 112, 352, 70, 100, M_PI, 2 * M_PI, {100, 80, 120});
  x = panel(7);  // a dead tree
  c.Line(x + 112, 352, x + 112, 150, 18, {70, 50, 60});
  c.Line(x + 112, 200, x + 60, 130, 8, {70, 50, 60});
  c.Line(x + 112, 180, x + 170, 110, 8, {70, 50, 60});
  x = panel(8);  // a moon over spires
  c.Disc(x + 150, 80, 36, {240, 230, 180});
  for (int i = 0; i < 3; ++i) c.Triangle(x + 20 + i * 70, 352, x + 70 + i * 70, 352, x + 45 + i * 70, 200, {60, 40, 80});
  x = panel(9);  // DARK MODE: neon ruins
  for (int i = 0; i < 3; ++i) {
    c.Frame(x + 20 + i * 66, 160 + i * 30, 50, 192 - i * 30, 4, {60, 230, 230});
    c.Fill(x + 24 + i * 66, 164 + i * 30, 42, 188 - i * 30, {50, 20, 90});
  }
  c.ClearClip();
}

void DrawMarkSigns(Canvas& c) {
  const int ys[3] = {0, 129, 193};  // 410, 412, 411
  const char* labels[3] = {">", "!", "<"};
  for (int i = 0; i < 3; ++i) {
    const int y = ys[i];
    c.SetClip(0, y, 64, 64);
    c.Fill(29, y + 34, 6, 30, {130, 90, 55});
    c.Fill(8, y + 6, 48, 30, {240, 200, 90});
    c.Frame(8, y + 6, 48, 30, 3, {150, 100, 40});
    c.CentredText(32, y + 6, labels[i], 26, {150, 40, 30});
  }
  c.ClearClip();
}

}  // namespace

bool WriteMapSheets(const std::string& dataDir) {
  Canvas map(1024, 768);
  DrawMapSheet(map);
  Canvas dark(1024, 768);
  dark.SetTint(Night);
  DrawMapSheet(dark);
  Canvas big(2240, 352);
  DrawBackdrops(big);
  Canvas marks(64, 257);
  DrawMarkSigns(marks);
  return Save(map, dataDir, "image/map.png") && Save(dark, dataDir, "image/map_dark.png") &&
         Save(big, dataDir, "image/big_map.png") && Save(marks, dataDir, "image/mark_sign.png");
}

}  // namespace pictures
