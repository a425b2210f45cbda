// The two playable characters, drawn pose by pose into the cells of their sheets. Apil is a
// swordsman in red with short spiky hair; Yome a staff fighter in a lavender dress with long blue
// hair. Both face right, the way the game draws them unmirrored.
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

constexpr double kDeg = M_PI / 180.0;

// Angles in degrees: limbs measured from hanging straight down, turning forward (towards +x);
// the torso's lean from upright, forward positive; `spin` turns the whole figure about the hip.
struct Pose {
  double drop = 0;  // hip lowered by this many units (of a figure 100 units tall)
  double lean = 0;
  double thighF = 8, shinF = 4, thighB = -8, shinB = -4;
  double armF = 15, foreF = 25, armB = -15, foreB = -5;
  double weapon = 150;  // the weapon's direction from the front hand
  double spin = 0;
  bool onGround = false;  // shift the figure down until its lowest point touches the feet line
  double glow = 0;        // size of a charging glow at the weapon's tip (units)
  double streaks = 0;     // speed lines behind the figure (units long)
};

struct Look {
  Rgb skin{240, 200, 165};
  Rgb hair, body, bodyShade, legs, boots, weaponColour, weaponTip;
  bool longHair = false;
  bool skirt = false;
  double weaponLength = 42;
};

const Look kApilLook = {{240, 200, 165}, {215, 60, 30},  {200, 40, 45},   {140, 25, 35},
                        {60, 55, 100},   {90, 60, 40},   {210, 215, 230}, {250, 210, 90},
                        false,           false,          44};
const Look kYomeLook = {{245, 215, 190}, {60, 140, 230},  {180, 140, 235}, {120, 90, 190},
                        {235, 235, 250}, {110, 80, 170},  {150, 100, 60},  {90, 240, 255},
                        true,            true,            56};

struct Point {
  double x, y;
};

Point Along(Point from, double angleDeg, double length) {
  return {from.x + std::sin(angleDeg * kDeg) * length, from.y + std::cos(angleDeg * kDeg) * length};
}

