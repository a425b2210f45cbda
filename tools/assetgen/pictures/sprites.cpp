// The item sheet (breakables and shots), the effect sheet (slashes and particles), the drifting
// background cloud and the gauge picture.
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

void Crate(Canvas& c, int x, int y, bool sliding) {
  // The breakable's 22 x 32 box lies at x 21..43, y 27..59 of its cell.
  c.Fill(x + 16, y + 26, 32, 34, {190, 140, 80});
  c.Frame(x + 16, y + 26, 32, 34, 3, {120, 80, 45});
  c.Line(x + 18, y + 28, x + 46, y + 58, 3, {120, 80, 45});
  if (sliding) {
    for (int i = 0; i < 3; ++i) c.Line(x + 2, y + 32 + i * 10, x + 12, y + 32 + i * 10, 2, {230, 230, 240});
  }
}

void Barrel(Canvas& c, int x, int y) {
  c.Ellipse(x + 32, y + 43, 14, 17, {150, 90, 50});
  c.Fill(x + 18, y + 34, 28, 3, {90, 90, 100});
  c.Fill(x + 18, y + 50, 28, 3, {90, 90, 100});
  c.Ellipse(x + 32, y + 28, 11, 3, {180, 120, 70});
}

void Bomb(Canvas& c, int x, int y) {
  c.Disc(x + 32, y + 45, 14, {60, 60, 80});
  c.Disc(x + 27, y + 40, 4, {140, 140, 170});
  c.Fill(x + 29, y + 27, 6, 6, {120, 120, 130});
  c.Line(x + 32, y + 27, x + 38, y + 20, 2, {200, 170, 120});
  c.Disc(x + 39, y + 19, 3, {255, 200, 60});
}

// A round shot spinning over eight frames; hit-tested from 22 to 60 px into its cell.
void Shot(Canvas& c, int x, int y, int frame, Rgb outer, Rgb inner, int spikes) {
  const double cx = x + 41, cy = y + 41;
  for (int i = 0; i < spikes; ++i) {
    const double a = frame * M_PI / 16 + i * 2 * M_PI / spikes;
    c.Triangle(cx + std::cos(a - 0.3) * 11, cy + std::sin(a - 0.3) * 11, cx + std::cos(a + 0.3) * 11,
               cy + std::sin(a + 0.3) * 11, cx + std::cos(a) * 19, cy + std::sin(a) * 19, outer);
  }
  c.Disc(cx, cy, 12, outer);
  c.Disc(cx, cy, 7, inner);
  c.Disc(cx - 3, cy - 3, 2.5, {255, 255, 255});
}

void Spark(Canvas& c, double cx, double cy, double r, Rgb col, int rays) {
  for (int i = 0; i < rays; ++i) {
    const double a = i * 2 * M_PI / rays;
    c.Line(cx + std::cos(a) * r * 0.25, cy + std::sin(a) * r * 0.25, cx + std::cos(a) * r, cy + std::sin(a) * r,
           std::max(2.0, r / 8), col);
  }
  c.Disc(cx, cy, r * 0.25, {255, 255, 255});
}

void DrawItemSheet(Canvas& c) {
  c.SetClip(0, 0, 64, 64);
  Crate(c, 0, 0, false);
  c.SetClip(64, 0, 64, 64);
  Crate(c, 64, 0, true);
  c.SetClip(0, 64, 64, 64);
  Barrel(c, 0, 64);
  c.SetClip(0, 192, 64, 64);
  Bomb(c, 0, 192);
  for (int f = 0; f < 8; ++f) {
    c.SetClip(64 * f, 128, 64, 64);
    Shot(c, 64 * f, 128, f, {240, 90, 40}, {255, 220, 90}, 6);  // an enemy's fireball
    c.SetClip(64 * f, 256, 64, 64);
    Shot(c, 64 * f, 256, f, {80, 200, 255}, {230, 250, 255}, 4);  // Yome's star
    c.SetClip(64 * f, 320, 64, 64);
    Shot(c, 64 * f, 320, f, {190, 60, 220}, {255, 170, 255}, 8);  // the final boss's spray
  }
  c.ClearClip();
}

void Slash(Canvas& c, double cx, double cy, double r0, double r1, double a0, double a1, Rgb edge) {
  c.Arc(cx, cy, r0, r1, a0, a1, Mix(edge, {255, 255, 255}, 0.3));
  c.Arc(cx, cy, r1 - (r1 - r0) * 0.35, r1, a0, a1, {255, 255, 255});
}

