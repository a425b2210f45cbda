// The map's back and front layers: the pictures of every cell, strips joined over row-major
// neighbours, items, soft and hard blocks, help panels, boss gates, checkpoints, boss walls and
// the goal's touch test; and the one list of cell codes shared with the level files' legend.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actors/breakable.h"
#include "app/assets.h"
#include "common/numbers.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cell_table.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "stage_format.h"

namespace {

// One DrawRectGraph of the log: the sheet's file and the arguments that matter.
struct Rect {
  std::string sheet;
  long long destX, destY, srcX, srcY, width, height;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.sheet << " at (" << r.destX << ", " << r.destY << ") from (" << r.srcX << ", " << r.srcY
             << ") " << r.width << " x " << r.height;
}

class MapCellsTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // The sheets of ARCADE, as the mode choice sets them.
    Assets.MapSheet = Assets.PictureHandles[PicMapSecond];
    Assets.EnemySheet = Assets.PictureHandles[PicEnemy];
    ClearMap();
    SetCamera(350.0f);
    headless::ClearCallLog();
  }

  static void ClearMap() {
    for (auto& row : Stage.StageMap) {
      for (int32_t& cell : row) cell = CellEmpty;
    }
  }
  static void SetCamera(float x) { Players.PlayerSlots[0].cameraX = x; }
  static int32_t Cell(int row, int column) { return Stage.StageMap[row][column]; }
  static void Put(int row, int column, int32_t code) { Stage.StageMap[row][column] = code; }

  // A frame of the two map layers, the log cleared before it.
  static void LayersFrame() {
    headless::ClearCallLog();
    UpdateMapBackLayer();
    UpdateMapFrontLayer();
  }

  static std::vector<Rect> Rects() {
    std::vector<Rect> out;
    for (const PlayCall& c : LoggedCalls({"DrawRectGraph"})) {
      out.push_back({c.what, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
      EXPECT_EQ(c.args[7], 1) << "drawn with transparency";
      EXPECT_EQ(c.args[8], 0) << "never mirrored";
    }
    return out;
  }

  // A box around one screen point.
  static Box Around(float x, float y) { return Box{x - 1.0f, x + 1.0f, y - 1.0f, y + 1.0f}; }
};

// The cell (10, 20) with the camera at 350.75 lies at screen (290, 320).
constexpr int kRow = 10;
constexpr int kColumn = 20;
constexpr float kCamera = 350.75f;
constexpr long long kSx = 290;
constexpr long long kSy = 320;

// ---------------------------------------------------------------------------------------------
// Pictures

struct PictureCase {
  int32_t code;
  int32_t stageId;
  float tilePhase;  // both phases
  std::vector<Rect> rects;  // at the cell (10, 20)
};

Rect At(const char* sheet, long long dy, long long srcX, long long srcY, long long w, long long h) {
  return {sheet, kSx, kSy + dy, srcX, srcY, w, h};
}

const PictureCase kPictureCases[] = {
    {CellHardBlock, 1, 0.0f, {At("map.png", 0, 96, 0, 32, 32)}},
    {CellSoftBlock, 1, 0.0f, {At("map.png", 0, 64, 0, 32, 32)}},
    {CellGroundTile, 1, 0.0f, {At("map.png", 0, 32, 0, 32, 32)}},
    {CellPlatform, 1, 0.0f, {At("map.png", 0, 0, 224, 32, 32)}},
    // A lone strip cell shows its right end.
    {CellGroundStrip, 1, 0.0f, {At("map.png", 0, 96, 192, 32, 32)}},
    {CellGroundStrip, 4, 0.0f, {At("map.png", 0, 288, 192, 32, 32)}},
    {CellGroundStrip, 6, 0.0f, {At("map.png", 0, 96, 192, 32, 32)}},
    {CellGroundStrip, 102, 0.0f, {At("map.png", 0, 96, 192, 32, 32)}},
    {CellPlatformStrip, 3, 0.0f, {At("map.png", 0, 192, 224, 32, 288)}},
    {CellPlatformStrip, 7, 0.0f, {At("map.png", 0, 672, 224, 32, 288)}},
    {CellPlatformStrip, 110, 0.0f, {At("map.png", 0, 960, 224, 32, 288)}},
    {400, 2, 0.0f, {At("big_map.png", 70, 672, 0, 224, 352)}},
    {400, 3, 0.0f, {At("big_map.png", 70, 224, 0, 224, 352)}},
    {400, 4, 0.0f, {At("big_map.png", 70, 448, 0, 224, 352)}},
    {400, 10, 0.0f, {At("big_map.png", 70, 1120, 0, 224, 352)}},
    {400, 1, 0.0f, {At("big_map.png", 70, 0, 0, 224, 352)}},
    {400, 104, 0.0f, {At("big_map.png", 70, 2016, 0, 224, 352)}},
    {401, 2, 0.0f, {At("big_map.png", 70, 896, 0, 224, 352)}},
    {402, 2, 0.0f, {At("big_map.png", 70, 896, 0, 224, 352)}},
    {403, 2, 0.0f, {At("big_map.png", 70, 896, 0, 224, 352)}},
    {401, 10, 0.0f, {At("big_map.png", 70, 1344, 0, 224, 352)}},
    {402, 10, 0.0f, {At("big_map.png", 70, 1568, 0, 224, 352)}},
    {403, 10, 0.0f, {At("big_map.png", 70, 1792, 0, 224, 352)}},
    {403, 110, 0.0f, {At("big_map.png", 70, 0, 0, 224, 352)}},
    {410, 1, 0.0f, {At("mark_sign.png", -288, 0, 0, 64, 64)}},
    {411, 1, 0.0f, {At("mark_sign.png", -288, 0, 193, 64, 64)}},
    {412, 1, 0.0f, {At("mark_sign.png", -288, 0, 129, 64, 64)}},
    {451, 1, 0.0f, {At("map.png", 3, 0, 670, 96, 96)}},
    {452, 1, 0.0f, {At("map.png", 3, 96, 670, 96, 96)}},
    {454, 1, 2.5f, {At("map.png", 0, 384, 128, 64, 64)}},
    {455, 1, 0.0f, {At("map.png", 3, 384, 574, 64, 192)}},
    {456, 1, 0.0f, {At("map.png", 3, 480, 550, 96, 96)}},
    {457, 1, 0.0f, {At("map.png", 3, 480, 638, 96, 128)}},
    {460, 1, 0.0f, {At("enemy.png", 0, 128, 1344, 128, 128)}},
    {501, 1, 3.5f, {At("map.png", 0, 704, 128, 64, 64)}},
    {506, 1, 1.5f, {At("map.png", 0, 576, 128, 64, 64)}},
    // Front layer.
    {CellStageBlock, 1, 0.0f, {At("map.png", 0, 96, 224, 32, 160)}},
    {CellStageBlock, 2, 0.0f, {At("map.png", 0, 384, 224, 32, 160)}},
    {CellStageBlock, 10, 0.0f, {At("map.png", 0, 768, 224, 32, 160)}},
    {CellStageBlock, 5, 0.0f, {At("map.png", -32, 448, 192, 32, 32), At("map.png", 0, 480, 224, 32, 160)}},
    {CellStageBlock, 6, 0.0f, {At("map.png", -32, 544, 192, 32, 32), At("map.png", 0, 576, 224, 32, 160)}},
    {CellStageBlock, 105, 0.0f, {At("map.png", 0, 960, 224, 32, 160)}},
    {CellSpOrb, 1, 2.5f, {At("map.png", 0, 64, 64, 32, 32)}},
    {CellSmallHeal, 1, 2.5f, {At("map.png", 0, 0, 96, 32, 32)}},
    {CellBigHeal, 1, 3.5f, {At("map.png", 0, 224, 64, 32, 32)}},
    {30, 1, 1.5f, {At("map.png", 2, 32, 512, 32, 32)}},
    {31, 1, 2.5f, {At("map.png", 2, 192, 512, 32, 32)}},
    {32, 1, 0.5f, {At("map.png", 2, 256, 512, 32, 32)}},
    {33, 1, 3.5f, {At("map.png", 2, 480, 512, 32, 32)}},
    {34, 1, 3.5f, {At("map.png", 6, 0, 544, 32, 32)}},
    {35, 1, 0.0f, {At("map.png", 6, 32, 544, 32, 32)}},
    {36, 1, 0.0f, {At("map.png", 6, 64, 544, 32, 32)}},
    {37, 1, 0.0f, {At("map.png", 6, 96, 544, 32, 32)}},
    {38, 1, 0.0f, {At("map.png", 6, 128, 544, 32, 32)}},
    {39, 1, 0.0f, {At("map.png", 6, 160, 544, 32, 32)}},
    {CellTripleDecoration, 1, 0.0f, {At("map.png", -282, 320, 544, 64, 64)}},
    {CellLargeDecoration, 1, 0.0f, {At("map.png", -317, 0, 576, 96, 96)}},
    // Nothing drawn.
    {CellSolid, 1, 0.0f, {}},
    {CellPlatformJoint, 1, 0.0f, {}},
    {CellBossWall, 1, 0.0f, {}},
    {50, 4, 0.0f, {}},
    {-3, 1, 0.0f, {}},
    {15, 1, 0.0f, {}},
    {6, 1, 0.0f, {}},
    {70, 1, 0.0f, {}},
    {928, 1, 0.0f, {}},
};

TEST_F(MapCellsTest, EveryCodeDrawsItsPictureFromItsSheet) {
  Gameplay.Paused = 1;  // the phases stand still
  for (const PictureCase& c : kPictureCases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " stage " + std::to_string(c.stageId));
    ClearMap();
    Stage.StageId = c.stageId;
    MapCells.TileAnimPhase = MapCells.SlowTileAnimPhase = c.tilePhase;
    SetCamera(kCamera);
    Put(kRow, kColumn, c.code);
    LayersFrame();
    EXPECT_EQ(Rects(), c.rects);
  }
}

