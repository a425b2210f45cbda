// The game's own data set, as make_pictures writes it: every picture the start-up loads is there
// at the size its sheet layout needs, every rectangle the game draws from holds a picture, the
// figures differ where they should, and a frame of play on it shows the player, an enemy, the
// tiles and the items where the game draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/enemy_table.h"
#include "app/assets.h"
#include "app/startup.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/stage_tables.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "play_fixture.h"
#include "players/apil_tables.h"
#include "players/player.h"
#include "players/yome_tables.h"
#include "pools/particle_styles.h"
#include "run_program.h"
#include "stderr_capture.h"
#include "temp_dir.h"
#include "testdata.h"

namespace fs = std::filesystem;

namespace {

// The generated set, written once for all the tests of this file.
const std::string& GeneratedRoot() {
  static std::unique_ptr<TempDir> dir;
  if (!dir) {
    dir = std::make_unique<TempDir>();
    const std::vector<std::string> command = {MAKE_PICTURES_TOOL, *dir / "data"};
    EXPECT_EQ(RunProgram(command, Unheard::Output), 0) << ShellCommand(command);

  }
  return dir->path();
}

void CopyGeneratedData(const std::string& to) {
  fs::copy(GeneratedRoot() + "/data", to + "/data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A fresh game started on the generated set (every picture loaded, start values, save.ini).
class GeneratedDataTest : public PlayTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CopyGeneratedData(dir.path());
    ASSERT_EQ(StartProgram(nullptr), 0);
  }

  static int Handle(Picture picture) { return Assets.PictureHandles[picture]; }

  // Draws the rectangle of a picture alone on a black screen and counts the pixels it painted.
  static int PaintedPixels(int handle, int x, int y, int w, int h) {
    ClearDrawScreen();
    DrawRectGraph(0, 0, x, y, w, h, handle, TRUE, FALSE);
    int painted = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) painted += headless::Pixel(i, j) != 0;
    return painted;
  }

  // The rectangle's pixels as drawn, to compare two cells.
  static std::vector<uint32_t> Cell(int handle, int x, int y, int w, int h) {
    ClearDrawScreen();
    DrawRectGraph(0, 0, x, y, w, h, handle, TRUE, FALSE);
    std::vector<uint32_t> pixels;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) pixels.push_back(headless::Pixel(i, j));
    return pixels;
  }
};

// Two runs of the generator write the same bytes: nothing in it depends on the time or on
// unseeded random numbers.
TEST(GeneratedDataFiles, TwoRunsWriteTheSameFiles) {
  TempDir again;
  const std::vector<std::string> command = {MAKE_PICTURES_TOOL, again / "data"};
  ASSERT_EQ(RunProgram(command, Unheard::Output), 0) << ShellCommand(command);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(GeneratedRoot() + "/data")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string relative = fs::relative(entry.path(), GeneratedRoot()).string();
    EXPECT_EQ(testdata::ReadFile(entry.path().string()), testdata::ReadFile(again / relative)) << relative;
  }
  EXPECT_EQ(files, 50);  // the 49 pictures of the list (map.png loaded twice) and credit.png
}

