// The whole-screen pictures: credit, title, prompts, stage backgrounds, the stage-clear and pause
// overlays, the ending slides and the closing picture. Overlays keep black where whatever lies
// below should show; the opaque pictures fill the screen.
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// The canvas size of every picture in this file, 640 × 480.
constexpr int kW = 640, kH = 480;
const Rgb kWhite{250, 250, 250};
const Rgb kInk{20, 24, 60};

void Clouds(Canvas& c, Random& r, int count, int yMax, Rgb col) {
  for (int i = 0; i < count; ++i) {
    const int x = r.Below(kW), y = 20 + r.Below(yMax);
    // Each cloud is four overlapping ellipses at x offsets −27, −9, 9 and 27 from the drawn point,
    // with every second one 4 pixels lower.
    for (int k = 0; k < 4; ++k) c.Ellipse(x + k * 18 - 27, y + (k % 2) * 4, 22, 12, col);
  }
}

void Hills(Canvas& c, int baseY, int amplitude, double wave, double phase, Rgb col) {
  for (int x = 0; x < kW; ++x) {
    // The sine term runs from 0 to 1, so the hill top stays between baseY − amplitude and baseY.
    // For BlueBack's far hills that is y 310 to 400.
    const int top = baseY - static_cast<int>(amplitude * (0.5 + 0.5 * std::sin(x * wave + phase)));
    // Each column is filled from its top down to the bottom edge, so a later Hills call paints
    // over an earlier one.
    c.Fill(x, top, 1, kH - top, col);
  }
}

void Stars(Canvas& c, Random& r, int count, Rgb col) {
  for (int i = 0; i < count; ++i) {
    const int x = r.Below(kW), y = r.Below(kH);
    c.Put(x, y, col);
    // Every fifth star (i = 0, 5, 10 and so on) is enlarged to a small disc.
    if (i % 5 == 0) c.Disc(x, y, 1.5, col);
  }
}

Canvas BlueBack() {
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {70, 140, 230}, {190, 225, 250});
  // Each picture builds its own Random from a distinct seed, so its draws don't depend on the
  // order in which the pictures are made.
  Random r(1);
  Clouds(c, r, 9, 200, {245, 248, 255});
  Hills(c, 400, 90, 0.011, 0.5, {120, 180, 140});
  Hills(c, 440, 60, 0.02, 2.0, {90, 160, 110});
  return c;
}

Canvas BlackBack() {  // DARK MODE: a violet night sky full of stars
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {8, 4, 20}, {40, 10, 60});
  // Five faint glows, 120 apart, alternate between y 150 and y 270.
  for (int i = 0; i < 5; ++i) c.Ellipse(100 + i * 120, 150 + (i % 2) * 120, 120, 50, {50 + i * 6, 20, 80 + i * 5});
  Random r(2);
  Stars(c, r, 260, {230, 220, 255});
  return c;
}

Canvas DarkBack() {  // night: moon over a dark forest
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {20, 25, 70}, {60, 50, 110});
  Random r(3);
  Stars(c, r, 120, {200, 210, 255});
  c.Disc(500, 90, 40, {245, 240, 200});
  // A second disc in a night-blue colour, shifted 15 left and 8 up, covers most of the moon and
  // leaves a crescent on its lower right.
  c.Disc(485, 82, 40, {30, 32, 80});
  for (int i = 0; i < 22; ++i) {
    const int x = i * 32 - 10 + r.Below(16), h = 120 + r.Below(90);
    // Each tree is a triangle from the bottom edge up to kH − h − 60, with tree positions 32 apart
    // plus a random shift.
    c.Triangle(x - 26, kH, x + 26, kH, x, kH - h - 60, {25 + r.Below(15), 45, 50});
  }
  return c;
}

Canvas CaveBack() {
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {60, 45, 40}, {25, 20, 25});
  Random r(4);
  for (int i = 0; i < 18; ++i) {
    const int x = r.Below(kW), len = 40 + r.Below(110);
    // Stalactites hang from the top edge, their tips len pixels down.
    c.Triangle(x - 18, 0, x + 18, 0, x, len, {85, 70, 60});
  }
  for (int i = 0; i < 40; ++i) c.Disc(r.Below(kW), r.Below(kH), 1 + r.Below(2), {120, 200, 220});
  Hills(c, 460, 70, 0.03, 1.0, {45, 35, 35});
  return c;
}

Canvas CastleBack() {
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {240, 190, 140}, {250, 230, 200});
  for (int i = 0; i < 5; ++i) {
    // Towers stand 130 apart from x 40 and are alternately 180 and 260 tall, each with four
    // 14-pixel battlements and a window.
    const int x = 40 + i * 130, h = 180 + (i % 2) * 80;
    c.Fill(x, kH - h, 80, h, {180, 170, 170});
    for (int k = 0; k < 4; ++k) c.Fill(x + k * 22, kH - h - 14, 14, 14, {180, 170, 170});
    c.Fill(x + 32, kH - h + 40, 16, 26, {90, 80, 100});
  }
  return c;
}

Canvas Credit() {
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {16, 18, 40}, {40, 30, 70});
  c.CentredText(320, 150, "ZANDREL", 72, {255, 220, 120}, {90, 40, 20});
  c.CentredText(320, 250, "A side-scrolling action game", 22, {220, 220, 240});
  c.CentredText(320, 300, "Pictures and sounds: the project's own stand-in set", 16, {170, 170, 200});
  c.CentredText(320, 420, "Loading...", 18, {150, 150, 180});
  return c;
}