TEST_F(MapCellsTest, DarkModeDrawsFromTheDarkSheet) {
  Assets.MapSheet = Assets.PictureHandles[PicMapDark];
  Assets.EnemySheet = Assets.PictureHandles[PicEnemyDark];
  Stage.StageId = 104;
  SetCamera(kCamera);
  Put(kRow, kColumn, CellGroundTile);
  Put(kRow, kColumn + 1, 460);
  LayersFrame();
  EXPECT_EQ(Rects(), (std::vector<Rect>{At("map_dark.png", 0, 32, 0, 32, 32),
                                        Rect{"enemy_dark.png", kSx + 32, kSy, 128, 1344, 128, 128}}));
}

// The drawing window is CameraX - 320 <= column * 32 < CameraX + 640; the wide window (help
// signs, gates, checkpoints) reaches to CameraX + 940.
TEST_F(MapCellsTest, CellsAreDrawnOnlyInsideTheirWindow) {
  struct Case {
    int32_t code;
    float camera;
    int column;
    bool drawn;
  };
  const Case cases[] = {
      {CellGroundTile, 960.0f, 20, true},    // 640 = camera - 320
      {CellGroundTile, 960.5f, 20, false},   // just left of the window
      {CellGroundTile, 0.5f, 20, true},      // 640 < 640.5
      {CellGroundTile, 0.0f, 20, false},     // 640 = camera + 640
      {CellSpOrb, 0.0f, 20, false},
      {CellStageBlock, 0.5f, 20, true},
      {CellStageBlock, 0.0f, 20, false},
      {501, 0.0f, 20, true},                 // wide window
      {501, -300.0f, 20, false},             // 640 = camera + 940
      {501, -299.5f, 20, true},
      {501, 960.5f, 20, false},
  };
  Gameplay.Paused = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " camera " + std::to_string(c.camera));
    ClearMap();
    SetCamera(c.camera);
    Put(kRow, c.column, c.code);
    LayersFrame();
    EXPECT_EQ(Rects().size(), c.drawn ? 1u : 0u);
  }
}

TEST_F(MapCellsTest, ACameraPastTheMapsEndFindsNothingBeyondItsLastColumn) {
  Stage.StageId = 110;
  for (auto& row : Stage.StageMap) {
    for (int32_t& cell : row) cell = CellGroundStrip;
  }
  SetCamera(9950.0f);  // the window reaches world 10590, past the map's 10240
  LayersFrame();
  const std::vector<Rect> rects = Rects();
  // Columns 301 (9632 >= 9630) to 319 of all 24 rows.
  EXPECT_EQ(rects.size(), 19u * 24u);
  for (const Rect& r : rects) EXPECT_LE(r.destX, 319 * 32 - 9950);
  // The map's very last cell has nothing after it: a right end.
  EXPECT_EQ(rects.back(), (Rect{"map.png", 319 * 32 - 9950, 23 * 32, 96, 192, 32, 32}));
}

// ---------------------------------------------------------------------------------------------
// Joined strips

struct JointCase {
  const char* name;
  int32_t stageId;
  float camera;
  std::vector<std::pair<std::pair<int, int>, int32_t>> cells;  // (row, column), code
  std::vector<std::pair<std::pair<int, int>, long long>> sources;  // (row, column), source x
};