// The build's step that writes data/: it writes into an empty or its own folder, and leaves a
// folder of someone else's data as it was.
TEST(GeneratedDataFiles, TheBuildWritesOnlyIntoItsOwnDataFolder) {
  TempDir root;
  auto run = [&](const std::string& dataDir) {
    return RunProgram({CMAKE_COMMAND_PATH, std::string("-DPICTURES=") + MAKE_PICTURES_TOOL, "-DDATA_DIR=" + dataDir,
                       "-DSTAMP=" + (root / "stamp"), "-P", MAKE_GAME_DATA_SCRIPT},
                      Unheard::Output);
  };
  // A fresh folder: written and marked.
  ASSERT_EQ(run(root / "fresh"), 0);
  EXPECT_TRUE(fs::exists(root / "fresh/image/Title.png"));
  EXPECT_TRUE(fs::exists(root / "fresh/.generated"));
  EXPECT_TRUE(fs::exists(root / "stamp"));
  // Its own folder again: written again (a picture removed comes back).
  fs::remove(root / "fresh/image/Title.png");
  ASSERT_EQ(run(root / "fresh"), 0);
  EXPECT_TRUE(fs::exists(root / "fresh/image/Title.png"));
  // Someone's own data: not a file added or changed.
  ASSERT_TRUE(testdata::WriteFile(root / "theirs/image/Title.png", {1, 2, 3}));
  ASSERT_EQ(run(root / "theirs"), 0);
  EXPECT_EQ(testdata::ReadFile(root / "theirs/image/Title.png"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(root / "theirs/credit.png"));
  EXPECT_FALSE(fs::exists(root / "theirs/.generated"));
}

struct SizeCase {
  const char* path;
  int minWidth, minHeight;
};

// The smallest size each picture may have: whole screens 640 x 480, sheets as far as their
// largest source rectangle reaches.
const SizeCase kSizes[] = {
    {"data/image/Title.png", 640, 480},          {"data/image/Title_Select.png", 1, 1},
    {"data/image/Game_Clear.png", 640, 480},     {"data/image/pause.png", 640, 480},
    {"data/image/blue_back.jpg", 640, 480},      {"data/image/black_back.jpg", 640, 480},
    {"data/image/dark_back.jpg", 640, 480},      {"data/image/cave_back.jpg", 640, 480},
    {"data/image/shiro_back.jpg", 1, 1},         {"data/image/title_info.png", 640, 480},
    {"data/image/map.png", 992, 766},            {"data/image/back_effect.png", 256, 128},
    {"data/image/big_map.png", 2240, 352},       {"data/image/apil.png", 1200, 1100},
    {"data/image/yome.png", 2400, 2000},         {"data/image/player2.png", 1, 1},
    {"data/image/item.png", 512, 384},           {"data/image/hp_sp.png", 1, 1},
    {"data/image/effect.png", 1030, 780},        {"data/image/mark_sign.png", 64, 257},
    {"data/image/Apil_Cut.png", 640, 2040},      {"data/image/Yome_Cut.png", 640, 2040},
    {"data/image/enemy.png", 1024, 1920},        {"data/image/enemy_dark.png", 1024, 1920},
    {"data/image/map_dark.png", 992, 766},       {"data/image/end/end1.jpg", 640, 480},
    {"data/image/end/end2.jpg", 640, 480},       {"data/image/end/end3.jpg", 640, 480},
    {"data/image/end/end4.jpg", 640, 480},       {"data/image/end/end5.jpg", 640, 480},
    {"data/image/Chara_Select/Select_Apil.png", 640, 480},
    {"data/image/Chara_Select/Select_Yome.png", 640, 480},
    {"data/image/Chara_Select/No_Select_Apil.png", 640, 480},
    {"data/image/Chara_Select/No_Select_Yome.png", 640, 480},
    {"data/image/Chara_Select/CharacterSelect.png", 640, 480},
    {"data/image/StageLogo/Stage0.png", 1, 1},   {"data/image/StageLogo/Stage1.png", 640, 480},
    {"data/image/StageLogo/Stage2.png", 640, 480}, {"data/image/StageLogo/Stage3.png", 640, 480},
    {"data/image/StageLogo/Stage4.png", 640, 480}, {"data/image/StageLogo/Stage5.png", 640, 480},
    {"data/image/StageLogo/StageEx.png", 640, 480}, {"data/Help/Help1.png", 320, 200},
    {"data/Help/Help2.png", 320, 200},           {"data/Help/Help3.png", 320, 200},
    {"data/Help/Help4.png", 320, 200},           {"data/Help/Help5.png", 320, 200},
    {"data/Help/Help6.png", 320, 200},           {"data/image/thank_you.png", 640, 480},
    {"data/credit.png", 640, 480},
};

TEST_F(GeneratedDataTest, EveryPictureTheStartUpLoadsIsThereAtItsSize) {
  std::map<std::string, SizeCase> sizes;
  for (const SizeCase& c : kSizes) sizes[c.path] = c;
  std::vector<std::string> paths(kPicturePaths, kPicturePaths + PictureCount);
  paths.push_back("data/credit.png");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ASSERT_EQ(sizes.count(path), 1u) << "no size is known for it";
    // The start-up left the program's folder current: the data lies in the test's folder.
    const int handle = LoadGraph((dir / path).c_str());
    ASSERT_NE(handle, -1);
    int w = 0, h = 0;
    ASSERT_EQ(GetGraphSize(handle, &w, &h), 0);
    EXPECT_GE(w, sizes[path].minWidth);
    EXPECT_GE(h, sizes[path].minHeight);
  }
  for (int i = 0; i < PictureCount; ++i) EXPECT_NE(Handle(static_cast<Picture>(i)), -1) << kPicturePaths[i];
  // No picture comes with an alpha companion: black is the transparent colour throughout.
  for (const auto& entry : fs::recursive_directory_iterator(GeneratedRoot() + "/data")) {
    EXPECT_EQ(entry.path().stem().string().find("_a"), std::string::npos) << entry.path();
  }
}

