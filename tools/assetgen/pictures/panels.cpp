// Cut-in bands, the character select pictures, the stage logos and the help panels.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

const Rgb kWhite{250, 250, 250};

// 17 bands of 640 x 120; the game shows band 16 first and band 0 last. The band sweeps in from
// the right, holds with the hero's face, then thins out.
Canvas CutIn(bool apil) {
  // Seventeen bands of 120 rows are stacked top to bottom (17 × 120 = 2040 rows), and the loop
  // below draws one band per row index.
  Canvas c(640, 2040);
  const Rgb band = apil ? Rgb{200, 50, 50} : Rgb{120, 90, 210};
  const Rgb edge = apil ? Rgb{255, 210, 90} : Rgb{120, 230, 255};
  for (int row = 0; row < 17; ++row) {
    const double p = (16 - row) / 16.0;  // 0 when first shown, 1 when last
    const int y = row * 120;
    // The band's left edge slides in from the right: at p 0 it is 640 × (1 − 0.06 / 0.3) = 512, at
    // p 1/16 about 378, and at p 0.1875 it is 112. From p 0.25 (row 12) on, the value goes
    // negative and is clamped to 0.
    const int left = static_cast<int>(std::max(0.0, 640 * (1 - (p + 0.06) / 0.3)));
    // Only rows 0 to 3 have p above 0.8, so only they thin. Row 3 loses 3 rows at top and bottom,
    // and row 0 loses 50, leaving a 20-row strip.
    const int thin = p > 0.8 ? static_cast<int>((p - 0.8) / 0.2 * 50) : 0;
    // Every fill below spans the full width and relies on this clip to cut it to the visible part
    // of the band, so the clip has to be set before any drawing.
    c.SetClip(left, y + thin, 640 - left, 120 - 2 * thin);
    c.Fill(0, y, 640, 120, band);
    // Six streaks in three rows ride 60 × p pixels further right as the band ages.
    for (int s = 0; s < 6; ++s) c.Fill(left + 40 + s * 90 + static_cast<int>(p * 60), y + 10 + (s % 3) * 35, 60, 3, Mix(band, kWhite, 0.4));
    c.Fill(0, y + thin, 640, 4, edge);
    c.Fill(0, y + 116 - thin, 640, 4, edge);
    const double fx = left + 150;
    if (apil) {
      // The figure's feet are 330 rows below the band's top and it is 300 tall, so it reaches up
      // to y + 30. The clip keeps only its upper 90 rows.
      DrawApilFigure(c, fx, y + 330, 300, 0, 0);
    } else {
      DrawYomeFigure(c, fx, y + 330, 300, 0, 0);
    }
    c.Text(left + 300, y + 30, apil ? "APIL!" : "YOME!", 56, kWhite, {40, 20, 40});
    c.ClearClip();
  }
  return c;
}

// The select page: Yome on the left half, Apil on the right; the area around (270..330,
// 405..435) stays black so the menu's "Back" shows through.
Canvas Portrait(bool apil, bool selected) {
  Canvas c(640, 480);
  const int cx = apil ? 480 : 160;
  if (selected) {
    // The frame is 4 pixels thick, so the fill starts 4 pixels in on each side (130 − 4 = 126, 260
    // − 8 = 252).
    c.Frame(cx - 130, 70, 260, 300, 4, apil ? Rgb{255, 210, 90} : Rgb{120, 230, 255});
    c.Fill(cx - 126, 74, 252, 292, apil ? Rgb{90, 30, 30} : Rgb{40, 40, 100});
  }
  if (apil) {
    DrawApilFigure(c, cx, 360, 260, selected ? 4 : 0, selected ? 2 : 0);
  } else {
    DrawYomeFigure(c, cx, 360, 260, selected ? 8 : 0, selected ? 4 : 0);
  }
  if (!selected) {  // dimmed: every drawn pixel darkened, but never to black
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        Rgb p = c.Get(x, y);
        // Black pixels are skipped, so the page's transparent areas stay transparent and only
        // drawn pixels are dimmed.
        if (p.r || p.g || p.b) c.Put(x, y, Visible(Scale(p, 0.4)));
      }
  }
  // The name is written after the dimming pass, so its grey is kept as given rather than darkened
  // again.
  c.CentredText(cx, 376, apil ? "APIL" : "YOME", 24, selected ? kWhite : Rgb{120, 120, 120});
  return c;
}