const JointCase kJointCases[] = {
    {"a run: left end, middle, right end", 1, 350.0f,
     {{{3, 10}, 4}, {{3, 11}, 4}, {{3, 12}, 4}},
     {{{3, 10}, 32}, {{3, 11}, 64}, {{3, 12}, 96}}},
    {"two cells: left end and right end", 2, 350.0f,
     {{{3, 10}, 3}, {{3, 11}, 3}},
     {{{3, 10}, 320}, {{3, 11}, 384}}},
    {"a ground strip does not join a stage block", 1, 350.0f,
     {{{3, 10}, 4}, {{3, 11}, 3}},
     {{{3, 10}, 96}, {{3, 11}, 96}}},
    {"platform strips join over a joint cell", 1, 350.0f,
     {{{3, 10}, 12}, {{3, 11}, 22}, {{3, 12}, 12}, {{3, 13}, 12}},
     {{{3, 10}, 32}, {{3, 12}, 64}, {{3, 13}, 96}}},
    {"column 0 looks at the last cell of the row above", 1, 100.0f,
     {{{4, 319}, 4}, {{5, 0}, 4}, {{5, 1}, 4}},
     {{{5, 0}, 64}, {{5, 1}, 96}}},
    {"the first cell of the map has nothing before it", 2, 100.0f,
     {{{0, 0}, 4}, {{0, 1}, 4}},
     {{{0, 0}, 320}, {{0, 1}, 384}}},
    {"column 319 looks at the first cell of the row below", 1, 9600.0f,
     {{{5, 318}, 4}, {{5, 319}, 4}, {{6, 0}, 4}, {{7, 319}, 4}},
     {{{5, 318}, 32}, {{5, 319}, 64}, {{7, 319}, 96}}},
    {"the last cell of the map has nothing after it", 1, 9600.0f,
     {{{23, 318}, 12}, {{23, 319}, 12}},
     {{{23, 318}, 32}, {{23, 319}, 96}}},
    {"triple decorations join with the cells two columns away", 1, 350.0f,
     {{{8, 10}, 430}, {{8, 11}, 430}, {{8, 12}, 430}, {{8, 14}, 430}},
     {{{8, 10}, 192}, {{8, 11}, 320}, {{8, 12}, 256}, {{8, 14}, 320}}},
    {"triple decorations reach across a row end", 1, 9600.0f,
     {{{8, 317}, 430}, {{8, 319}, 430}, {{9, 1}, 430}},
     {{{8, 317}, 192}, {{8, 319}, 256}}},
};

TEST_F(MapCellsTest, StripsJoinOverTheirRowMajorNeighbours) {
  for (const JointCase& c : kJointCases) {
    SCOPED_TRACE(c.name);
    ClearMap();
    Stage.StageId = c.stageId;
    SetCamera(c.camera);
    for (const auto& [at, code] : c.cells) Put(at.first, at.second, code);
    LayersFrame();
    const std::vector<Rect> rects = Rects();
    const long long cameraPixel = static_cast<long long>(c.camera);
    for (const auto& [at, sourceX] : c.sources) {
      bool found = false;
      for (const Rect& r : rects) {
        if (r.destX != at.second * 32 - cameraPixel) continue;
        const long long dy = r.destY - at.first * 32;
        if (dy != 0 && dy != -282) continue;
        found = true;
        EXPECT_EQ(r.srcX, sourceX) << "cell (" << at.first << ", " << at.second << ")";
      }
      EXPECT_TRUE(found) << "cell (" << at.first << ", " << at.second << ") not drawn";
    }
  }
}

// A whole row 0 of ground strip (as on stage 2) starts with a left end and ends with a right end,
// unless row 1 begins with a strip too.
TEST_F(MapCellsTest, AGroundStripAcrossRowZeroEndsAtTheRowEndUnlessRowOneContinuesIt) {
  Stage.StageId = 2;
  for (int column = 0; column < kMapColumns; ++column) Put(0, column, CellGroundStrip);
  for (bool continued : {false, true}) {
    SCOPED_TRACE(continued);
    Put(1, 0, continued ? CellGroundStrip : CellEmpty);
    SetCamera(9600.0f);
    LayersFrame();
    long long last = -1;
    for (const Rect& r : Rects()) {
      if (r.destY == 0 && r.destX == 319 * 32 - 9600) last = r.srcX;
    }
    EXPECT_EQ(last, continued ? 352 : 384);
  }
  SetCamera(32.0f);
  LayersFrame();
  EXPECT_EQ(Rects().front(), (Rect{"map.png", -32, 0, 320, 192, 32, 32}));
}

// ---------------------------------------------------------------------------------------------
// Tile animation, frame counters

TEST_F(MapCellsTest, TileFramesRunTenFramesEachAndStopWhilePaused) {
  Put(kRow, kColumn, 454);  // 256 + 64 f
  Put(kRow, kColumn + 1, 30);  // 32 s
  SetCamera(kCamera);
  std::vector<long long> fast;
  std::vector<long long> slow;
  for (int frame = 0; frame < 82; ++frame) {
    LayersFrame();
    const std::vector<Rect> rects = Rects();
    fast.push_back((rects[0].srcX - 256) / 64);
    slow.push_back(rects[1].srcX / 32);
  }
  // The fast phase adds 0.1 in single precision: frame 0 after 10 adds; 4 after 40, so 0 again.
  auto runs = [](const std::vector<long long>& frames) {
    std::vector<std::pair<long long, int>> out;
    for (long long f : frames) {
      if (out.empty() || out.back().first != f) {
        out.push_back({f, 1});
      } else {
        ++out.back().second;
      }
    }
    return out;
  };
  const auto fastRuns = runs(fast);
  ASSERT_GE(fastRuns.size(), 6u);
  // A cycle of 41 frames: 0 (the frame of the wrap included) and 1 to 3.
  EXPECT_EQ(fastRuns[0].first, 0);
  EXPECT_EQ(fastRuns[1].first, 1);
  EXPECT_EQ(fastRuns[2].first, 2);
  EXPECT_EQ(fastRuns[3].first, 3);
  EXPECT_EQ(fastRuns[4].first, 0);
  EXPECT_EQ(fastRuns[1].second + fastRuns[2].second + fastRuns[3].second + fastRuns[4].second, 41);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(fastRuns[i].second, 10, 1);
  const auto slowRuns = runs(slow);
  ASSERT_GE(slowRuns.size(), 4u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(slowRuns[i].first, i);
    EXPECT_NEAR(slowRuns[i].second, 20, 1);
  }

  const float fastBefore = MapCells.TileAnimPhase;
  const float slowBefore = MapCells.SlowTileAnimPhase;
  const int32_t stageFrame = MapEnemies.StageFrame;
  Gameplay.Paused = 1;
  MapCells.HelpPanelAlpha = 100;
  for (int i = 0; i < 5; ++i) UpdateMapBackLayer();
  EXPECT_EQ(MapCells.TileAnimPhase, fastBefore);
  EXPECT_EQ(MapCells.SlowTileAnimPhase, slowBefore);
  // The stage's frame count and the panels' fade go on.
  EXPECT_EQ(MapEnemies.StageFrame, stageFrame + 5);
  EXPECT_EQ(MapCells.HelpPanelAlpha, 50);
}

TEST_F(MapCellsTest, TheFastPhaseWrapsOnTheFortyFirstFrame) {
  // 40 adds of 0.1f pass 4 only at the 41st: single precision keeps the 40th just below it.
  int frames = 0;
  do {
    UpdateMapBackLayer();
    ++frames;
  } while (MapCells.TileAnimPhase != 0.0f && frames < 100);
  EXPECT_EQ(frames, 41);
  frames = 0;
  do {
    UpdateMapBackLayer();
    ++frames;
  } while (MapCells.SlowTileAnimPhase != 0.0f && frames < 200);
  EXPECT_EQ(frames, 81 - 41);
}