struct RectCase {
  Picture sheet;
  int x, y, w, h;
  const char* what;
};

// The rectangles of the tile, item, effect, sign and backdrop sheets that the game draws from.
std::vector<RectCase> SheetRectangles() {
  std::vector<RectCase> r = {
      {PicMap, 32, 0, 32, 32, "ground tile"},   {PicMap, 64, 0, 32, 32, "soft block"},
      {PicMap, 96, 0, 32, 32, "hard block"},    {PicMap, 0, 96, 32, 32, "small heal"},
      {PicMap, 0, 224, 32, 32, "platform"},     {PicMap, 0, 576, 96, 94, "large decoration 450"},
      {PicMap, 0, 672, 96, 94, "451"},          {PicMap, 96, 670, 96, 96, "452"},
      {PicMap, 384, 574, 64, 192, "455"},       {PicMap, 480, 550, 96, 88, "456"},
      {PicMap, 480, 646, 96, 120, "457"},       {PicMarkSign, 0, 0, 64, 64, "sign 410"},
      {PicMarkSign, 0, 129, 64, 64, "sign 412"}, {PicMarkSign, 0, 193, 64, 64, "sign 411"},
      {PicItem, 0, 0, 64, 64, "crate"},         {PicItem, 64, 0, 64, 64, "sliding crate"},
      {PicItem, 0, 64, 64, 64, "barrel"},       {PicItem, 0, 192, 64, 64, "bomb"},
      {PicEffect, 0, 0, 130, 130, "swing slash"}, {PicEffect, 0, 130, 130, 130, "ground special slash"},
      {PicEffect, 130, 130, 130, 130, "air special slash"},
      {PicBackEffect, 0, 0, 256, 128, "background cloud"},
  };
  for (int f = 0; f < 4; ++f) {
    r.push_back({PicMap, 32 * f, 64, 32, 32, "SP orb"});
    r.push_back({PicMap, 128 + 32 * f, 64, 32, 32, "big heal"});
    r.push_back({PicMap, 64 * f, 128, 64, 64, "goal"});
    r.push_back({PicMap, 256 + 64 * f, 128, 64, 64, "decoration 454"});
    r.push_back({PicMap, 512 + 64 * f, 128, 64, 64, "help sign"});
    for (int d = 0; d < 4; ++d) r.push_back({PicMap, 32 * f + 128 * d, 512, 32, 32, "animated decoration"});
  }
  for (int d = 0; d < 6; ++d) r.push_back({PicMap, 32 * d, 544, 32, 32, "still decoration"});
  for (int part = 0; part < 3; ++part) r.push_back({PicMap, 192 + 64 * part, 544, 64, 64, "triple decoration"});
  // Strip groups: every base a stage uses (64 .. 736 and the DARK MODE 928), left, middle, right.
  for (int base : {64, 160, 256, 352, 448, 544, 640, 736, 928}) {
    for (int part = -1; part <= 1; ++part) {
      r.push_back({PicMap, base + 32 * part, 192, 32, 32, "ground strip"});
      r.push_back({PicMap, base + 32 * part, 224, 32, 288, "block and platform strip"});
      r.push_back({PicMapDark, base + 32 * part, 224, 32, 288, "night strip"});
    }
  }
  for (int k = 0; k < 10; ++k) r.push_back({PicBigMap, 224 * k, 0, 224, 352, "backdrop"});
  for (int f = 0; f < 8; ++f) {
    r.push_back({PicItem, 64 * f, 128, 64, 64, "enemy shot"});
    r.push_back({PicItem, 64 * f, 256, 64, 64, "Yome's shot"});
    r.push_back({PicItem, 64 * f, 320, 64, 64, "spray shot"});
  }
  for (int i = 0; i < kParticleStyleCount; ++i) {
    r.push_back({PicEffect, kParticleStyles[i].cellX, kParticleStyles[i].cellY, 130, 130, "particle"});
  }
  for (int k = 0; k < 4; ++k) r.push_back({PicEffect, 130 * k, 390, 130, 130, "launch spark"});
  for (int row = 0; row < 17; ++row) {
    r.push_back({PicApilCut, 0, row * 120, 640, 120, "Apil's cut-in"});
    r.push_back({PicYomeCut, 0, row * 120, 640, 120, "Yome's cut-in"});
  }
  return r;
}