// Draws the figure with its feet's centre at (fx, fy), `scale` pixels per unit.
void DrawFigure(Canvas& c, const Look& look, const Pose& p, double fx, double fy, double scale) {
  // Joints in units, feet at (0, 0), y down.
  Point hip{0, -48 + p.drop};
  Point neck{hip.x + std::sin(p.lean * kDeg) * 30, hip.y - std::cos(p.lean * kDeg) * 30};
  Point head{neck.x + std::sin(p.lean * kDeg) * 13, neck.y - std::cos(p.lean * kDeg) * 13};
  Point shoulder{neck.x - std::sin(p.lean * kDeg) * 3, neck.y + std::cos(p.lean * kDeg) * 3};
  Point kneeF = Along(hip, p.thighF, 25), footF = Along(kneeF, p.shinF, 24);
  Point kneeB = Along(hip, p.thighB, 25), footB = Along(kneeB, p.shinB, 24);
  Point elbowF = Along(shoulder, p.armF, 17), handF = Along(elbowF, p.foreF, 16);
  Point elbowB = Along(shoulder, p.armB, 17), handB = Along(elbowB, p.foreB, 16);
  Point tip = Along(handF, p.weapon, look.weaponLength);
  Point tail = Along(handF, p.weapon + 180, look.longHair ? 14 : 6);

  Point* joints[] = {&hip, &neck, &head, &shoulder, &kneeF, &footF, &kneeB, &footB,
                     &elbowF, &handF, &elbowB, &handB, &tip, &tail};
  const double cs = std::cos(p.spin * kDeg), sn = std::sin(p.spin * kDeg);
  double lowest = -1e9;
  for (Point* j : joints) {
    double dx = j->x - hip.x, dy = j->y - hip.y;
    if (p.spin != 0) {
      j->x = hip.x + dx * cs - dy * sn;
      j->y = hip.y + dx * sn + dy * cs;
    }
  }
  for (Point* j : {&head, &footF, &footB, &handF, &handB, &kneeF, &kneeB})
    lowest = std::max(lowest, j->y + (j == &head ? 11 : 3));
  double shift = p.onGround ? -lowest : 0;
  auto X = [&](Point q) { return fx + q.x * scale; };
  auto Y = [&](Point q) { return fy + (q.y + shift) * scale; };
  auto limb = [&](Point a, Point b, double t, Rgb col) { c.Line(X(a), Y(a), X(b), Y(b), t * 1.4 * scale, col); };

  // Speed lines behind the body.
  if (p.streaks > 0) {
    for (int i = 0; i < 3; ++i) {
      double y = Y(hip) + (i - 1) * 14 * scale;
      double x0 = X(hip) - (20 + 8 * i) * scale;
      c.Line(x0 - p.streaks * scale, y, x0, y, 2.5 * scale, Mix(look.body, {255, 255, 255}, 0.6));
    }
  }
  // Long hair falls behind the back.
  if (look.longHair) {
    Point back = Along(head, p.lean + 180 - 160 + p.spin, 0);
    c.Triangle(X(head) - 9 * scale, Y(head) - 6 * scale, X(head) + 5 * scale, Y(head) - 8 * scale,
               X(back) - 20 * scale, Y(back) + 38 * scale, Scale(look.hair, 0.8));
  }
  const Rgb backShade = Scale(look.bodyShade, 0.85);
  limb(shoulder, elbowB, 7, backShade);
  limb(elbowB, handB, 6, Scale(look.skin, 0.8));
  limb(hip, kneeB, 9, Scale(look.legs, 0.75));
  limb(kneeB, footB, 8, Scale(look.legs, 0.75));
  c.Disc(X(footB), Y(footB), 5 * scale, Scale(look.boots, 0.8));
  // Torso, and the skirt over the hips.
  limb(hip, neck, 17, look.body);
  limb(Along(hip, 0, 0), Along(neck, 0, 0), 6, look.bodyShade);
  if (look.skirt) {
    Point waist{(hip.x * 2 + neck.x) / 3, (hip.y * 2 + neck.y) / 3};
    c.Triangle(X(waist) - 4 * scale, Y(waist), X(hip) - 15 * scale, Y(hip) + 16 * scale,
               X(hip) + 15 * scale, Y(hip) + 16 * scale, look.bodyShade);
  }
  limb(hip, kneeF, 9, look.legs);
  limb(kneeF, footF, 8, look.legs);
  c.Disc(X(footF), Y(footF), 5 * scale, look.boots);
  // Head: face, hair, eye on the facing side.
  c.Disc(X(head), Y(head), 12 * scale, look.skin);
  if (look.longHair) {
    c.Ellipse(X(head) - 2 * scale, Y(head) - 5 * scale, 12 * scale, 8 * scale, look.hair);
  } else {
    for (int i = 0; i < 4; ++i) {
      double bx = X(head) + (-10 + i * 5) * scale, by = Y(head) - 6 * scale;
      c.Triangle(bx - 4 * scale, by + 2 * scale, bx + 5 * scale, by + 2 * scale, bx - 3 * scale, by - 10 * scale,
                 look.hair);
    }
    c.Fill(static_cast<int>(X(head) - 11 * scale), static_cast<int>(Y(head) - 7 * scale),
           static_cast<int>(22 * scale), static_cast<int>(4 * scale), look.hair);
  }
  c.Disc(X(head) + 5 * scale * std::cos(p.spin * kDeg), Y(head) + 1 * scale, 2.2 * scale, {40, 30, 60});
  // Weapon and the front arm over it.
  limb(tail, tip, look.longHair ? 4 : 5, look.weaponColour);
  if (look.longHair) {
    c.Disc(X(tip), Y(tip), 6 * scale, look.weaponTip);
  } else {
    limb(Along(handF, p.weapon + 90, 6), Along(handF, p.weapon - 90, 6), 4, look.weaponTip);
  }
  if (p.glow > 0) {
    c.Disc(X(tip), Y(tip), p.glow * scale, Mix(look.weaponTip, {255, 255, 255}, 0.5));
    c.Disc(X(tip), Y(tip), p.glow * 0.5 * scale, {255, 255, 255});
  }
  limb(shoulder, elbowF, 7, look.bodyShade);
  limb(elbowF, handF, 6, look.skin);
}

Pose Standing(int col) {
  Pose p;
  p.drop = (col % 2) * 1.5;
  p.armF = 20 + (col % 2) * 4;
  p.weapon = 150;
  return p;
}

Pose Walking(int col) {
  Pose p;
  double s = std::sin(col / 4.0 * 2 * M_PI), k = std::cos(col / 4.0 * 2 * M_PI);
  p.lean = 8;
  p.drop = std::abs(k) * 2;
  p.thighF = 28 * s;
  p.shinF = p.thighF - 12 - 14 * std::max(0.0, -s);
  p.thighB = -28 * s;
  p.shinB = p.thighB - 12 - 14 * std::max(0.0, s);
  p.armF = -30 * s + 20;
  p.foreF = p.armF + 30;
  p.armB = 30 * s;
  p.foreB = p.armB + 20;
  p.weapon = 130;
  return p;
}

Pose Falling() {
  Pose p;
  p.armF = 150, p.foreF = 165, p.armB = -150, p.foreB = -160;
  p.thighF = 20, p.shinF = -8, p.thighB = -18, p.shinB = -35;
  p.weapon = 170;
  return p;
}