// ---------------------------------------------------------------------------------------------
// Items

TEST_F(MapCellsTest, ItemsGiveTheirGainToTheFirstPlayerWhoTouchesThem) {
  struct Case {
    int32_t code;
    int32_t score;
    float sp;
    float hp;
    int32_t bar;
  };
  const Case cases[] = {
      {CellSpOrb, 10, 5.0f, 0.0f, 0},
      {CellSmallHeal, 0, 0.0f, 3.0f, 100},
      {CellBigHeal, 10, 0.0f, 50.0f, 100},
  };
  // The probe points of an item are (sx + 10 or 22, sy + 10 or 22).
  for (const Case& c : cases) {
    for (bool bothTouch : {false, true}) {
      SCOPED_TRACE("code " + std::to_string(c.code) + (bothTouch ? " both" : " one"));
      ClearMap();
      Menu.PlayerCount = 2;
      Progression.RunScore = 100;
      Player& p1 = Players.PlayerSlots[0];
      Player& p2 = Players.PlayerSlots[1];
      p1.sp = p2.sp = 10.0f;
      p1.hp = p2.hp = 60.0f;
      p1.overheadBarTimer = p2.overheadBarTimer = 0;
      p1.bodyBox = bothTouch ? Around(kSx + 22, kSy + 10) : Box{};
      p2.bodyBox = Around(kSx + 10, kSy + 22);
      SetCamera(kCamera);
      Put(kRow, kColumn, c.code);
      LayersFrame();
      Player& taker = bothTouch ? p1 : p2;
      Player& other = bothTouch ? p2 : p1;
      EXPECT_EQ(taker.sp, 10.0f + c.sp);
      EXPECT_EQ(taker.hp, 60.0f + c.hp);
      EXPECT_EQ(taker.overheadBarTimer, c.bar);
      EXPECT_EQ(other.sp, 10.0f);
      EXPECT_EQ(other.hp, 60.0f);
      EXPECT_EQ(Progression.RunScore, 100 + c.score);
      EXPECT_EQ(TimesPlayed("Item1.wav"), 1);
      EXPECT_EQ(Cell(kRow, kColumn), CellEmpty);
      // Drawn once more on the frame it is taken.
      EXPECT_EQ(Rects().size(), 1u);
      LayersFrame();
      EXPECT_EQ(Rects().size(), 0u);
      EXPECT_EQ(TimesPlayed("Item1.wav"), 0);
    }
  }
}