TEST_F(GeneratedDataTest, EveryRectangleTheGameDrawsFromHoldsAPicture) {
  for (const RectCase& c : SheetRectangles()) {
    SCOPED_TRACE(std::string(c.what) + " in " + kPicturePaths[c.sheet] + " at " + std::to_string(c.x) + ", " +
                 std::to_string(c.y));
    // At least an eightieth of the rectangle is painted, the rest may show what lies below.
    EXPECT_GE(PaintedPixels(Handle(c.sheet), c.x, c.y, c.w, c.h), c.w * c.h / 80);
  }
}

TEST_F(GeneratedDataTest, EveryCharacterPoseIsDrawnAndThePosesDiffer) {
  struct Sheet {
    Picture picture;
    int cell;
    std::vector<std::pair<int, int>> rows;  // row, last column
  };
  Sheet apil{PicApil, 100, {}}, yome{PicYome, 200, {}};
  for (int i = 0; i < kApilSpriteRowCount; ++i)
    if (kApilSpriteRows[i].row != ApilRowDead) apil.rows.push_back({kApilSpriteRows[i].row, kApilSpriteRows[i].lastColumn});
  for (int i = 0; i < kYomeSpriteRowCount; ++i)
    if (kYomeSpriteRows[i].row != YomeRowDead) yome.rows.push_back({kYomeSpriteRows[i].row, kYomeSpriteRows[i].lastColumn});
  for (const Sheet& s : {apil, yome}) {
    ASSERT_GE(s.rows.size(), 10u);
    std::set<std::vector<uint32_t>> firstFrames;
    for (auto [row, last] : s.rows) {
      for (int col = 0; col <= last; ++col) {
        SCOPED_TRACE(std::string(kPicturePaths[s.picture]) + " row " + std::to_string(row) + " column " + std::to_string(col));
        // Cells of 200 pixels are checked in their drawn top-left 200 x 200, inside the screen.
        EXPECT_GE(PaintedPixels(Handle(s.picture), col * s.cell, row * s.cell, s.cell, s.cell), s.cell * s.cell / 60);
      }
      firstFrames.insert(Cell(Handle(s.picture), 0, row * s.cell, s.cell, s.cell));
    }
    // Standing, walking, falling, rising, each attack, dash, dodge and knocked down: no two rows
    // begin with the same picture.
    EXPECT_EQ(firstFrames.size(), s.rows.size()) << kPicturePaths[s.picture];
  }
  // Apil and Yome are different characters: their standing frames, brought to one size, differ
  // in colour (Apil wears red, Yome lavender and blue).
  auto redShare = [&](Picture p, int cell) {
    const std::vector<uint32_t> px = Cell(Handle(p), 0, 0, cell, cell);
    int red = 0, painted = 0;
    for (uint32_t v : px) {
      if (v == 0) continue;
      ++painted;
      const int r = (v >> 16) & 255, b = v & 255;
      red += r > b + 60;
    }
    return painted == 0 ? 0.0 : double(red) / painted;
  };
  EXPECT_GT(redShare(PicApil, 100), 0.3);
  EXPECT_LT(redShare(PicYome, 200), 0.15);
}

