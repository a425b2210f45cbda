// The cost of drawing the heaviest frame of play, headless: a full-screen background, a screen
// of 32 x 32 tiles, 300 alpha-blended 130 x 130 particles, 500 damage numbers and the HUD; the
// map's two layers of a frame with two players on a map whose every visible cell is drawn; and
// the busiest frame of enemies: 399 enemies bound and inside their run window, crowded so that
// every one meets others, with both players attacking, through a whole pass of the frame loop.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/assets.h"
#include "actors/breakable.h"
#include "actors/enemy.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/map.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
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
    headless::SetCallsLogged(false);  // as in the game: nobody reads a log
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
    headless::SetCallsLogged(false);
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

// 399 enemies of kind 1, the most one frame can bind, in 31 columns around the camera and the 13
// rows above the floor of a stage-1 table, with two players among them. The program is started
// for real on the stand-in data tree, whose sheets are replaced by ones of their full size, and
// played from the stage's start until every enemy has landed and walks, crowded against the
// others: the snapshot of that frame is what each measured pass starts from. Both players' attacks
// are live in it (P2's attack box is set over the crowd, as its move set may not be there yet).
struct BusiestEnemies {
  static constexpr int kFirstColumn = 27;
  static constexpr int kLastColumn = 57;
  static constexpr int kTopRow = 0;
  static constexpr int kFloorRow = 13;
  static constexpr int kEnemies = kEnemySlotCount - 1;

  BusiestEnemies() : cells(kMapRows * kMapColumns, CellEmpty) {
    char cwd[4096];
    std::string home = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    headless::ResetPlatform();
    ResetGameState();
    if (chdir(dir.path().c_str()) != 0) return;
    testdata::WriteGameDataTree(".");
    auto sheet = [](const char* file, int width, int height, bool alpha) {
      testdata::Image image = testdata::Image::Filled(width, height, 0);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          bool keyed = (x % 64) < 12 || (y % 64) < 10;
          image.pixels[y * width + x] = keyed ? (alpha ? 0u : Argb(255, 0, 0, 0))
                                              : Argb(alpha ? 230 : 255, x % 200, 80, y % 256);
        }
      }
      testdata::WriteFile(std::string("data/image/") + file, testdata::EncodePng(image, alpha));
    };
    sheet("enemy.png", 1024, 1920, false);
    sheet("map.png", 1024, 768, false);
    sheet("effect.png", 1040, 1040, true);
    sheet("apil.png", 1000, 1100, true);
    sheet("yome.png", 2000, 2400, true);
    testdata::Image back = testdata::Image::Filled(640, 480, 0);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) back.pixels[y * 640 + x] = Argb(255, x % 256, y % 256, (x + y) % 256);
    }
    testdata::WriteFile("data/image/blue_back.jpg", testdata::EncodeJpeg(back));
    headless::SetModulePath(dir / "Zandrel");
    if (StartProgram(nullptr) != 0) return;
    headless::SetCallsLogged(false);
    started = true;

    for (int column = 0; column < kMapColumns; ++column) cells[kFloorRow * kMapColumns + column] = CellStageBlock;
    for (int row = 0; row < kFloorRow; ++row) {
      cells[row * kMapColumns] = CellSolid;
      cells[row * kMapColumns + kMapColumns - 1] = CellSolid;
    }
    int placed = 0;
    for (int row = kTopRow; row < kFloorRow && placed < kEnemies; ++row) {
      for (int column = kFirstColumn; column <= kLastColumn && placed < kEnemies; ++column) {
        cells[row * kMapColumns + column] = 6;
        ++placed;
      }
    }
    table = StageTable{1, kMapColumns, cells.data()};
    SetStageTableOverride(&table);

    // ARCADE stage 1 with Apil and Yome, the players restarting 700 pixels in (camera near 1025),
    // the opening wipe already done.
    Scenes.CurrentScene = SceneArcade;
    Assets.MapSheet = Assets.PictureHandles[PicMap];
    Assets.EnemySheet = Assets.PictureHandles[PicEnemy];
    Menu.PlayerCount = 2;
    Menu.P1Character = CharacterApil;
    Stage.StageId = 1;
    MapCells.CheckpointX = 700.0f;
    SetupStage();
    Scenes.ScreenWipe = ScreenWipeState{};
    if (chdir(home.c_str()) != 0) return;
  }
  ~BusiestEnemies() {
    SetStageTableOverride(nullptr);
    if (started) PlatformEnd();
  }

  // Enemies alive and inside their run window now.
  static int Running() {
    int count = 0;
    for (int i = 1; i < kEnemySlotCount; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      const float x = e.cellX + e.offsetX;
      if (e.kind != 0 && e.dead == 0 && x > CameraX - 300.0f && x < CameraX + 940.0f) ++count;
    }
    return count;
  }

  // Enemies whose hitbox meets another's, as the enemy-against-enemy step tests them.
  static int Crowded() {
    int count = 0;
    for (int i = 1; i < kEnemySlotCount; ++i) {
      const Box& a = Enemies.EnemySlots[i].hitbox;
      for (int j = 1; j < kEnemySlotCount; ++j) {
        const Box& b = Enemies.EnemySlots[j].hitbox;
        if (j != i && a.left < b.right && b.left < a.right && a.top < b.bottom + 5.0f && b.top - 5.0f < a.bottom) {
          ++count;
          break;
        }
      }
    }
    return count;
  }

  // Plays from the stage's start until its first frame in which only the run window lets
  // enemies run; by then every one has landed and the first walk.
  static void WarmUp() {
    while (MapEnemies.StageFrame <= 100) RunFrame();
  }

  // Both players mid-attack, their boxes (screen coordinates) over the crowd on the floor: Apil
  // in the live frames of a first swing, Yome with a box of her own, as her move set may not be
  // there to make one.
  static void ArmAttacks() {
    Player& apil = Players.PlayerSlots[0];
    apil.attack1 = 1;
    apil.comboStep = 0;
    apil.attackLatch = 1;
    apil.animTime = 2.0f;
    apil.liveHit1 = 1;
    apil.hitStun = 0.0f;
    apil.knockDownTimer = 0.0f;
    apil.attackBox = Box{300.0f, 334.0f, 355.0f, 420.0f};
    Player& yome = Players.PlayerSlots[1];
    yome.liveHit1 = 1;
    yome.hitStun = 0.0f;
    yome.attackBox = Box{250.0f, 300.0f, 355.0f, 420.0f};
  }

  struct Snapshot {
    EnemyState enemies;
    BreakableState breakables;
    PlayerState players;
    StageState stage;
    MapEnemyState mapEnemies;
    MapCellState mapCells;
    ProgressionState progression;
    GameplayState gameplay;
    EffectState effects;
    ShotState shots;
    SceneState scenes;
  };
  static void Take(Snapshot& s) {
    s.enemies = Enemies;
    s.breakables = Breakables;
    s.players = Players;
    s.stage = Stage;
    s.mapEnemies = MapEnemies;
    s.mapCells = MapCells;
    s.progression = Progression;
    s.gameplay = Gameplay;
    s.effects = Effects;
    s.shots = Shots;
    s.scenes = Scenes;
  }
  static void Restore(const Snapshot& s) {
    Enemies = s.enemies;
    Breakables = s.breakables;
    Players = s.players;
    Stage = s.stage;
    MapEnemies = s.mapEnemies;
    MapCells = s.mapCells;
    Progression = s.progression;
    Gameplay = s.gameplay;
    Effects = s.effects;
    Shots = s.shots;
    Scenes = s.scenes;
  }

  TempDir dir;
  std::vector<int32_t> cells;
  StageTable table{};
  bool started = false;
};

