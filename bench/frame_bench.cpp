// The cost of drawing the heaviest frame of play, headless: a full-screen background, a screen
// of 32 x 32 tiles, 300 alpha-blended 130 x 130 particles, 500 damage numbers and the HUD; and
// the map's two layers of a frame with two players on a map whose every visible cell is drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "app/assets.h"
#include "app/game_state.h"
#include "front/title_menu.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/stage.h"
#include "players/player.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "testdata.h"

namespace {

constexpr int kTiles = 20 * 15;
constexpr int kParticles = 300;
constexpr int kDamageNumbers = 500;

uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
         (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// The pictures of a stage, written to a temporary folder and loaded.
struct Scene {
  int background = -1;
  int tiles = -1;
  int effect = -1;

  // softParticles: each particle cell a round glow that fades out to clear corners (as effect
  // sheets are drawn); otherwise every pixel of a cell is partly covered (the worst case).
  explicit Scene(bool softParticles) {
    char cwd[4096];
    std::string home = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    headless::ResetPlatform();
    PlatformInit();
    platform::Hooks().logCalls = false;  // as in the game: nobody reads a log
    if (chdir(dir.path().c_str()) != 0) return;

    testdata::Image bg = testdata::Image::Filled(640, 480, 0);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) bg.pixels[y * 640 + x] = Argb(255, x % 256, y % 256, (x + y) % 256);
    }
    testdata::WriteFile("back.jpg", testdata::EncodeJpeg(bg));
    // A map sheet of 8 x 8 cells of 32 x 32, a quarter of each cell black (keyed).
    testdata::Image sheet = testdata::Image::Filled(256, 256, 0);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        bool keyed = (x % 32) < 16 && (y % 32) < 16;
        sheet.pixels[y * 256 + x] = keyed ? Argb(255, 0, 0, 0) : Argb(255, 90 + x % 100, 60, y % 200);
      }
    }
    testdata::WriteFile("map.png", testdata::EncodePng(sheet, false));
    // An effect sheet of 4 x 4 cells of 130 x 130 with alpha.
    testdata::Image glow = testdata::Image::Filled(520, 520, 0);
    for (int y = 0; y < 520; ++y) {
      for (int x = 0; x < 520; ++x) {
        double dx = x % 130 - 64.5, dy = y % 130 - 64.5;
        double fall = 1.0 - std::sqrt(dx * dx + dy * dy) / 65.0;
        int alpha = softParticles ? (fall <= 0 ? 0 : static_cast<int>(255 * fall)) : 200;
        glow.pixels[y * 520 + x] = Argb(alpha, 255, 160 + x % 90, 40);
      }
    }
    testdata::WriteFile("effect.png", testdata::EncodePng(glow, true));

    background = LoadGraph("back.jpg");
    tiles = LoadGraph("map.png");
    effect = LoadGraph("effect.png");
    if (chdir(home.c_str()) != 0) return;
  }
  ~Scene() { PlatformEnd(); }

  void DrawFrame(int frame) const {
    ClearDrawScreen();
    SetDrawBlendMode(BLENDMODE_ALPHA, 200);  // a darkened background, the costlier way
    DrawGraph(0, 0, background, FALSE);
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
    for (int i = 0; i < kTiles; ++i) {
      int column = i % 20, row = i / 20;
      DrawRectGraph(column * 32 - frame % 32, row * 32, (i % 8) * 32, (i / 8 % 8) * 32, 32, 32, tiles,
                    TRUE, FALSE);
    }
    for (int i = 0; i < kParticles; ++i) {
      SetDrawBlendMode(BLENDMODE_ALPHA, 50 + (i * 37) % 200);
      DrawRectGraph((i * 97 + frame) % 700 - 60, (i * 53) % 540 - 60, (i % 4) * 130, (i / 4 % 4) * 130,
                    130, 130, effect, TRUE, i % 2);
      SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
    }
    SetFontSize(18);
    SetFontThickness(6);
    for (int i = 0; i < kDamageNumbers; ++i) {
      int alpha = 255 - i % 200;
      SetDrawBlendMode(BLENDMODE_ALPHA, alpha);
      int value = 100 + i * 1237 % 50000;
      if (value > 10000) {
        DrawFormatString((i * 41) % 620, (i * 29) % 460, GetColor(alpha, alpha, alpha), "%d \x96\x9C",
                         value / 10000);
      } else {
        DrawFormatString((i * 41) % 620, (i * 29) % 460, GetColor(alpha, alpha, alpha), "%d", value);
      }
      SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
    }
    DrawBox(8, 42, 153, 28, GetColor(255, 255, 255), FALSE);
    DrawBox(10, 40, 120, 30, GetColor(255, 0, 0), TRUE);
    DrawBox(8, 27, 153, 13, GetColor(255, 255, 255), FALSE);
    DrawBox(10, 25, 80, 15, GetColor(0, 0, 255), TRUE);
    DrawFormatString(400, 10, GetColor(255, 255, 255), "Score : %06d", 123456);
    DrawFormatString(400, 30, GetColor(255, 255, 255), "High Score : %06d", 654321);
    DrawFormatString(10, 460, GetColor(255, 255, 255), "Dark Power : %d \x89\xAD", 12);
  }

  TempDir dir;
};