TEST_F(GeneratedDataTest, EveryEnemyKindHasItsOwnFigureInBothSheets) {
  for (Picture sheet : {PicEnemy, PicEnemyDark}) {
    std::map<std::vector<uint32_t>, int> seen;
    for (int i = 0; i < kEnemyBehaviourCount; ++i) {
      const EnemyBehaviour& b = kEnemyBehaviours[i];
      const EnemyStats* stats = FindEnemyStats(b.kind);
      ASSERT_NE(stats, nullptr);
      const int size = stats->large ? 128 : 64;
      const int shift = b.kind == EnemyKindMinus7 ? 512 : 0;
      std::vector<int> rows = {b.idleRow};
      if (b.engagedRow != kKeepRow && b.engagedRow != b.idleRow) rows.push_back(b.engagedRow);
      for (int row : rows) {
        const int frames = (row == b.idleRow) ? b.idleFrames : 4;
        for (int f = 0; f < frames; ++f) {
          SCOPED_TRACE(std::string(kPicturePaths[sheet]) + " kind " + std::to_string(b.kind) + " row " +
                       std::to_string(row) + " frame " + std::to_string(f));
          EXPECT_GE(PaintedPixels(Handle(sheet), size * f + shift, 64 * row, size, size), size * size / 20);
        }
        // Kinds 1 and 4 share their row; every other kind's first frame is its own.
        if (b.kind == EnemyKind4) continue;
        const auto cell = Cell(Handle(sheet), shift, 64 * row, size, size);
        EXPECT_EQ(seen.count(cell), 0u) << "kind " << b.kind << " looks like kind " << seen[cell];
        seen[cell] = b.kind;
      }
    }
    EXPECT_GE(PaintedPixels(Handle(sheet), 128, 1344, 128, 128), 128 * 128 / 20) << "map decoration 460";
  }
  // The night sheets are not the day sheets.
  EXPECT_NE(Cell(Handle(PicEnemy), 0, 0, 64, 64), Cell(Handle(PicEnemyDark), 0, 0, 64, 64));
  EXPECT_NE(Cell(Handle(PicMap), 32, 192, 96, 32), Cell(Handle(PicMapDark), 32, 192, 96, 32));
}

// A frame of play on the generated set: a small stage with a ground strip, items, a block, a
// walker and a crate near Apil.
class GeneratedPlayTest : public GeneratedDataTest {
 protected:
  void SetUp() override {
    GeneratedDataTest::SetUp();
    if (HasFatalFailure()) return;
    cells_.assign(24 * 320, 0);
    for (int row = 12; row < 24; ++row)
      for (int column = 0; column < 320; ++column) cells_[row * 320 + column] = CellGroundStrip;
    cells_[9 * 320 + 12] = CellSpOrb;
    cells_[9 * 320 + 13] = CellBigHeal;
    cells_[11 * 320 + 15] = CellSoftBlock;
    cells_[11 * 320 + 17] = 6;   // a walker
    cells_[11 * 320 + 19] = 70;  // a crate
    table_ = StageTable{1, 320, cells_.data()};
    Menu.P1Character = CharacterApil;
    // The sheets that choosing ARCADE puts in use.
    Assets.MapSheet = Handle(PicMapSecond);
    Assets.EnemySheet = Handle(PicEnemy);
    StartStage(SceneArcade, 1, &table_);
  }

  // The background alone, as the frame draws it first.
  std::vector<uint32_t> Background() {
    ClearDrawScreen();
    DrawGraph(0, 0, Handle(PicBlueBack), FALSE);
    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px[y * 640 + x] = headless::Pixel(x, y);
    return px;
  }