TEST_F(MapCellsTest, AnItemIsTouchedOnlyStrictlyInsideABodyAndInsideTheWindow) {
  Player& p1 = Players.PlayerSlots[0];
  struct Case {
    const char* name;
    Box body;
    float camera;
    bool taken;
  };
  const Case cases[] = {
      {"edges on the probe points", Box{kSx + 10, kSx + 22, kSy + 10, kSy + 22}, kCamera, false},
      {"just over the probe point", Box{kSx + 9.5f, kSx + 40, kSy + 9.5f, kSy + 40}, kCamera, true},
      {"between the probe points", Box{kSx + 11, kSx + 21, kSy + 11, kSy + 21}, kCamera, false},
      {"far right of the screen", Box{-1e6f, 1e6f, -1e6f, 1e6f}, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMap();
    p1.sp = 0.0f;
    p1.bodyBox = c.body;
    SetCamera(c.camera);
    Put(kRow, kColumn, CellSpOrb);
    LayersFrame();
    EXPECT_EQ(Cell(kRow, kColumn), c.taken ? CellEmpty : CellSpOrb);
    EXPECT_EQ(p1.sp, c.taken ? 5.0f : 0.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// Blocks

enum class Breaker { None, Attack1, Attack2, Breakable, StraightShot, SpreadShot, DeadBreakable, SpentShot };

// The top-left corner of a shot's 40 x 40 square, relative to the cell's corner.
struct ShotSquare {
  float dx = -20.0f;
  float dy = -20.0f;
};

struct BlockCase {
  const char* name;
  int32_t code;
  Breaker breaker;
  float stun1;
  float stun2;
  int players;
  int32_t score;  // points paid
  int hits;       // Hit1.wav plays
  Breaker also = Breaker::None;  // a second breaker in place at once
  ShotSquare square = {};
  int shotActiveAfter = -1;  // the shot's active flag after the frame; -1: not checked here
};

const BlockCase kBlockCases[] = {
    {"soft block under P1's attack", CellSoftBlock, Breaker::Attack1, 0.0f, 0.0f, 1, 20, 1},
    {"soft block, two unstunned players and a lasting attack", CellSoftBlock, Breaker::Attack1, 0.0f, 0.0f, 2, 40, 2},
    {"soft block, P2 stunned, P2 attacks: the stun is cleared in the first test", CellSoftBlock, Breaker::Attack2,
     0.0f, 5.0f, 2, 40, 2},
    {"soft block, P1 stunned, P2 attacks", CellSoftBlock, Breaker::Attack2, 5.0f, 0.0f, 2, 20, 1},
    {"soft block, every player stunned", CellSoftBlock, Breaker::Attack1, 5.0f, 5.0f, 2, 0, 0},
    {"soft block under a breakable", CellSoftBlock, Breaker::Breakable, 0.0f, 0.0f, 1, 20, 1},
    {"soft block under a breakable, two players", CellSoftBlock, Breaker::Breakable, 0.0f, 0.0f, 2, 40, 2},
    {"soft block under a breakable, every player stunned", CellSoftBlock, Breaker::Breakable, 5.0f, 0.0f, 1, 0, 0},
    {"soft block under a straight shot, two players", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 2, 20, 1},
    {"soft block under a spread shot, two players", CellSoftBlock, Breaker::SpreadShot, 0.0f, 0.0f, 2, 40, 2},
    {"soft block under a dead breakable", CellSoftBlock, Breaker::DeadBreakable, 0.0f, 0.0f, 1, 0, 0},
    {"soft block under a spent shot", CellSoftBlock, Breaker::SpentShot, 0.0f, 0.0f, 1, 0, 0},
    {"soft block alone", CellSoftBlock, Breaker::None, 0.0f, 0.0f, 2, 0, 0},
    // Attacks are examined before breakables, breakables before shots, and the first that
    // touches decides: only the attack clears the stun that lets P2's own test run, and only the
    // shot is used up.
    {"soft block, P2 stunned, P2 attacks over a breakable", CellSoftBlock, Breaker::Attack2, 0.0f, 5.0f, 2, 40, 2,
     Breaker::Breakable},
    {"soft block under an attack and a straight shot", CellSoftBlock, Breaker::Attack1, 0.0f, 0.0f, 1, 20, 1,
     Breaker::StraightShot, {}, 1},
    {"soft block under a breakable and a straight shot", CellSoftBlock, Breaker::Breakable, 0.0f, 0.0f, 1, 20, 1,
     Breaker::StraightShot, {}, 1},
    // The cell's corner must lie strictly inside the shot's square on both axes.
    {"shot square's left edge on the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 0, 0,
     Breaker::None, {0.0f, -20.0f}, 1},
    {"shot square's left edge just left of the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 20, 1,
     Breaker::None, {-0.5f, -20.0f}, 0},
    {"shot square's right edge on the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 0, 0,
     Breaker::None, {-40.0f, -20.0f}, 1},
    {"shot square's right edge just right of the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 20,
     1, Breaker::None, {-39.5f, -20.0f}, 0},
    {"shot square's top edge on the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 0, 0,
     Breaker::None, {-20.0f, 0.0f}, 1},
    {"shot square's top edge just above the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 20, 1,
     Breaker::None, {-20.0f, -0.5f}, 0},
    {"shot square's bottom edge on the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 0, 0,
     Breaker::None, {-20.0f, -40.0f}, 1},
    {"shot square's bottom edge just below the corner", CellSoftBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 20, 1,
     Breaker::None, {-20.0f, -39.5f}, 0},
    {"hard block under a breakable", CellHardBlock, Breaker::Breakable, 0.0f, 0.0f, 2, 10, 1},
    {"hard block under a breakable, every player stunned", CellHardBlock, Breaker::Breakable, 5.0f, 5.0f, 2, 10, 1},
    {"hard block under an attack", CellHardBlock, Breaker::Attack1, 0.0f, 0.0f, 1, 0, 0},
    {"hard block under a straight shot", CellHardBlock, Breaker::StraightShot, 0.0f, 0.0f, 1, 0, 0},
    {"hard block under a spread shot", CellHardBlock, Breaker::SpreadShot, 0.0f, 0.0f, 1, 0, 0},
};

TEST_F(MapCellsTest, BlocksBreakUnderWhatMayBreakThemAndNothingElse) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.name);
    ClearMap();
    ResetEffectState();
    ResetShotState();
    ResetBreakableState();
    headless::SeedRand(7);
    Menu.PlayerCount = c.players;
    Progression.RunScore = 0;
    Player& p1 = Players.PlayerSlots[0];
    Player& p2 = Players.PlayerSlots[1];
    p1.attackBox = p2.attackBox = NoAttackBox;
    p1.hitStun = c.stun1;
    p2.hitStun = c.stun2;
    SetCamera(kCamera);
    // Probe points: attacks (sx + 10 or 22, sy + 10 or 22), breakables (sx + 12 or 20, ...); a
    // shot's 40 x 40 square must hold the cell's corner.
    for (const Breaker breaker : {c.breaker, c.also}) {
      switch (breaker) {
        case Breaker::None: break;
        case Breaker::Attack1: p1.attackBox = Around(kSx + 22, kSy + 22); break;
        case Breaker::Attack2: p2.attackBox = Around(kSx + 10, kSy + 10); break;
        case Breaker::Breakable: Breakables.BreakableSlots[399].hitbox = Around(kSx + 12, kSy + 20); break;
        case Breaker::DeadBreakable: Breakables.BreakableSlots[5].hitbox = Box{-100, -100, -100, -100}; break;
        case Breaker::StraightShot:
        case Breaker::SpreadShot:
        case Breaker::SpentShot: {
          YomeShot& shot = Shots.YomeShots[59];
          shot.active = breaker == Breaker::SpentShot ? 0 : 1;
          // Fired when the camera stood 100.5 px further left: the square is now 100 px further left.
          shot.spawnCameraX = kCamera - 100.5f;
          shot.x = kSx + c.square.dx + 100;
          shot.y = kSy + c.square.dy;
          shot.vy = breaker == Breaker::SpreadShot ? -1.5f : 0.0f;
          break;
        }
      }
    }
    Put(kRow, kColumn, c.code);
    headless::ClearCallLog();
    UpdateMapBackLayer();
    const bool broken = c.hits > 0;
    EXPECT_EQ(Cell(kRow, kColumn), broken ? CellEmpty : c.code);
    EXPECT_EQ(Progression.RunScore, c.score);
    EXPECT_EQ(TimesPlayed("Hit1.wav"), c.hits);
    EXPECT_EQ(LiveParticles(), 4 * c.hits);
    if (c.breaker == Breaker::Attack2 && broken) {
      EXPECT_EQ(p2.hitStun, 0.0f);
    }
    if (c.shotActiveAfter >= 0) {
      EXPECT_EQ(Shots.YomeShots[59].active, c.shotActiveAfter);
    } else if (c.breaker == Breaker::StraightShot) {
      // Spent on a soft block only.
      EXPECT_EQ(Shots.YomeShots[59].active, c.code == CellSoftBlock ? 0 : 1);
    }
    if (c.breaker == Breaker::SpreadShot) {
      EXPECT_EQ(Shots.YomeShots[59].active, 1);
    }
    // The block is drawn on its frame either way.
    EXPECT_EQ(Rects().size(), 1u);
  }
}

TEST_F(MapCellsTest, ABlockOutsideTheWindowIsNeitherDrawnNorBroken) {
  Player& p1 = Players.PlayerSlots[0];
  p1.attackBox = Box{-1e6f, 1e6f, -1e6f, 1e6f};
  Breakables.BreakableSlots[1].hitbox = Box{-1e6f, 1e6f, -1e6f, 1e6f};
  SetCamera(kCamera);
  const int left = 0;    // 0 < 350.75 - 320
  const int right = 31;  // 992 >= 350.75 + 640
  for (int column : {left, right}) {
    Put(kRow, column, CellSoftBlock);
    Put(kRow + 1, column, CellHardBlock);
  }
  LayersFrame();
  EXPECT_TRUE(Rects().empty());
  for (int column : {left, right}) {
    EXPECT_EQ(Cell(kRow, column), CellSoftBlock);
    EXPECT_EQ(Cell(kRow + 1, column), CellHardBlock);
  }
  EXPECT_EQ(Progression.RunScore, 0);
}

TEST_F(MapCellsTest, DebrisFliesFromTheBrokenBlocksCorner) {
  Breakables.BreakableSlots[3].hitbox = Around(kSx + 20, kSy + 12);
  SetCamera(kCamera);
  Put(kRow, kColumn, CellHardBlock);
  // Only records 1 and 3 are free: two particles are made, and the block breaks all the same.
  for (Particle& p : Effects.Particles) p.active = 1;
  Effects.Particles[1] = Particle{0, 1, 2, 3, 4, 5, 6, 7, 8, 9.0f};
  Effects.Particles[3].active = 0;
  headless::ScriptRand({{600, 0}, {300, 300}, {10, 10}, {600, 600}, {300, 0}, {10, 0}});
  UpdateMapBackLayer();
  EXPECT_TRUE(headless::RandMismatches().empty());
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  EXPECT_EQ(Cell(kRow, kColumn), CellEmpty);
  EXPECT_EQ(Progression.RunScore, 10);
  const Particle& a = Effects.Particles[1];
  const Particle& b = Effects.Particles[3];
  EXPECT_EQ(a.active, 1);
  EXPECT_EQ(a.x, kSx * 100);
  EXPECT_EQ(a.y, kSy * 100);
  EXPECT_EQ(a.vx, -300);
  EXPECT_EQ(a.vy, -400);
  EXPECT_EQ(a.gravity, 20);
  EXPECT_EQ(a.alpha, 250);
  EXPECT_EQ(a.cellX, 130);
  EXPECT_EQ(a.cellY, 650);
  EXPECT_EQ(a.spawnCameraX, kCamera);
  EXPECT_EQ(b.vx, 300);
  EXPECT_EQ(b.vy, -100);
  EXPECT_EQ(b.gravity, 10);

  // A soft block's debris comes from the cell (0, 650).
  ResetEffectState();
  ClearMap();
  Put(kRow, kColumn, CellSoftBlock);
  Players.PlayerSlots[0].attackBox = Around(kSx + 10, kSy + 22);
  headless::SeedRand(3);
  UpdateMapBackLayer();
  EXPECT_EQ(LiveParticles(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Effects.Particles[i].cellX, 0);
    EXPECT_EQ(Effects.Particles[i].cellY, 650);
  }
}

// ---------------------------------------------------------------------------------------------
// Help signs

TEST_F(MapCellsTest, HelpPanelsShowAFrameAfterATouchAndFadeOut) {
  Menu.PlayerCount = 1;
  Player& p1 = Players.PlayerSlots[0];
  SetCamera(kCamera);
  Put(kRow, kColumn, 503);
  Put(kRow - 3, kColumn + 12, 506);  // x 1024: outside the drawing window (990.75), inside the wide one
  // The probe points of a sign are (sx + 20 or 47, sy + 10 or 54).
  p1.bodyBox = Around(kSx + 47, kSy + 54);
  auto panels = [] {
    std::vector<std::pair<std::string, long long>> out;  // file, alpha
    for (const PlayCall& c : LoggedCalls({"DrawGraph"})) out.push_back({c.what, c.blendParam});
    return out;
  };
  LayersFrame();  // touched: 0 - 10 hides the panels this frame
  EXPECT_TRUE(panels().empty());
  EXPECT_EQ(MapCells.HelpPanelAlpha, 255);
  LayersFrame();  // still standing on it: drawn at 245, both panels
  // Row after row: the sign of row 7 comes first.
  EXPECT_EQ(panels(), (std::vector<std::pair<std::string, long long>>{{"Help6.png", 245}, {"Help3.png", 245}}));
  const auto graphs = LoggedCalls({"DrawGraph"});
  ASSERT_EQ(graphs.size(), 2u);
  EXPECT_EQ(graphs[1].args, (std::vector<long long>{kSx - 128, kSy - 200, Assets.PictureHandles[PicHelp3], 1}));
  EXPECT_EQ(graphs[0].args,
            (std::vector<long long>{kSx + 12 * 32 - 128, kSy - 96 - 200, Assets.PictureHandles[PicHelp6], 1}));
  // The blend mode goes back to none after each panel.
  const auto blends = LoggedCalls({"SetDrawBlendMode"});
  ASSERT_EQ(blends.size(), 4u);
  EXPECT_EQ(blends[0].args, (std::vector<long long>{BLENDMODE_ALPHA, 245}));
  EXPECT_EQ(blends[1].args, (std::vector<long long>{BLENDMODE_NOBLEND, 0}));

  p1.bodyBox = Box{};
  std::vector<long long> alphas;
  for (int frame = 0; frame < 30; ++frame) {
    LayersFrame();
    const auto shown = panels();
    if (shown.empty()) break;
    EXPECT_EQ(shown.size(), 2u);
    alphas.push_back(shown[0].second);
  }
  ASSERT_EQ(alphas.size(), 25u);  // 245 ... 5, gone on the 26th frame
  for (size_t i = 0; i < alphas.size(); ++i) EXPECT_EQ(alphas[i], 245 - 10 * static_cast<long long>(i));
}

TEST_F(MapCellsTest, HelpPanelAlphaStopsFallingFarBelowZero) {
  MapCells.HelpPanelAlpha = -kCounterLimit + 15;
  for (int i = 0; i < 5; ++i) UpdateMapBackLayer();
  EXPECT_EQ(MapCells.HelpPanelAlpha, -kCounterLimit);
  // Still hidden, never wrapped round into sight.
  Put(kRow, kColumn, 501);
  SetCamera(kCamera);
  LayersFrame();
  EXPECT_TRUE(LoggedCalls({"DrawGraph"}).empty());
  EXPECT_EQ(MapCells.HelpPanelAlpha, -kCounterLimit);
}

// ---------------------------------------------------------------------------------------------
// Boss gate, checkpoint, boss walls

TEST_F(MapCellsTest, AGateFiresInTheWideWindowOnceTheCameraReachesItsRow) {
  struct Run {
    int row;
    int column;
    float camera;
    bool fires;
    bool drawn;
  };
  // The wide window of camera C reaches to C + 940.
  const Run runs[] = {
      {23, 40, 500.0f, false, true},   // inside (1280 < 1440) but the camera is short of 736: waits
      {23, 40, 736.0f, true, true},
      {23, 52, 736.0f, true, true},    // 1664 < 1676
      {23, 53, 736.0f, false, false},  // 1696 >= 1676: outside
      {0, 40, 340.0f, false, false},   // 1280 = 340 + 940: outside
      {0, 40, 340.5f, true, true},     // a gate in row 0 fires as soon as it is inside
  };
  for (const Run& r : runs) {
    SCOPED_TRACE("row " + std::to_string(r.row) + " column " + std::to_string(r.column) + " camera " +
                 std::to_string(r.camera));
    ClearMap();
    MapCells.BossBattle = 0;
    SetCamera(r.camera);
    Put(r.row, r.column, CellBossGate);
    LayersFrame();
    EXPECT_EQ(MapCells.BossBattle, r.fires ? 1 : 0);
    EXPECT_EQ(Cell(r.row, r.column), r.fires ? CellEmpty : CellBossGate);
    EXPECT_EQ(Rects().size(), r.drawn ? 1u : 0u);
    const auto sounds = LoggedCalls({"PlaySoundMem", "StopSoundMem"});
    if (r.fires) {
      // The music stops, then Battle1 starts over, looped.
      ASSERT_FALSE(sounds.empty());
      EXPECT_EQ(sounds.back().function, "PlaySoundMem");
      EXPECT_EQ(sounds.back().what, "Battle1.mp3");
      EXPECT_EQ(sounds.back().args[1], PLAYTYPE_LOOP);
      EXPECT_EQ(sounds.back().args[2], 1);
      bool stopped = false;
      for (const PlayCall& s : sounds) stopped = stopped || (s.function == "StopSoundMem" && s.what == "Battle1.mp3");
      EXPECT_TRUE(stopped);
    } else {
      EXPECT_TRUE(sounds.empty());
    }
  }
}

TEST_F(MapCellsTest, EveryGateFiresOnItsOwnAlsoInTheBattle) {
  SetCamera(736.0f);
  for (int row : {2, 3, 23}) Put(row, 40, CellBossGate);
  LayersFrame();
  EXPECT_EQ(MapCells.BossBattle, 1);
  EXPECT_EQ(TimesPlayed("Battle1.mp3"), 3);
  for (int row : {2, 3, 23}) EXPECT_EQ(Cell(row, 40), CellEmpty);
}

TEST_F(MapCellsTest, AGateOrCheckpointIsDrawnFromTheSourceChosenLast) {
  SetCamera(500.0f);
  Put(23, 40, CellCheckpoint);  // waits: 500 < 736
  LayersFrame();
  EXPECT_EQ(Rects(), (std::vector<Rect>{Rect{"map.png", 1280 - 500, 736, 0, 0, 64, 64}}));
  Put(22, 20, 412);
  Put(23, 10, CellGroundTile);
  LayersFrame();
  const std::vector<Rect> rects = Rects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[2], (Rect{"map.png", 1280 - 500, 736, 32, 0, 64, 64}));
}