void HeaviestFrame(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  if (scene.background <= 0 || scene.tiles <= 0 || scene.effect <= 0) {
    state.SkipWithError("the pictures did not load");
    return;
  }
  int frame = 0;
  scene.DrawFrame(frame);  // fills the glyph cache, as the first frames of a stage do
  for (auto _ : state) {
    scene.DrawFrame(++frame);
    benchmark::DoNotOptimize(platform::FrameBuffer()[frame % (SCREEN_WIDTH * SCREEN_HEIGHT)]);
  }
}
BENCHMARK(HeaviestFrame)->ArgName("soft_particles")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Two players on a map where every cell holds a drawn code, back-layer and front-layer codes in
// turn: every visible cell is drawn, every soft block is tested by both players and scans every
// breakable and shot (none touches, so each frame is the same), from sheets of their full size.
struct DenseMap {
  DenseMap() {
    char cwd[4096];
    std::string home = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    headless::ResetPlatform();
    ResetGameState();
    PlatformInit();
    platform::Hooks().logCalls = false;
    if (chdir(dir.path().c_str()) != 0) return;
    auto sheet = [](const char* file, int width, int height) {
      testdata::Image image = testdata::Image::Filled(width, height, 0);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          bool keyed = (x % 32) < 8 && (y % 32) < 8;
          image.pixels[y * width + x] = keyed ? Argb(255, 0, 0, 0) : Argb(255, x % 200, 80, y % 256);
        }
      }
      testdata::WriteFile(file, testdata::EncodePng(image, false));
      return LoadGraph(file);
    };
    Assets.MapSheet = sheet("map.png", 1024, 768);
    Assets.EnemySheet = sheet("enemy.png", 1024, 1920);
    Assets.PictureHandles[PicBigMap] = sheet("big_map.png", 2240, 352);
    Assets.PictureHandles[PicMarkSign] = sheet("mark_sign.png", 64, 257);
    if (chdir(home.c_str()) != 0) return;

    const int32_t back[] = {CellGroundTile, CellGroundStrip, CellSoftBlock, CellHardBlock, CellPlatform,
                            CellPlatformStrip, 454, 451, 410, 501};
    const int32_t front[] = {CellStageBlock, CellSpOrb, CellSmallHeal, CellBigHeal, 30, 34, 430, 450};
    for (int row = 0; row < kMapRows; ++row) {
      for (int column = 0; column < kMapColumns; ++column) {
        const int k = row * 7 + column;
        SetCellAt(row, column, (row + column) % 2 == 0 ? back[k % 10] : front[k % 8]);
      }
    }
    Stage.StageId = 3;
    Menu.PlayerCount = 2;
    for (Player& player : Players.PlayerSlots) {
      player.bodyBox = Box{-1000.0f, -990.0f, -1000.0f, -990.0f};
      player.attackBox = NoAttackBox;
    }
    CameraX = 4000.5f;
  }
  ~DenseMap() { PlatformEnd(); }
  TempDir dir;
};

void MapLayersDenseFrame(benchmark::State& state) {
  DenseMap map;
  if (Assets.MapSheet <= 0 || Assets.PictureHandles[PicBigMap] <= 0) {
    state.SkipWithError("the sheets did not load");
    return;
  }
  for (auto _ : state) {
    UpdateMapBackLayer();
    UpdateMapFrontLayer();
    benchmark::DoNotOptimize(platform::FrameBuffer()[1000]);
  }
}
BENCHMARK(MapLayersDenseFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