  // The share of a rectangle's on-screen pixels that differ from the background in the frame
  // just drawn; -1 when less than half of it is on the screen.
  static double Changed(const std::vector<uint32_t>& frame, const std::vector<uint32_t>& background, int x0, int y0,
                        int w, int h) {
    int changed = 0, shown = 0;
    for (int y = std::max(0, y0); y < std::min(480, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(640, x0 + w); ++x) {
        ++shown;
        changed += frame[y * 640 + x] != background[y * 640 + x];
      }
    return shown * 2 < w * h ? -1.0 : double(changed) / shown;
  }

  std::vector<int32_t> cells_;
  StageTable table_{};
};

TEST_F(GeneratedPlayTest, AFrameShowsThePlayerTheEnemyTheTilesAndTheItems) {
  for (int i = 0; i < 40; ++i) RunGameplay();  // Apil lands; the walker and the crate appear
  const std::vector<uint32_t> background = Background();
  headless::ClearCallLog();
  ClearDrawScreen();
  RunGameplay();
  std::vector<uint32_t> frame(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame[y * 640 + x] = headless::Pixel(x, y);

  std::map<std::string, int> seen;
  for (const PlayCall& call : LoggedCalls({"DrawRectGraph"})) {
    const int dx = static_cast<int>(call.args[0]), dy = static_cast<int>(call.args[1]);
    const int sx = static_cast<int>(call.args[2]), sy = static_cast<int>(call.args[3]);
    const int w = static_cast<int>(call.args[4]), h = static_cast<int>(call.args[5]);
    std::string kind;
    int bx = dx, by = dy, bw = w, bh = h;  // where the figure itself lies on the screen
    if (call.what == "apil.png") {
      kind = "player";
      bx = dx + 36, by = dy + 25, bw = 28, bh = 71;  // the body inside its cell
    } else if (call.what == "enemy.png") {
      kind = "enemy";
      bx = dx + 14, by = dy + 32, bw = 32, bh = 32;  // the cell box of a small kind
    } else if (call.what == "item.png") {
      kind = "crate";
      bx = dx + 21, by = dy + 27, bw = 22, bh = 32;
    } else if (call.what == "map.png" && sy == 192) {
      kind = "ground strip";
    } else if (call.what == "map.png" && sy == 64 && sx < 128) {
      kind = "SP orb";
    } else if (call.what == "map.png" && sy == 64) {
      kind = "big heal";
    } else if (call.what == "map.png" && sx == 64 && sy == 0) {
      kind = "soft block";
    } else {
      continue;
    }
    const double changed = Changed(frame, background, bx, by, bw, bh);
    if (changed < 0) continue;  // mostly off the screen
    SCOPED_TRACE(kind + " drawn at " + std::to_string(dx) + ", " + std::to_string(dy));
    EXPECT_GE(changed, 0.125);
    ++seen[kind];
  }
  for (const char* kind : {"player", "enemy", "crate", "ground strip", "SP orb", "big heal", "soft block"}) {
    EXPECT_GE(seen[kind], 1) << kind << " was not drawn";
  }
}

// A stage of the test's own holding a bit of everything, a few steps into play: with
// ZANDREL_SCREENSHOT set to a file name, the frame is saved there as a PNG (the README's picture).
TEST_F(GeneratedDataTest, AStageWithABitOfEverythingIsDrawnInFull) {
  std::vector<int32_t> cells(24 * 320, 0);
  auto at = [&](int row, int column) -> int32_t& { return cells[row * 320 + column]; };
  // Deep ground: a terrain strip on top, solid below it.
  for (int column = 0; column < 320; ++column) at(13, column) = CellStageBlock;
  for (int row = 14; row < 24; ++row)
    for (int column = 0; column < 320; ++column) at(row, column) = CellSolid;
  // The camera starts about eleven columns in, with Apil near column 20.
  for (int column = 26; column < 29; ++column) at(10, column) = CellStageBlock;
  for (int column = 14; column < 18; ++column) at(9, column) = CellPlatform;
  for (int column = 14; column < 18; ++column) at(8, column) = CellSpOrb;
  for (int code = 34; code < 40; ++code) at(12, code - 21) = code;
  at(12, 19) = 30;
  at(12, 24) = CellBigHeal;
  at(12, 22) = CellSoftBlock;
  at(12, 23) = CellHardBlock;
  at(11, 12) = CellHelpSign;
  at(7, 11) = 455;
  at(2, 15) = 400;
  at(12, 25) = 6;  // a walker
  at(9, 27) = 7;   // a beetle on the block
  at(12, 21) = 70;  // a crate
  at(11, 29) = CellGoal;
  const StageTable table{1, 320, cells.data()};
  Menu.P1Character = CharacterApil;
  Assets.MapSheet = Handle(PicMapSecond);
  Assets.EnemySheet = Handle(PicEnemy);
  StartStage(SceneArcade, 1, &table);
  Players.PlayerSlots[0].inputDevice = INPUT_KEY;
  for (int i = 0; i < 200; ++i) RunGameplay();  // the stage's logo has faded
  headless::ClearCallLog();
  ClearDrawScreen();
  RunGameplay();
  std::set<std::string> drawn;
  for (const PlayCall& call : LoggedCalls({"DrawGraph", "DrawRectGraph"})) drawn.insert(call.what);
  for (const char* file : {"blue_back.jpg", "map.png", "apil.png", "enemy.png", "item.png", "big_map.png"}) {
    EXPECT_EQ(drawn.count(file), 1u) << file;
  }
  // Far more than the background's colours: tiles, figures and the gauges are on it.
  std::set<uint32_t> colours;
  for (int y = 0; y < 480; y += 2)
    for (int x = 0; x < 640; x += 2) colours.insert(headless::Pixel(x, y));
  EXPECT_GT(colours.size(), 200u);
  if (const char* path = std::getenv("ZANDREL_SCREENSHOT")) {
    ScreenFlip();
    EXPECT_TRUE(headless::WriteFrameBufferPng(path)) << path;
  }
}

// The start-up (LoadAll, the credit picture and the save file) on the whole generated set, sounds
// included, from data/ and from data.dat made by the packing tool: every picture loads at its
// size, every sound with its samples, each under a handle of its own, and nothing is reported.
// How long it takes is a figure, not a rule of the game: bench/startup_bench measures it.
class GeneratedLoadTest : public PlayTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CopyGeneratedData(dir.path());
    const std::vector<std::string> sounds = {MAKE_SOUNDS_TOOL, dir / "data"};
    ASSERT_EQ(RunProgram(sounds, Unheard::Output), 0) << ShellCommand(sounds);
  }