Canvas SelectCaption() {
  Canvas c(640, 480);
  c.Fill(0, 14, 640, 44, {30, 30, 70});
  c.CentredText(320, 20, "CHARACTER SELECT", 30, {255, 230, 140});
  c.Text(30, 440, "<  YOME", 18, {200, 200, 220});
  c.Text(530, 440, "APIL  >", 18, {200, 200, 220});
  return c;
}

Canvas StageLogo(const std::string& title, const std::string& name, Rgb band) {
  Canvas c(640, 480);
  c.Fill(0, 190, 640, 100, band);
  c.Fill(0, 196, 640, 2, kWhite);
  c.Fill(0, 282, 640, 2, kWhite);
  c.CentredText(320, 200, title, 44, kWhite, {20, 20, 30});
  c.CentredText(320, 252, name, 22, {255, 235, 160});
  return c;
}

// Help panels, 320 x 200, shown above their signs.
Canvas Help(const std::string& title, const std::vector<std::string>& lines) {
  Canvas c(320, 200);
  c.Fill(0, 0, 320, 200, {30, 40, 90});
  c.Frame(0, 0, 320, 200, 4, {250, 210, 90});
  c.Fill(4, 4, 312, 38, {60, 80, 160});
  c.CentredText(160, 8, title, 26, {255, 235, 150});
  // Lines start at y 56 and are 34 pixels apart. The four-string help entries give three lines,
  // the last at y 124.
  for (size_t i = 0; i < lines.size(); ++i) c.Text(18, 56 + static_cast<int>(i) * 34, lines[i], 19, kWhite);
  return c;
}

}  // namespace

// Each Save in the && chain runs only if every one before it succeeded, so the first failure stops
// the rest.
bool WritePanels(const std::string& d) {
  bool ok = Save(CutIn(true), d, "image/Apil_Cut.png") && Save(CutIn(false), d, "image/Yome_Cut.png") &&
            Save(Portrait(true, true), d, "image/Chara_Select/Select_Apil.png") &&
            Save(Portrait(false, true), d, "image/Chara_Select/Select_Yome.png") &&
            Save(Portrait(true, false), d, "image/Chara_Select/No_Select_Apil.png") &&
            Save(Portrait(false, false), d, "image/Chara_Select/No_Select_Yome.png") &&
            Save(SelectCaption(), d, "image/Chara_Select/CharacterSelect.png");
  struct Logo {
    const char* file;
    const char* title;
    const char* name;
    Rgb band;
  };
  const Logo logos[] = {
      {"Stage0", "STAGE 0", "Training Ground", {60, 120, 60}},
      {"Stage1", "STAGE 1", "Green Fields", {50, 140, 60}},
      {"Stage2", "STAGE 2", "Deep Cave", {80, 70, 100}},
      {"Stage3", "STAGE 3", "Sand Sea", {190, 140, 60}},
      {"Stage4", "STAGE 4", "Frozen Peak", {80, 120, 180}},
      {"Stage5", "STAGE 5", "Fire Mountain", {170, 50, 30}},
      {"StageEx", "DARK MODE", "Stages of the night", {90, 30, 130}},
  };
  for (const Logo& logo : logos) {
    // Once ok is false, && skips Save, so no further logo is written.
    ok = ok && Save(StageLogo(logo.title, logo.name, logo.band), d, std::string("image/StageLogo/") + logo.file + ".png");
  }
  const std::vector<std::vector<std::string>> help = {
      {"MOVE", "Arrow keys: walk", "C: jump", "C in the air: a second jump"},
      {"ATTACK", "X: attack", "X again: the next blow", "Break blocks for points"},
      {"SPECIAL", "Z: special attack", "Z and X with 150 SP:", "the super attack"},
      {"EVADE", "A: dash", "A in the air: dodge", "Slip past enemies and shots"},
      {"ITEMS", "Blue orb: SP up", "Hearts: HP back", "Crates break when hit"},
      {"GOAL", "Reach the red flag", "to clear the stage", "Esc: pause"},
  };
  for (size_t i = 0; i < help.size(); ++i) {
    // The first string of each entry is the panel's title, and the rest become its lines.
    std::vector<std::string> lines(help[i].begin() + 1, help[i].end());
    // Panels are numbered from 1, giving Help1.png to Help6.png.
    ok = ok && Save(Help(help[i][0], lines), d, "Help/Help" + std::to_string(i + 1) + ".png");
  }
  return ok;
}

}  // namespace pictures