Pose Rising() {
  Pose p;
  p.thighF = 70, p.shinF = -10, p.thighB = -5, p.shinB = -40;
  p.armF = 160, p.foreF = 170, p.armB = -40, p.foreB = -20;
  p.weapon = 175;
  return p;
}

Pose KnockedDown() {
  Pose p;
  p.spin = -90;
  p.onGround = true;
  p.thighF = 25, p.shinF = 5, p.thighB = -5, p.shinB = -15;
  p.armF = 160, p.foreF = 130, p.armB = 120, p.foreB = 100;
  p.weapon = 60;
  return p;
}

// Progress 0..1 through a row of `count` columns.
double Progress(int col, int count) { return count > 1 ? col / double(count - 1) : 0; }

Pose ApilPose(int row, int col) {
  Pose p;
  switch (row) {
    case 0: return Standing(col);
    case 1: return Walking(col);
    case 2: return Falling();
    case 3: return Rising();
    case 4: {  // overhead swing coming down in front
      double t = Progress(col, 6);
      p.lean = 5 + 20 * t;
      p.thighF = 30, p.shinF = 10, p.thighB = -25, p.shinB = -30;
      p.armF = 190 - 130 * t, p.foreF = p.armF - 10, p.weapon = p.armF - 5;
      p.armB = -30, p.foreB = -10;
      return p;
    }
    case 5: {  // rising backhand swing
      double t = Progress(col, 6);
      p.lean = 15 - 20 * t;
      p.thighF = 35, p.shinF = 15, p.thighB = -30, p.shinB = -25;
      p.armF = 40 + 120 * t, p.foreF = p.armF + 10, p.weapon = p.armF + 15;
      p.armB = -60, p.foreB = -30;
      return p;
    }
    case 6: {  // low lunge, sword thrust along the ground
      double t = Progress(col, 7);
      p.drop = 8 + 6 * t;
      p.lean = 20 + 25 * t;
      p.thighF = 55, p.shinF = 5, p.thighB = -45, p.shinB = -50;
      p.armF = 70 + 15 * t, p.foreF = 88, p.weapon = 95;
      p.armB = -70, p.foreB = -90;
      p.streaks = 20 * t;
      return p;
    }
    case 7: {  // dash: leaning hard forward, arms trailing
      p.lean = 40;
      p.drop = 6;
      p.thighF = 65, p.shinF = 20, p.thighB = -55, p.shinB = -75;
      p.armF = -50 - (col % 2) * 10, p.foreF = -30, p.armB = -70, p.foreB = -50;
      p.weapon = -100;
      p.streaks = 22 + (col % 4) * 6;
      return p;
    }
    case 8: {  // air dodge: tucked roll
      p.thighF = 100, p.shinF = -20, p.thighB = 80, p.shinB = -30;
      p.armF = 100, p.foreF = 40, p.armB = 80, p.foreB = 30;
      p.weapon = 20;
      p.spin = col * 45;
      p.onGround = true;
      return p;
    }
    case 9: return KnockedDown();
    case 10: {  // air special: a full turn with the blade held out
      p.spin = col * 36;
      p.onGround = true;
      p.armF = 95, p.foreF = 95, p.weapon = 95;
      p.armB = -95, p.foreB = -95;
      p.thighF = 45, p.shinF = 0, p.thighB = -30, p.shinB = -40;
      p.drop = 10;
      return p;
    }
    default: return Standing(0);
  }
}