  void StartAndCheckEverythingLoaded() {
    StderrCapture told;
    ASSERT_EQ(StartProgram(nullptr), 0);
    EXPECT_EQ(told.Text(), "") << "the start-up reported a problem";
    std::map<std::string, SizeCase> sizes;
    for (const SizeCase& c : kSizes) sizes[c.path] = c;
    std::set<int> handles;
    for (int i = 0; i < PictureCount; ++i) {
      SCOPED_TRACE(kPicturePaths[i]);
      const int handle = Assets.PictureHandles[i];
      ASSERT_NE(handle, -1);
      EXPECT_TRUE(handles.insert(handle).second) << "handle " << handle << " is another picture's";
      int w = 0, h = 0;
      ASSERT_EQ(GetGraphSize(handle, &w, &h), 0);
      ASSERT_EQ(sizes.count(kPicturePaths[i]), 1u) << "no size is known for it";
      EXPECT_GE(w, sizes[kPicturePaths[i]].minWidth);
      EXPECT_GE(h, sizes[kPicturePaths[i]].minHeight);
    }
    handles.clear();
    for (int i = 0; i < SoundCount; ++i) {
      SCOPED_TRACE(kSoundPaths[i]);
      const int handle = Assets.SoundHandles[i];
      ASSERT_NE(handle, -1);
      EXPECT_TRUE(handles.insert(handle).second) << "handle " << handle << " is another sound's";
      EXPECT_GT(platform::SoundLengthFrames(handle), 0) << "no samples were decoded";
    }
  }
};

TEST_F(GeneratedLoadTest, FromTheDataFolder) { StartAndCheckEverythingLoaded(); }

TEST_F(GeneratedLoadTest, FromTheArchive) {
  const std::vector<std::string> pack = {PACK_ARCHIVE_TOOL, dir / "data", dir / "data.dat"};
  ASSERT_EQ(RunProgram(pack, Unheard::Output), 0) << ShellCommand(pack);
  fs::remove_all(dir / "data");  // only the archive can serve the pictures and sounds now
  StartAndCheckEverythingLoaded();
}

}  // namespace