void DrawEffectSheet(Canvas& c) {
  auto cell = [&](int x, int y) { c.SetClip(x, y, 130, 130); };
  // Apil's slashes, facing right: the swing in front of him from above to below.
  cell(0, 0);
  Slash(c, 40, 60, 40, 58, -1.3, 1.3, {255, 230, 120});
  cell(0, 130);  // the ground special: a long low sweep
  c.Ellipse(70, 130 + 95, 58, 10, {255, 200, 90});
  c.Ellipse(78, 130 + 95, 44, 5, {255, 255, 255});
  cell(130, 130);  // the air special: a full circle
  c.Ring(130 + 60, 130 + 60, 50, 12, {150, 220, 255});
  c.Ring(130 + 60, 130 + 60, 54, 4, {255, 255, 255});
  // Particles.
  cell(0, 260);
  Spark(c, 65, 325, 30, {255, 240, 140}, 8);  // hit spark
  cell(260, 260);  // title snow
  c.Disc(325, 325, 9, {230, 238, 255});
  c.Disc(325, 325, 4.5, {255, 255, 255});
  cell(390, 260);  // death burst
  c.Ring(455, 325, 28, 8, {255, 140, 50});
  c.Disc(455, 325, 14, {255, 220, 120});
  cell(520, 260);  // dust
  c.Disc(580, 330, 14, {200, 190, 170});
  c.Disc(592, 322, 10, {220, 210, 190});
  cell(650, 260);  // Yome's special burst
  c.Ring(715, 325, 30, 6, {120, 180, 255});
  Spark(c, 715, 325, 22, {170, 230, 255}, 6);
  c.SetClip(780, 260, 120, 130);  // pop, kept left of the spark that starts at x 900
  for (int i = 0; i < 6; ++i) c.Disc(840 + std::cos(i * 1.047) * 20, 325 + std::sin(i * 1.047) * 20, 5, {255, 240, 90});
  c.Disc(840, 325, 8, {255, 255, 200});
  c.SetClip(910, 260, 120, 130);  // Yome's attack spark
  Spark(c, 965, 325, 26, {140, 255, 240}, 6);
  // Sparks on a launched target, bigger with each launch step.
  for (int k = 0; k < 4; ++k) {
    cell(130 * k, 390);
    Spark(c, 130 * k + 65, 455, 20 + k * 8, k % 2 ? Rgb{255, 170, 80} : Rgb{255, 230, 110}, 8 + 2 * k);
  }
  cell(0, 520);  // explosion
  c.Disc(65, 585, 48, {240, 90, 30});
  c.Disc(60, 580, 34, {255, 170, 50});
  c.Disc(56, 576, 18, {255, 240, 170});
  cell(0, 650);  // soft block debris: a brick shard
  c.Triangle(50, 700, 84, 710, 60, 734, {200, 120, 60});
  cell(130, 650);  // hard block debris: a steel shard
  c.Triangle(180, 700, 214, 708, 188, 734, {160, 170, 185});
  c.ClearClip();
}

}  // namespace

bool WriteSpriteSheets(const std::string& dataDir) {
  Canvas item(512, 384);
  DrawItemSheet(item);
  Canvas effect(1040, 780);
  DrawEffectSheet(effect);
  Canvas cloud(256, 128);  // drawn half transparent and squeezed: a drifting mist
  for (int i = 0; i < 7; ++i) cloud.Ellipse(40 + i * 30, 64 + ((i * 37) % 20) - 10, 40, 28, {200, 210, 230});
  cloud.Ellipse(128, 70, 100, 30, {230, 235, 245});
  Canvas gauge(160, 40);  // the gauges are drawn as boxes; this picture only frames them
  gauge.Frame(0, 0, 160, 18, 2, {230, 230, 230});
  gauge.Fill(2, 2, 156, 14, {220, 70, 50});
  gauge.Frame(0, 22, 160, 18, 2, {230, 230, 230});
  gauge.Fill(2, 24, 156, 14, {60, 140, 240});
  return Save(item, dataDir, "image/item.png") && Save(effect, dataDir, "image/effect.png") &&
         Save(cloud, dataDir, "image/back_effect.png") && Save(gauge, dataDir, "image/hp_sp.png");
}

}  // namespace pictures