Pose YomePose(int row, int col) {
  Pose p;
  switch (row) {
    case 0: {
      p = Standing(col);
      p.weapon = 180;
      p.armF = 30, p.foreF = 60;
      return p;
    }
    case 1: {
      p = Walking(col);
      p.weapon = 165;
      return p;
    }
    case 2: {
      p = Falling();
      p.weapon = 200;
      return p;
    }
    case 3: {
      p = Rising();
      p.weapon = 150;
      return p;
    }
    case 4: {  // staff thrust and back
      double t = std::sin(Progress(col, 8) * M_PI);
      p.lean = 10 + 15 * t;
      p.thighF = 35, p.shinF = 15, p.thighB = -30, p.shinB = -35;
      p.armF = 40 + 50 * t, p.foreF = 60 + 30 * t, p.weapon = 90;
      p.armB = -40, p.foreB = -20;
      p.glow = 5 * t;
      return p;
    }
    case 5: {  // overhead staff strike
      double t = Progress(col, 8);
      p.lean = 10 + 20 * t;
      p.thighF = 40, p.shinF = 20, p.thighB = -35, p.shinB = -30;
      p.armF = 200 - 130 * t, p.foreF = p.armF - 15, p.weapon = p.armF - 20;
      p.armB = -50, p.foreB = -30;
      return p;
    }
    case 6: {  // rising spin kick
      double t = Progress(col, 8);
      p.lean = -20 * std::sin(t * M_PI);
      p.thighF = 30 + 70 * std::sin(t * M_PI), p.shinF = p.thighF + 10;
      p.thighB = -10, p.shinB = -20;
      p.armF = 120, p.foreF = 150, p.weapon = 200;
      p.armB = -110, p.foreB = -130;
      return p;
    }
    case 7: {  // dash attack: wind-up, rush with the staff forward, recovery
      if (col < 3) {
        p.lean = -15 - 5 * col;
        p.drop = 5 + 2 * col;
        p.thighF = 30, p.shinF = 10, p.thighB = -20, p.shinB = -40;
        p.armF = -40, p.foreF = -20, p.weapon = -120;
      } else if (col < 9) {
        p.lean = 45;
        p.drop = 8;
        p.thighF = 70, p.shinF = 25, p.thighB = -60, p.shinB = -80;
        p.armF = 85, p.foreF = 90, p.weapon = 92;
        p.armB = -80, p.foreB = -60;
        p.streaks = 30 + (col % 3) * 8;
        p.glow = 6 + (col % 2) * 2;
      } else {
        p.lean = 20 - 5 * (col - 9);
        p.thighF = 40, p.shinF = 15, p.thighB = -25, p.shinB = -30;
        p.armF = 60, p.foreF = 70, p.weapon = 120;
      }
      return p;
    }
    case 8: {  // shot stance: staff aimed forward, a glow gathering at its tip
      double t = Progress(col, 8);
      p.lean = -5;
      p.thighF = 30, p.shinF = 10, p.thighB = -30, p.shinB = -20;
      p.armF = 88, p.foreF = 90, p.weapon = 90;
      p.armB = 60, p.foreB = 80;
      p.glow = 4 + 10 * std::sin(t * M_PI);
      return p;
    }
    case 9: {
      p = KnockedDown();
      p.weapon = 100;
      return p;
    }
    default: return Standing(0);
  }
}

const int kApilColumns[] = {4, 4, 1, 1, 6, 6, 7, 8, 8, 1, 10};
const int kYomeColumns[] = {4, 4, 1, 1, 8, 8, 8, 12, 8, 1};

}  // namespace

void DrawApilFigure(Canvas& c, double x, double y, double height, int row, int col) {
  DrawFigure(c, kApilLook, ApilPose(row, col), x, y, height / 100.0);
}

void DrawYomeFigure(Canvas& c, double x, double y, double height, int row, int col) {
  DrawFigure(c, kYomeLook, YomePose(row, col), x, y, height / 100.0);
}

bool WriteCharacterSheets(const std::string& dataDir) {
  // Apil: 100-pixel cells, the body from y 25 to the feet at 96, centred at x 50; the lunge row is
  // drawn 10 pixels further right by the game, so its figure stands 10 pixels left in the cell.
  Canvas apil(1200, 1100);
  for (int row = 0; row < 11; ++row) {
    for (int col = 0; col < kApilColumns[row]; ++col) {
      apil.SetClip(col * 100, row * 100, 100, 100);
      const double centre = col * 100 + 50 - (row == 6 ? 10 : 0);
      DrawApilFigure(apil, centre, row * 100 + 96, 71, row, col);
    }
  }
  // Yome: 200-pixel cells, the body from y 105 to the feet at 196, centred at x 100; rows the
  // game draws shifted right stand as far left in their cells.
  Canvas yome(2400, 2000);
  for (int row = 0; row < 10; ++row) {
    for (int col = 0; col < kYomeColumns[row]; ++col) {
      yome.SetClip(col * 200, row * 200, 200, 200);
      int shift = row == 5 ? 40 : row == 6 ? 50 : (row == 7 && col >= 3) ? 40 : 0;
      DrawYomeFigure(yome, col * 200 + 100 - shift, row * 200 + 196, 91, row, col);
    }
  }
  // The second player's picture: Apil in a blue outfit with a "2P" tag.
  Canvas player2(200, 120);
  DrawApilFigure(player2, 60, 112, 96, 0, 0);
  player2.SetTint([](Rgb c) { return (c.r > c.b + 60 && c.g < 120) ? Rgb{c.b, c.g + 40, c.r} : c; });
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      Rgb p = player2.Get(x, y);
      if (p.r || p.g || p.b) player2.Put(x, y, p);
    }
  player2.SetTint(nullptr);
  player2.Text(120, 40, "2P", 40, {120, 200, 255}, {20, 30, 80});
  return Save(apil, dataDir, "image/apil.png") && Save(yome, dataDir, "image/yome.png") &&
         Save(player2, dataDir, "image/player2.png");
}

}  // namespace pictures