// Plays up to the snapshot's frame and arms the attacks; false (the benchmark skipped) when the
// program did not start or not every enemy runs in it.
bool PrepareBusiestFrame(BusiestEnemies& busy, benchmark::State& state) {
  if (!busy.started || Assets.EnemySheet <= 0) {
    state.SkipWithError("the program did not start");
    return false;
  }
  BusiestEnemies::WarmUp();
  headless::SetKeyDown(platform::KEY_X, true);
  BusiestEnemies::ArmAttacks();
  const int running = BusiestEnemies::Running();
  if (running != BusiestEnemies::kEnemies || Scenes.CurrentScene != SceneArcade) {
    float left = 1e9f;
    float right = -1e9f;
    for (int i = 1; i < kEnemySlotCount; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      left = std::min(left, e.cellX + e.offsetX);
      right = std::max(right, e.cellX + e.offsetX);
    }
    const std::string why = "only " + std::to_string(running) + " enemies run; they stand from x " +
                            std::to_string(left) + " to " + std::to_string(right) + ", the camera at " +
                            std::to_string(CameraX);
    state.SkipWithError(why.c_str());
    return false;
  }
  state.counters["enemies_running"] = running;
  state.counters["crowded"] = BusiestEnemies::Crowded();
  return true;
}

// One whole pass of the frame loop (input, clear, the frame of play, wipe, flip) from the snapshot.
void BusiestEnemyFrame(benchmark::State& state) {
  BusiestEnemies busy;
  if (!PrepareBusiestFrame(busy, state)) return;
  static BusiestEnemies::Snapshot snapshot;
  BusiestEnemies::Take(snapshot);
  int hits = 0;  // enemies that lost hit points, over all passes
  for (auto _ : state) {
    state.PauseTiming();
    BusiestEnemies::Restore(snapshot);
    state.ResumeTiming();
    RunFrame();
    state.PauseTiming();
    for (int i = 1; i < kEnemySlotCount; ++i) {
      if (Enemies.EnemySlots[i].hp < snapshot.enemies.EnemySlots[i].hp) ++hits;
    }
    state.ResumeTiming();
  }
  state.counters["hits_per_frame"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BusiestEnemyFrame)->Unit(benchmark::kMillisecond);

// The map walk of that frame alone: 399 enemies stepped and resolved against the players, the map
// and each other.
void BusiestEnemyWalk(benchmark::State& state) {
  BusiestEnemies busy;
  if (!PrepareBusiestFrame(busy, state)) return;
  static BusiestEnemies::Snapshot snapshot;
  BusiestEnemies::Take(snapshot);
  for (auto _ : state) {
    state.PauseTiming();
    BusiestEnemies::Restore(snapshot);
    state.ResumeTiming();
    UpdateMapEnemies();
  }
}
BENCHMARK(BusiestEnemyWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