TEST_F(MapCellsTest, ACheckpointRecordsItsColumnAndEmptiesItsCell) {
  MapCells.CheckpointX = 1234.0f;
  SetCamera(736.0f);
  Put(23, 52, CellCheckpoint);
  Put(23, 60, CellCheckpoint);  // 1920 >= 1676: not yet
  LayersFrame();
  EXPECT_EQ(MapCells.CheckpointX, 52.0f * 32.0f);
  EXPECT_EQ(Cell(23, 52), CellEmpty);
  EXPECT_EQ(Cell(23, 60), CellCheckpoint);
  SetCamera(1000.0f);
  LayersFrame();
  EXPECT_EQ(MapCells.CheckpointX, 60.0f * 32.0f);
  EXPECT_EQ(Cell(23, 60), CellEmpty);
  EXPECT_EQ(MapCells.BossBattle, 0);
}

// Stage 1 as its level file has it: the checkpoint at (23, 209) and the gate at (23, 310) fire
// when they enter the wide window, about 940 px right of the screen's left edge.
TEST_F(MapCellsTest, TheFirstStagesCheckpointAndGateFireWhenTheyComeInSight) {
  Stage.StageId = 1;
  SetupStage();
  MapCells.CheckpointX = 0.0f;
  ASSERT_EQ(Cell(23, 209), CellCheckpoint);
  ASSERT_EQ(Cell(23, 310), CellBossGate);
  struct Step {
    float camera;
    float checkpointX;
    uint8_t battle;
  };
  const Step steps[] = {
      {5748.0f, 0.0f, 0},     // 6688 = 5748 + 940: not yet inside
      {5748.25f, 6688.0f, 0},
      {8980.0f, 6688.0f, 0},  // 9920 = 8980 + 940
      {8980.25f, 6688.0f, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.camera);
    SetCamera(step.camera);
    LayersFrame();
    EXPECT_EQ(MapCells.CheckpointX, step.checkpointX);
    EXPECT_EQ(MapCells.BossBattle, step.battle);
  }
  EXPECT_EQ(Cell(23, 209), CellEmpty);
  EXPECT_EQ(Cell(23, 310), CellEmpty);
  // A restart of the stage brings the cells back and ends the battle; the checkpoint is kept.
  SetupStage();
  EXPECT_EQ(Cell(23, 209), CellCheckpoint);
  EXPECT_EQ(Cell(23, 310), CellBossGate);
  EXPECT_EQ(MapCells.BossBattle, 0);
  EXPECT_EQ(MapCells.CheckpointX, 6688.0f);
}

