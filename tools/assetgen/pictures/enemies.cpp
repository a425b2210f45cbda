// The enemy sheets: every kind in its own colours and shape, four frames each, facing right.
// Small kinds stand in 64-pixel cells with their feet at the bottom and their 32-pixel box at
// x 14..46; large kinds in 128-pixel cells (two 64-pixel rows) with their box at x 54..86.
#include <cmath>
#include <functional>

#include "pictures.h"

namespace pictures {

namespace {

using Drawer = std::function<void(Canvas&, double cx, double feet, int frame)>;

// Eye whites are (255, 255, 240), which passes DarkTint's test for red and green above 235, so
// eyes keep their brightness on the night sheet.
const Rgb kEye{255, 255, 240};
const Rgb kPupil{30, 20, 40};

void Eye(Canvas& c, double x, double y, double r, Rgb pupil = kPupil) {
  c.Disc(x, y, r, kEye);
  c.Disc(x + r * 0.35, y, r * 0.55, pupil);
}

// Gives a four-frame swing: frames 0, 1, 2, 3 yield about 0, +amount, 0 and -amount, so one cycle
// fills the four frames each kind gets.
double Bob(int frame, double amount) { return std::sin(frame * M_PI / 2) * amount; }

// Small kinds (cell box 32 x 32, feet at the cell's bottom).
void Slime(Canvas& c, double cx, double feet, int f, Rgb body, bool crown) {
  // Odd frames squash by 3: the body widens by 3, and its centre drops by half the squash as its
  // height shrinks by the same. Its lower edge stays on the feet line: feet-13+13 on even frames,
  // feet-11.5+11.5 on odd.
  double squash = (f % 2) * 3;
  c.Ellipse(cx, feet - 13 + squash / 2, 17 + squash, 13 - squash / 2, body);
  c.Ellipse(cx - 5, feet - 18, 5, 3, Mix(body, {255, 255, 255}, 0.5));
  Eye(c, cx + 4, feet - 15 + squash / 2, 3.5);
  Eye(c, cx + 12, feet - 15 + squash / 2, 3);
  // The crown's top follows the squash down by 3 on odd frames, so it stays seated on the
  // flattened body.
  if (crown) {
    double top = feet - 27 + squash;
    c.Fill(static_cast<int>(cx - 10), static_cast<int>(top), 20, 6, {250, 210, 60});
    for (int i = 0; i < 3; ++i)
      c.Triangle(cx - 10 + i * 7, top, cx - 3 + i * 7, top, cx - 6.5 + i * 7, top - 8, {250, 210, 60});
    c.Triangle(cx - 16, feet - 20, cx - 10, feet - 22, cx - 18, feet - 34, {235, 235, 220});
  }
}

// The engaged state changes three things together: a red shell, a red pupil, and jaws that open
// wider and snap.
void Beetle(Canvas& c, double cx, double feet, int f, bool engaged) {
  Rgb shell = engaged ? Rgb{210, 60, 50} : Rgb{60, 110, 200};
  for (int i = 0; i < 3; ++i) {
    // Adding the leg index to the frame makes neighbouring legs alternate. On frame 0 legs 0 and 2
    // swing -2 and leg 1 swings +2; frame 1 reverses them.
    double lx = cx - 10 + i * 10, swing = ((f + i) % 2) * 4 - 2;
    c.Line(lx, feet - 8, lx + swing, feet - 1, 3, {50, 40, 40});
  }
  c.Ellipse(cx - 2, feet - 13, 16, 10, shell);
  c.Line(cx - 2, feet - 22, cx - 2, feet - 4, 1.5, Scale(shell, 0.6));
  c.Disc(cx + 14, feet - 12, 6, {70, 60, 70});
  Eye(c, cx + 16, feet - 14, 2.5, engaged ? Rgb{220, 20, 20} : kPupil);
  // Engaged jaws open 6 or 9 pixels on alternate frames; otherwise they stay at 2. The lower jaw
  // moves half as far as the upper.
  double open = engaged ? 6 + (f % 2) * 3 : 2;
  c.Line(cx + 18, feet - 10, cx + 26, feet - 10 - open, 2, {230, 220, 180});
  c.Line(cx + 18, feet - 8, cx + 26, feet - 6 + open / 2, 2, {230, 220, 180});
}

void Mushroom(Canvas& c, double cx, double feet, int f) {
  // The feet spread 2 pixels further on odd frames, a small waddle.
  double step = (f % 2) * 2;
  c.Fill(static_cast<int>(cx - 6), static_cast<int>(feet - 16), 12, 14, {240, 225, 190});
  c.Line(cx - 4, feet - 3, cx - 6 - step, feet - 1, 3, {150, 110, 70});
  c.Line(cx + 4, feet - 3, cx + 6 + step, feet - 1, 3, {150, 110, 70});
  // With y pointing down, angles from pi to 2 pi sweep the upper half, so the cap is a dome over
  // the stem's top.
  c.Arc(cx, feet - 15, 0, 17, M_PI, 2 * M_PI, {235, 120, 30});
  c.Disc(cx - 7, feet - 22, 3, {255, 240, 220});
  c.Disc(cx + 6, feet - 25, 2.5, {255, 240, 220});
  Eye(c, cx + 3, feet - 11, 2.5);
}

void Urchin(Canvas& c, double cx, double feet, int f) {
  double cy = feet - 13;
  // Ten spikes 36 degrees apart (pi/5) turn 0.3 radians per frame. Their reach is 17 across and 14
  // up and down, so the tips trace an ellipse. They are drawn before the body disc, which hides
  // their inner ends.
  for (int i = 0; i < 10; ++i) {
    double a = i * M_PI / 5 + f * 0.3;
    c.Line(cx, cy, cx + std::cos(a) * 17, cy + std::sin(a) * 14, 2.5, {200, 120, 230});
  }
  c.Disc(cx, cy, 11, {130, 50, 170});
  Eye(c, cx + 4, cy - 2, 3);
}

void Frog(Canvas& c, double cx, double feet, int f) {
  // Frames 1 and 2 lift the body and eyes 8 pixels while the feet stay at feet-1, so the legs
  // stretch into a hop.
  double lift = (f == 1 || f == 2) ? 8 : 0;
  double base = feet - lift;
  c.Line(cx - 10, base - 6, cx - 14, feet - 1, 4, {150, 170, 30});
  c.Line(cx + 8, base - 6, cx + 12, feet - 1, 4, {150, 170, 30});
  c.Ellipse(cx, base - 12, 15, 10, {230, 210, 40});
  c.Ellipse(cx + 2, base - 8, 10, 5, {250, 240, 160});
  Eye(c, cx + 4, base - 21, 4);
  Eye(c, cx + 13, base - 19, 3.5);
}

// Large kinds (cell box 32 x 32 at the bottom centre of a 128-pixel cell, drawn bigger).
void Golem(Canvas& c, double cx, double feet, int f, Rgb stone, Rgb glow, bool crowned) {
  // On odd frames (step 4) the left leg keeps its top and loses 4 pixels of height, lifting its
  // foot off the ground. The right leg's top moves down by 4, so its foot stays at feet. The arms
  // shift 4 pixels in opposite directions.
  double step = (f % 2) * 4;
  c.Fill(static_cast<int>(cx - 20), static_cast<int>(feet - 22), 14, 22 - static_cast<int>(step), Scale(stone, 0.8));
  c.Fill(static_cast<int>(cx + 6), static_cast<int>(feet - 22 + step), 14, 22 - static_cast<int>(step), Scale(stone, 0.8));
  c.Fill(static_cast<int>(cx - 26), static_cast<int>(feet - 62), 52, 42, stone);
  c.Fill(static_cast<int>(cx - 38), static_cast<int>(feet - 60 + step), 12, 34, Scale(stone, 0.9));
  c.Fill(static_cast<int>(cx + 26), static_cast<int>(feet - 60 - step), 12, 34, Scale(stone, 0.9));
  c.Fill(static_cast<int>(cx - 14), static_cast<int>(feet - 84), 30, 24, Scale(stone, 1.1));
  c.Fill(static_cast<int>(cx + 4), static_cast<int>(feet - 76), 8, 5, glow);
  // The outline is drawn after the arms and head, so the torso's border stays visible where they
  // meet it.
  c.Frame(static_cast<int>(cx - 26), static_cast<int>(feet - 62), 52, 42, 2, Scale(stone, 0.6));
  if (crowned) {
    for (int i = 0; i < 3; ++i)
      c.Triangle(cx - 14 + i * 10, feet - 84, cx - 4 + i * 10, feet - 84, cx - 9 + i * 10, feet - 98, {250, 200, 50});
  }
}

void Knight(Canvas& c, double cx, double feet, int f, Rgb armour, Rgb plume, bool cape) {
  // The legs swing in opposite directions by up to 4 pixels. The cape is drawn first so that
  // everything else lies over it.
  double step = Bob(f, 4);
  if (cape) c.Triangle(cx - 8, feet - 70, cx - 30, feet - 8, cx + 4, feet - 20, Scale(plume, 0.7));
  c.Line(cx - 6, feet - 30, cx - 8 - step, feet - 2, 9, Scale(armour, 0.75));
  c.Line(cx + 6, feet - 30, cx + 8 + step, feet - 2, 9, Scale(armour, 0.75));
  c.Fill(static_cast<int>(cx - 16), static_cast<int>(feet - 66), 32, 38, armour);
  c.Disc(cx, feet - 76, 13, Scale(armour, 1.15));
  c.Fill(static_cast<int>(cx + 2), static_cast<int>(feet - 79), 11, 4, {30, 30, 40});
  c.Triangle(cx - 4, feet - 88, cx + 4, feet - 88, cx - 14, feet - 104, plume);
  c.Disc(cx - 18, feet - 48, 12, Scale(armour, 0.9));  // shield
  c.Ring(cx - 18, feet - 48, 10, 3, plume);
  // Over frames 0..3 the angle is -30, -10, 10 and 30 degrees. With y down, the blade sweeps from
  // pointing up and forward to pointing down and forward.
  double a = (f % 4) * 20 - 30;  // sword rising and falling
  double hx = cx + 18, hy = feet - 50;
  c.Line(hx, hy, hx + std::cos(a * M_PI / 180) * 38, hy + std::sin(a * M_PI / 180) * 38, 4, {225, 230, 240});
  c.Disc(hx, hy, 5, Scale(armour, 0.8));
}

void Ogre(Canvas& c, double cx, double feet, int f) {
  Rgb skin{170, 120, 70};
  double step = Bob(f, 5);
  c.Line(cx - 12, feet - 30, cx - 14 - step, feet - 3, 12, Scale(skin, 0.8));
  c.Line(cx + 12, feet - 30, cx + 14 + step, feet - 3, 12, Scale(skin, 0.8));
  c.Ellipse(cx, feet - 52, 30, 28, skin);
  c.Ellipse(cx, feet - 44, 24, 12, {110, 80, 60});  // loincloth
  c.Disc(cx + 8, feet - 84, 15, skin);
  Eye(c, cx + 12, feet - 88, 4);
  c.Triangle(cx + 2, feet - 96, cx + 8, feet - 96, cx + 2, feet - 108, {240, 235, 210});
  // Over frames 0..3 the club's angle is -60, -25, 10 and 45 degrees, a downward chop from the
  // raised hand.
  double club = -60 + (f % 4) * 35;
  double hx = cx + 28, hy = feet - 60;
  c.Line(hx, hy, hx + std::cos(club * M_PI / 180) * 36, hy + std::sin(club * M_PI / 180) * 36, 10, {120, 80, 40});
}

void Turret(Canvas& c, double cx, double feet, int f) {
  Rgb metal{120, 140, 150};
  c.Fill(static_cast<int>(cx - 28), static_cast<int>(feet - 18), 56, 18, Scale(metal, 0.7));
  for (int i = 0; i < 4; ++i) c.Disc(cx - 21 + i * 14, feet - 8, 6, {60, 60, 70});
  c.Ellipse(cx, feet - 38, 26, 22, metal);
  // Frame 1 is the shot: the barrel and its muzzle slide back 6 pixels and a flash appears at
  // cx+60, past the muzzle's resting end at cx+54.
  double recoil = (f == 1) ? -6 : 0;
  c.Fill(static_cast<int>(cx + 10 + recoil), static_cast<int>(feet - 48), 40, 14, Scale(metal, 0.6));
  c.Fill(static_cast<int>(cx + 46 + recoil), static_cast<int>(feet - 51), 8, 20, Scale(metal, 0.5));
  if (f == 1) c.Disc(cx + 60, feet - 41, 8, {255, 200, 60});
  c.Disc(cx - 4, feet - 44, 7, {255, 80, 60});
}

void Wolf(Canvas& c, double cx, double feet, int f, Rgb fur) {
  // Neighbouring legs take opposite signs of the swing, giving a trot. The tail tip rises and
  // falls with the same value.
  double s = Bob(f, 6);
  c.Line(cx - 22, feet - 26, cx - 26 + s, feet - 2, 6, Scale(fur, 0.8));
  c.Line(cx - 12, feet - 26, cx - 8 - s, feet - 2, 6, fur);
  c.Line(cx + 14, feet - 26, cx + 10 + s, feet - 2, 6, Scale(fur, 0.8));
  c.Line(cx + 24, feet - 26, cx + 28 - s, feet - 2, 6, fur);
  c.Ellipse(cx, feet - 34, 32, 14, fur);
  c.Triangle(cx - 30, feet - 40, cx - 52, feet - 52 - s, cx - 30, feet - 32, fur);  // tail
  c.Ellipse(cx + 34, feet - 46, 14, 11, fur);
  c.Triangle(cx + 40, feet - 50, cx + 58, feet - 42, cx + 40, feet - 38, Scale(fur, 1.1));  // snout
  c.Triangle(cx + 26, feet - 54, cx + 34, feet - 54, cx + 28, feet - 68, fur);  // ear
  Eye(c, cx + 38, feet - 50, 3, {200, 30, 30});
}

void Demon(Canvas& c, double cx, double feet, int f) {
  // The wing tips go up as the wings' lower corners go down by the same amount, so the wings open
  // and close. The fire in the hand pulses between radius 8 and 11.
  double flap = Bob(f, 10);
  Rgb wing{90, 30, 110};
  c.Triangle(cx - 10, feet - 80, cx - 60, feet - 110 - flap, cx - 50, feet - 40 + flap, wing);
  c.Triangle(cx + 10, feet - 80, cx + 58, feet - 110 - flap, cx + 50, feet - 40 + flap, Scale(wing, 1.2));
  c.Line(cx - 10, feet - 30, cx - 14, feet - 2, 10, {60, 20, 30});
  c.Line(cx + 10, feet - 30, cx + 14, feet - 2, 10, {60, 20, 30});
  c.Ellipse(cx, feet - 58, 24, 32, {170, 30, 40});
  c.Disc(cx + 4, feet - 96, 14, {190, 40, 50});
  c.Triangle(cx - 6, feet - 104, cx + 2, feet - 106, cx - 12, feet - 124, {250, 210, 80});
  c.Triangle(cx + 10, feet - 106, cx + 18, feet - 102, cx + 22, feet - 124, {250, 210, 80});
  Eye(c, cx + 10, feet - 98, 4, {250, 200, 0});
  c.Disc(cx + 30, feet - 60, 8 + (f % 2) * 3, {255, 140, 40});  // fire in hand
}

void Dragon(Canvas& c, double cx, double feet, int f, bool awake) {
  Rgb scale{40, 160, 90};
  // Only the awake dragon bobs. Asleep, the head rests low with a closed eye and a "z", and the
  // frame changes nothing.
  double h = awake ? Bob(f, 4) : 0;
  c.Ellipse(cx - 6, feet - 26, 34, 20, scale);
  c.Triangle(cx - 36, feet - 30, cx - 62, feet - 10, cx - 30, feet - 16, scale);  // tail
  c.Line(cx - 18, feet - 14, cx - 20, feet - 1, 8, Scale(scale, 0.8));
  c.Line(cx + 12, feet - 14, cx + 14, feet - 1, 8, Scale(scale, 0.8));
  if (awake) {
    c.Line(cx + 18, feet - 36, cx + 30, feet - 62 + h, 12, scale);
    c.Ellipse(cx + 40, feet - 66 + h, 16, 10, scale);
    Eye(c, cx + 42, feet - 70 + h, 3.5, {230, 40, 20});
    // Fire comes out of the mouth on odd frames only.
    if (f % 2 == 1) c.Triangle(cx + 54, feet - 66 + h, cx + 74, feet - 76 + h, cx + 74, feet - 56 + h, {255, 150, 40});
    c.Triangle(cx - 10, feet - 40, cx + 6, feet - 40, cx - 16, feet - 72 - h, Scale(scale, 1.3));  // wing
  } else {
    c.Ellipse(cx + 30, feet - 18, 14, 9, scale);  // head resting
    c.Line(cx + 28, feet - 20, cx + 36, feet - 20, 1.5, {20, 60, 30});  // closed eye
    c.Text(static_cast<int>(cx + 20), static_cast<int>(feet - 56), "z", 16, {230, 230, 255});
  }
}

void Spider(Canvas& c, double cx, double feet, int f) {
  Rgb body{80, 70, 90};
  for (int i = 0; i < 4; ++i) {
    // Alternate legs raise their knee 5 pixels, switching each frame. Each foot lands at a
    // different x because of the i * 4 term.
    double s = ((f + i) % 2) * 5;
    double kx = cx - 24 + i * 16;
    c.Line(kx, feet - 26, kx - 10, feet - 44 - s, 4, Scale(body, 1.3));
    c.Line(kx - 10, feet - 44 - s, kx - 14 + i * 4, feet - 1, 4, Scale(body, 1.3));
  }
  c.Ellipse(cx - 12, feet - 30, 22, 17, body);
  c.Disc(cx + 14, feet - 26, 12, Scale(body, 1.2));
  for (int i = 0; i < 3; ++i) c.Disc(cx + 16 + i * 4, feet - 30 + (i % 2) * 3, 2.5, {240, 40, 60});
  c.Fill(static_cast<int>(cx - 20), static_cast<int>(feet - 38), 12, 4, {220, 40, 40});
}

void Cat(Canvas& c, double cx, double feet, int f) {
  Rgb fur{240, 150, 60};
  // Frames 1 and 2 are the leap: the body rises 10 pixels and the paws only 5, so the legs stretch
  // under it.
  double leap = (f == 1 || f == 2) ? 10 : 0;
  double base = feet - leap;
  c.Line(cx - 18, base - 22, cx - 30, feet - 2 - leap / 2, 6, fur);
  c.Line(cx + 16, base - 22, cx + 30, feet - 2 - leap / 2, 6, fur);
  c.Ellipse(cx, base - 30, 28, 13, fur);
  for (int i = 0; i < 3; ++i) c.Line(cx - 12 + i * 10, base - 40, cx - 14 + i * 10, base - 24, 3, {180, 90, 30});
  c.Line(cx - 26, base - 34, cx - 40, base - 58, 5, fur);
  c.Disc(cx + 30, base - 42, 12, fur);
  c.Triangle(cx + 22, base - 50, cx + 30, base - 52, cx + 22, base - 64, fur);
  c.Triangle(cx + 32, base - 52, cx + 40, base - 50, cx + 40, base - 64, fur);
  Eye(c, cx + 34, base - 44, 3, {40, 160, 40});
}

void Stomper(Canvas& c, double cx, double feet, int f) {
  Rgb skin{110, 90, 170};
  // Only frame 2 lifts the right foot, by 12 pixels. The other three frames stand flat.
  double lift = (f == 2) ? 12 : 0;
  c.Fill(static_cast<int>(cx - 30), static_cast<int>(feet - 22), 22, 22, Scale(skin, 0.7));
  c.Fill(static_cast<int>(cx + 8), static_cast<int>(feet - 22 - lift), 22, 22, Scale(skin, 0.7));
  c.Ellipse(cx, feet - 56, 38, 34, skin);
  c.Ellipse(cx + 6, feet - 50, 22, 20, Mix(skin, {255, 255, 255}, 0.4));
  Eye(c, cx + 8, feet - 76, 6);
  Eye(c, cx + 26, feet - 74, 5);
  for (int i = 0; i < 4; ++i) c.Triangle(cx - 24 + i * 14, feet - 86, cx - 14 + i * 14, feet - 86, cx - 19 + i * 14, feet - 100, {250, 220, 80});
  c.Fill(static_cast<int>(cx + 6), static_cast<int>(feet - 60), 24, 5, {240, 240, 240});
}

// Unlike the Drawer kinds, this takes the cell's top-left corner rather than a feet centre, so it
// is called directly and is not part of the entry list.
void Statue(Canvas& c, double x, double y) {  // map decoration 460, 128 x 128 drawn at the cell
  c.Fill(static_cast<int>(x + 34), static_cast<int>(y + 104), 60, 24, {130, 125, 120});
  c.Fill(static_cast<int>(x + 46), static_cast<int>(y + 40), 36, 64, {170, 165, 155});
  c.Disc(x + 64, y + 30, 18, {180, 175, 165});
  c.Triangle(x + 46, y + 20, x + 82, y + 20, x + 64, y + 2, {200, 180, 90});
  c.Frame(static_cast<int>(x + 34), static_cast<int>(y + 104), 60, 24, 2, {90, 85, 80});
}

// The row counts in 64-pixel units while firstCol counts in the entry's own cell width. A large
// entry covers its row and the next, so the row after a large kind is skipped: the golem at row 4
// is followed by the mushroom at row 6.
struct Entry {
  int row;
  int firstCol;
  int frames;
  bool large;
  Drawer draw;
};

void DrawSheet(Canvas& c) {
  // The canvas holds 1920 / 64 = 30 rows of 64 pixels. The last large kind at row 28 fills rows 28
  // and 29, and the eight 128-pixel columns fit 1024 pixels across, enough for both knights in row
  // 8.
  const std::vector<Entry> entries = {
      {0, 0, 4, false, [](Canvas& k, double x, double y, int f) { Slime(k, x, y, f, {80, 200, 90}, false); }},
      {1, 0, 4, false, [](Canvas& k, double x, double y, int f) { Slime(k, x, y, f, {220, 60, 60}, true); }},
      {2, 0, 4, false, [](Canvas& k, double x, double y, int f) { Beetle(k, x, y, f, false); }},
      {3, 0, 4, false, [](Canvas& k, double x, double y, int f) { Beetle(k, x, y, f, true); }},
      {4, 0, 4, true, [](Canvas& k, double x, double y, int f) { Golem(k, x, y, f, {150, 150, 160}, {120, 220, 255}, false); }},
      {6, 0, 4, false, [](Canvas& k, double x, double y, int f) { Mushroom(k, x, y, f); }},
      {8, 0, 4, true, [](Canvas& k, double x, double y, int f) { Knight(k, x, y, f, {70, 170, 170}, {230, 230, 90}, false); }},
      {8, 4, 4, true, [](Canvas& k, double x, double y, int f) { Knight(k, x, y, f, {120, 60, 150}, {230, 50, 60}, true); }},
      {10, 0, 4, true, [](Canvas& k, double x, double y, int f) { Ogre(k, x, y, f); }},
      {12, 0, 4, false, [](Canvas& k, double x, double y, int f) { Urchin(k, x, y, f); }},
      {13, 0, 4, true, [](Canvas& k, double x, double y, int f) { Turret(k, x, y, f); }},
      {15, 0, 4, true, [](Canvas& k, double x, double y, int f) { Wolf(k, x, y, f, {150, 150, 170}); }},
      {17, 0, 4, true, [](Canvas& k, double x, double y, int f) { Demon(k, x, y, f); }},
      {19, 0, 4, true, [](Canvas& k, double x, double y, int f) { Dragon(k, x, y, f, true); }},
      {21, 0, 1, true, [](Canvas& k, double x, double y, int f) { Dragon(k, x, y, f, false); }},
      {21, 2, 2, true, [](Canvas& k, double x, double y, int f) { Dragon(k, x, y, f, false); }},
      {23, 0, 4, true, [](Canvas& k, double x, double y, int f) { Spider(k, x, y, f); }},
      {25, 0, 4, false, [](Canvas& k, double x, double y, int f) { Frog(k, x, y, f); }},
      {26, 0, 4, true, [](Canvas& k, double x, double y, int f) { Cat(k, x, y, f); }},
      {28, 0, 4, true, [](Canvas& k, double x, double y, int f) { Stomper(k, x, y, f); }},
  };
  for (const Entry& e : entries) {
    const int size = e.large ? 128 : 64;
    for (int i = 0; i < e.frames; ++i) {
      // The animation frame is col % 4, so entries that start at column 4 still run frames 0..3.
      // The sleeping dragon's pictures at columns 2 and 3 are drawn as frames 2 and 3.
      const int col = e.firstCol + i;
      const int x = col * size, y = e.row * 64;
      // The clip keeps each kind's overreach out of neighbouring cells. For example, the turret's
      // flash at cx+60 with radius 8 reaches 138 pixels into a 128-pixel cell and is cut at the
      // cell's edge.
      c.SetClip(x, y, size, size);
      // The box's centre: x 30 of a small cell, 70 of a large one.
      e.draw(c, x + (e.large ? 70 : 30), y + size, col % 4);
    }
  }
  // Row 1344 / 64 = 21 and x 128 is large column 1, the cell left free between the sleeping dragon
  // at column 0 and its pictures at columns 2 and 3.
  c.SetClip(128, 1344, 128, 128);
  Statue(c, 128, 1344);
  // The clip is cleared so the canvas is not left limited to the statue's cell after the sheet is
  // done.
  c.ClearClip();
}

Rgb DarkTint(Rgb c) {
  // Night versions: colours pulled towards violet and dimmed, whites kept bright for the eyes.
  if (c.r > 235 && c.g > 235) return c;
  // Other colours are dimmed to 70% and then mixed 35% of the way towards violet. A crown's yellow
  // (250, 210, 60) fails the green test and is tinted.
  return Visible(Mix(Scale(c, 0.7), {90, 30, 130}, 0.35));
}

}  // namespace

bool WriteEnemySheets(const std::string& dataDir) {
  // The tint acts as shapes are drawn, so the night sheet needs its own canvas with the tint set
  // before the second DrawSheet. Tinting the finished normal sheet would not work.
  Canvas normal(1024, 1920);
  DrawSheet(normal);
  Canvas dark(1024, 1920);
  dark.SetTint(DarkTint);
  DrawSheet(dark);
  // The && stops at the first failed save, so if the normal sheet cannot be written the night
  // sheet is not attempted.
  return Save(normal, dataDir, "image/enemy.png") && Save(dark, dataDir, "image/enemy_dark.png");
}

}  // namespace pictures