// The title: logo and both heroes above; below y 290, where the menu writes its texts, it is
// left black (transparent) so the texts stand on the plain background.
Canvas Title(bool select) {
  Canvas c(kW, kH);
  c.Fill(0, 60, kW, 150, {40, 60, 140});
  c.Fill(0, 64, kW, 4, {250, 210, 90});
  c.Fill(0, 202, kW, 4, {250, 210, 90});
  c.CentredText(320, 82, "ZANDREL", 96, {255, 225, 120}, {120, 40, 20});
  // Both heroes stand with their feet at y 286, just above the black area that starts at y 290.
  DrawYomeFigure(c, 90, 286, 180, 0, 0);
  DrawApilFigure(c, 550, 286, 180, 0, 0);
  if (select) c.CentredText(320, 220, "SELECT", 32, {250, 250, 250}, {30, 30, 80});
  return c;
}

Canvas TitleInfo() {
  Canvas c(kW, kH);
  c.CentredText(320, 250, "PRESS ANY KEY", 30, kInk, {200, 210, 255});
  return c;
}

Canvas Banner(const std::string& text, const std::string& small, Rgb band, Rgb ink) {
  Canvas c(kW, kH);
  c.Fill(0, 180, kW, 110, band);
  c.Fill(0, 180, kW, 4, kWhite);
  c.Fill(0, 286, kW, 4, kWhite);
  c.CentredText(320, 192, text, 60, ink, {30, 20, 40});
  // An empty small line is skipped, as happens for the stage-clear banner.
  if (!small.empty()) c.CentredText(320, 258, small, 18, kWhite);
  return c;
}

struct Slide {
  Rgb top, bottom;
  const char* line1;
  const char* line2;
};

Canvas EndSlide(int page) {
  static const Slide kSlides[5] = {
      {{250, 150, 90}, {120, 60, 110}, "The last shadow has fallen.", "The wind is quiet over the fields."},
      {{90, 150, 230}, {200, 230, 250}, "Apil and Yome turn towards home,", "side by side on the long road."},
      {{30, 30, 80}, {90, 70, 140}, "In the villages the lamps", "are lit again."},
      {{200, 200, 220}, {120, 130, 170}, "The castle stands silent.", "No one waits at its gate now."},
      {{250, 200, 120}, {250, 240, 210}, "And the road goes on...", ""},
  };
  // page indexes kSlides directly, so only 0 to 4 are valid, and WriteScreens passes exactly
  // these.
  const Slide& s = kSlides[page];
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, s.top, s.bottom);
  Random r(10 + page);
  if (page == 2) Stars(c, r, 120, {240, 240, 200});
  // Hills grow with the page: page 0 has amplitude 50 and wave 0.01, while page 4 has amplitude 82
  // and wave 0.022. The page also sets the phase, and the colour is the slide's bottom colour
  // scaled by 0.5.
  Hills(c, 380, 50 + page * 8, 0.01 + page * 0.003, page, Scale(s.bottom, 0.5));
  if (page == 1 || page == 4) {
    // Pages 1 and 4 show the heroes side by side, with Yome on the left and the page number passed
    // as their col.
    DrawApilFigure(c, 360, 400, 110, 1, page);
    DrawYomeFigure(c, 280, 400, 110, 1, page + 1);
  }
  if (page == 3) {
    c.Fill(420, 180, 120, 200, {100, 100, 120});
    for (int k = 0; k < 5; ++k) c.Fill(420 + k * 26, 164, 16, 16, {100, 100, 120});
  }
  // A dark strip sits under both text lines, and page 4's empty second line leaves its lower half
  // bare.
  c.Fill(0, 400, kW, 80, {15, 15, 30});
  c.CentredText(320, 410, s.line1, 22, kWhite);
  c.CentredText(320, 444, s.line2, 22, kWhite);
  return c;
}

Canvas ThankYou() {
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {20, 30, 80}, {80, 40, 110});
  Random r(20);
  Stars(c, r, 150, {230, 230, 255});
  c.CentredText(320, 150, "Thank you for playing!", 44, {255, 230, 140}, {80, 30, 20});
  DrawYomeFigure(c, 260, 400, 130, 0, 0);
  DrawApilFigure(c, 380, 400, 130, 0, 0);
  return c;
}

}  // namespace

bool WriteScreens(const std::string& d) {
  // The && chain stops at the first failed Save, leaving later files unwritten.
  bool ok = Save(Credit(), d, "credit.png") && Save(Title(false), d, "image/Title.png") &&
            Save(Title(true), d, "image/Title_Select.png") && Save(TitleInfo(), d, "image/title_info.png") &&
            Save(Banner("STAGE CLEAR!", "", {40, 120, 60}, {255, 240, 130}), d, "image/Game_Clear.png") &&
            Save(Banner("PAUSE", "Esc: back to the game", {40, 40, 90}, {220, 230, 255}), d, "image/pause.png") &&
            Save(BlueBack(), d, "image/blue_back.jpg") && Save(BlackBack(), d, "image/black_back.jpg") &&
            Save(DarkBack(), d, "image/dark_back.jpg") && Save(CaveBack(), d, "image/cave_back.jpg") &&
            Save(CastleBack(), d, "image/shiro_back.jpg") && Save(ThankYou(), d, "image/thank_you.png");
  // The loop ends at once when ok is already false, so an earlier failure skips every slide.
  for (int page = 0; page < 5 && ok; ++page) {
    // Slides are saved as end1.jpg to end5.jpg.
    ok = Save(EndSlide(page), d, "image/end/end" + std::to_string(page + 1) + ".jpg");
  }
  return ok;
}

}  // namespace pictures