TEST_F(MapCellsTest, BossWallsAnywhereCloseOnTheFirstFrameOfTheBattle) {
  SetCamera(kCamera);
  const std::vector<std::pair<int, int>> walls = {{0, 0}, {5, 300}, {23, 319}, {12, 20}};
  for (auto [row, column] : walls) Put(row, column, CellBossWall);
  Put(23, 40, CellBossGate);
  SetCamera(500.0f);
  LayersFrame();
  for (auto [row, column] : walls) EXPECT_EQ(Cell(row, column), CellBossWall);
  SetCamera(736.0f);
  LayersFrame();  // the gate fires in the back layer, the walls close in the front layer
  for (auto [row, column] : walls) EXPECT_EQ(Cell(row, column), CellSolid);
  EXPECT_EQ(Rects().size(), 1u);  // only the gate, on the frame it fires
  MapCells.BossBattle = 0;
  LayersFrame();
  for (auto [row, column] : walls) EXPECT_EQ(Cell(row, column), CellSolid);
}

// ---------------------------------------------------------------------------------------------
// The goal's touch test, and codes that touch nothing

TEST_F(MapCellsTest, TheGoalIsTouchedByABodyOverOneOfItsFourProbePoints) {
  Menu.PlayerCount = 2;
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  SetCamera(kCamera);
  MapCells.CellCode = CellGoal;
  struct Case {
    const char* name;
    Box body1;
    Box body2;
    bool touched;
  };
  const Case cases[] = {
      {"P1 over (sx + 10, sy + 10)", Around(kSx + 10, kSy + 10), Box{}, true},
      {"P1 over (sx + 54, sy + 54)", Around(kSx + 54, kSy + 54), Box{}, true},
      {"P2 over (sx + 54, sy + 10)", Box{}, Around(kSx + 54, kSy + 10), true},
      {"inside, between the probes", Box{}, Around(kSx + 32, kSy + 32), false},
      {"edges on the probes", Box{kSx + 10, kSx + 54, kSy + 10, kSy + 54}, Box{}, false},
      {"a 22-probe item box", Around(kSx + 22, kSy + 22), Box{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p1.bodyBox = c.body1;
    p2.bodyBox = c.body2;
    EXPECT_EQ(TouchMapCell(kRow, kColumn), c.touched);
  }
  // No window: far off screen, the test is made all the same.
  p1.bodyBox = Around(300 * 32 - 350 + 10, 5 * 32 + 54);
  EXPECT_TRUE(TouchMapCell(5, 300));
  // A one-player game looks only at P1.
  Menu.PlayerCount = 1;
  p1.bodyBox = Box{};
  p2.bodyBox = Around(kSx + 10, kSy + 10);
  EXPECT_FALSE(TouchMapCell(kRow, kColumn));
  // It never changes the map.
  EXPECT_EQ(Cell(kRow, kColumn), CellEmpty);
}

TEST_F(MapCellsTest, CodesWithoutATouchRuleAreNeverTouched) {
  Menu.PlayerCount = 2;
  for (Player& p : Players.PlayerSlots) {
    p.bodyBox = p.attackBox = Box{-1e6f, 1e6f, -1e6f, 1e6f};
    p.sp = 0.0f;
  }
  for (Breakable& b : Breakables.BreakableSlots) b.hitbox = Box{-1e6f, 1e6f, -1e6f, 1e6f};
  SetCamera(kCamera);
  for (int32_t code : {0, 1, 2, 3, 4, 11, 12, 22, 30, 90, 400, 430, 511, 550, 900, 1111, 6, 70, -6, 500}) {
    MapCells.CellCode = code;
    EXPECT_FALSE(TouchMapCell(kRow, kColumn)) << code;
  }
  // Codes just after the help signs are read like them.
  MapCells.CellCode = 510;
  EXPECT_TRUE(TouchMapCell(kRow, kColumn));
  EXPECT_EQ(LiveParticles(), 0);
  EXPECT_EQ(Players.PlayerSlots[0].sp, 0.0f);
}

TEST_F(MapCellsTest, TouchesFarOutsideTheMapStayInRange) {
  Menu.PlayerCount = 1;
  Players.PlayerSlots[0].bodyBox = Box{-1e6f, 1e6f, -1e6f, 1e6f};
  MapCells.CellCode = CellGoal;
  SetCamera(-3.0e9f);
  EXPECT_FALSE(TouchMapCell(INT32_MAX, INT32_MAX));
  SetCamera(3.0e9f);
  EXPECT_FALSE(TouchMapCell(INT32_MIN, INT32_MIN));
  // The cell's screen position is worked out without wrapping round: with the camera cut to the
  // int range, the cell (0, 0) lies about 2^31 pixels left of the screen, and a body out there
  // touches it while one on the screen does not.
  Players.PlayerSlots[0].bodyBox = Box{-3.0e9f, -1.0e9f, 0.0f, 100.0f};
  EXPECT_TRUE(TouchMapCell(0, 0));
  Players.PlayerSlots[0].bodyBox = Box{0.0f, 100.0f, 0.0f, 100.0f};
  EXPECT_FALSE(TouchMapCell(0, 0));
  // Far right: the largest row and column with the camera far left lie beyond 2^35 pixels.
  SetCamera(-3.0e9f);
  Players.PlayerSlots[0].bodyBox = Box{6.0e10f, 8.0e10f, 6.0e10f, 8.0e10f};
  EXPECT_TRUE(TouchMapCell(INT32_MAX, INT32_MAX));
}

// Every read outside the 24 x 320 cells finds nothing, also where a flat index would run into
// the row before or after; every write there is dropped.
TEST_F(MapCellsTest, LookupsAndWritesStayInsideTheMap) {
  for (auto& row : Stage.StageMap) {
    for (int32_t& cell : row) cell = CellGroundTile;
  }
  const std::pair<int, int> outside[] = {{0, -1},       {1, -1},        {0, kMapColumns}, {1, kMapColumns},
                                         {-1, 0},       {kMapRows, 0},  {-1, -1},         {kMapRows, kMapColumns},
                                         {INT32_MIN, 5}, {5, INT32_MAX}, {INT32_MAX, INT32_MIN}};
  for (const auto& [row, column] : outside) {
    EXPECT_EQ(CellAt(row, column), CellEmpty) << row << ", " << column;
    SetCellAt(row, column, CellSoftBlock);
  }
  for (int row = 0; row < kMapRows; ++row) {
    for (int column = 0; column < kMapColumns; ++column) ASSERT_EQ(Cell(row, column), CellGroundTile);
  }
  // The corners themselves are inside.
  SetCellAt(0, 0, CellSolid);
  SetCellAt(kMapRows - 1, kMapColumns - 1, CellPlatform);
  EXPECT_EQ(CellAt(0, 0), CellSolid);
  EXPECT_EQ(CellAt(kMapRows - 1, kMapColumns - 1), CellPlatform);
}

// ---------------------------------------------------------------------------------------------
// Frame count and the order of the cells

TEST_F(MapCellsTest, TheBackLayerCountsTheStagesFramesFirst) {
  MapEnemies.StageFrame = 41;
  UpdateMapBackLayer();
  EXPECT_EQ(MapEnemies.StageFrame, 42);
  MapEnemies.StageFrame = kCounterLimit;
  UpdateMapBackLayer();
  EXPECT_EQ(MapEnemies.StageFrame, kCounterLimit);
}

TEST_F(MapCellsTest, CellsAreVisitedRowAfterRowAndTheLastCodeStaysInCellCode) {
  SetCamera(kCamera);
  Put(11, 15, CellGroundTile);
  Put(10, 25, CellPlatform);
  Put(10, 15, CellSoftBlock);
  Put(23, 319, 77);
  LayersFrame();
  const std::vector<Rect> rects = Rects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].srcX, 64);   // (10, 15)
  EXPECT_EQ(rects[1].srcY, 224);  // (10, 25)
  EXPECT_EQ(rects[2].srcX, 32);   // (11, 15)
  EXPECT_EQ(MapCells.CellCode, 77);
}

// ---------------------------------------------------------------------------------------------
// The cell codes and the level files' legend

std::filesystem::path LegendPath() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "stages" / "legend.txt";
}

TEST(MapCellNamesTest, TheLegendHoldsEveryNamedCodeAndNoOtherButTheInertCell) {
  std::ifstream in(LegendPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  stagefmt::Legend legend;
  std::vector<stagefmt::Diagnostic> errors;
  ASSERT_TRUE(stagefmt::ParseLegend(text.str(), "legend.txt", &legend, &errors));

  std::set<int32_t> named;
  for (int i = 0; i < kMapCellNameCount; ++i) {
    const MapCellName& row = kMapCellNames[i];
    ASSERT_LE(row.first, row.last) << row.name;
    for (int32_t code = row.first; code <= row.last; ++code) {
      EXPECT_TRUE(named.insert(code).second) << code << " named twice";
    }
  }
  std::map<int32_t, int> inLegend;
  for (const auto& [character, entry] : legend.entries) ++inLegend[entry.code];

  for (int32_t code : named) EXPECT_EQ(inLegend.count(code), 1u) << "code " << code << " has no character";
  // 50 is the one code of the level files that no rule names: it does nothing at all.
  for (const auto& [code, count] : inLegend) {
    if (code == 50) continue;
    EXPECT_EQ(named.count(code), 1u) << "legend code " << code << " is not a name of the game";
    EXPECT_EQ(count, 1) << "code " << code << " has several characters";
  }
  EXPECT_EQ(named.count(50), 0u);
}

TEST(MapCellNamesTest, TheEnumerationTakesItsValuesFromTheNames) {
  // A sample of enumerators against the rows they came from.
  std::map<std::string, std::pair<int32_t, int32_t>> rows;
  for (int i = 0; i < kMapCellNameCount; ++i) {
    if (rows.count(kMapCellNames[i].name) == 0) rows[kMapCellNames[i].name] = {kMapCellNames[i].first, kMapCellNames[i].last};
  }
  EXPECT_EQ(rows["CellSoftBlock"], std::make_pair(int32_t{CellSoftBlock}, int32_t{-1}));
  EXPECT_EQ(rows["CellHelpSign"], std::make_pair(int32_t{CellHelpSign}, int32_t{CellHelpSignLast}));
  EXPECT_EQ(CellHelpSign, 501);
  EXPECT_EQ(CellHelpSignLast, 506);
  EXPECT_EQ(rows["CellCheckpoint"].first, 1111);
  EXPECT_EQ(rows["CellFinalBoss"].first, -10);
  EXPECT_EQ(rows["CellEnemy"], std::make_pair(6, 10));
  EXPECT_EQ(rows.size(), 39u);  // distinct names of the code table
}

}  // namespace
