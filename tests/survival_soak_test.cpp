// A long SURVIVAL session through the real program: Apil chosen by keys from the title, then tens
// of thousands of frames of seeded random input in the arena of stage 99, long enough for its wave
// cells to cycle through their codes. After every frame the state must stay sane: the records
// bound where the arena's seven wave cells bind them (indices 1 to 42, the rest untouched), hit
// points that never wrap and never exceed the kind's own, wave cells holding wave codes, counters
// within their ranges, RunScore never negative and never falling, every position finite.
//
// P1's hit points are topped up whenever they run low, as a heal would, so that one run lasts the
// whole session. The input goes to the device the game gives P1, and P1 must move and attack. ZANDREL_SURVIVAL_FRAMES sets the session's length (30000 frames otherwise) and
// ZANDREL_SURVIVAL_SEED the run; the play checks run this test under the sanitizers with them.
//
// A second soak plays a crowded map, with more enemy cells of every kind and boss than one frame
// has records for, for a twenty-fifth of that length.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "player_hands.h"
#include "program_harness.h"
#include "run_menu.h"
#include "world/save.h"

namespace {

int SessionFrames() {
  if (const char* text = std::getenv("ZANDREL_SURVIVAL_FRAMES")) {
    const int frames = std::atoi(text);
    if (frames > 0) return frames;
  }
  return 30000;
}

// ZANDREL_SURVIVAL_SEED picks another run (the game's random numbers and the keys); 99 otherwise.
uint32_t SessionSeed() {
  if (const char* text = std::getenv("ZANDREL_SURVIVAL_SEED")) {
    const long seed = std::atol(text);
    if (seed > 0) return static_cast<uint32_t>(seed);
  }
  return 99;
}

// The wave codes in their cycle, and the kind and full hit points of each code's records.
struct WaveCode {
  int32_t code;
  int32_t kind;
  int64_t hp;
};
constexpr WaveCode kWaveCodes[] = {
    {80, 1, 60},   {81, 2, 90},   {82, 3, 70},   {83, 56, 220}, {84, 55, 200}, {85, 57, 300},
    {86, 5, 70},   {87, 58, 100}, {88, 59, 300}, {89, 60, 300}, {91, 61, 300}, {92, 62, 60},
};

const WaveCode* FindWaveCode(int32_t code) {
  for (const WaveCode& w : kWaveCodes) {
    if (w.code == code) return &w;
  }
  return nullptr;
}

int64_t FullHpOfKind(int32_t kind) {
  for (const WaveCode& w : kWaveCodes) {
    if (w.kind == kind) return w.hp;
  }
  return -1;
}

// Play controls (bits of the pad state word, as the default bindings name them), each held for a
// while with its own share of the time: the four directions, Special, Attack, Jump and Evade.
// Start and select are left alone, so the session never pauses or quits.
struct Control {
  uint32_t bit;
  double heldShare;
};
constexpr Control kControls[] = {
    {PAD_INPUT_LEFT, 0.4}, {PAD_INPUT_RIGHT, 0.4}, {PAD_INPUT_UP, 0.1}, {PAD_INPUT_DOWN, 0.15},
    {PAD_INPUT_1, 0.25},   {PAD_INPUT_2, 0.5},     {PAD_INPUT_3, 0.2},  {PAD_INPUT_4, 0.1},
};

// P1's random input, put on the device the game gives P1 (the keyboard: no pad is connected).
class RandomKeys {
 public:
  RandomKeys(ProgramHarness& h, uint32_t seed) : hands_(h), rng_(seed) {}
  void Step() {
    if (--framesLeft_ <= 0) {
      framesLeft_ = std::uniform_int_distribution<int>(1, 12)(rng_);
      std::uniform_real_distribution<double> share(0.0, 1.0);
      held_ = 0;
      for (const Control& c : kControls) {
        if (share(rng_) < c.heldShare) held_ |= c.bit;
      }
    }
    hands_.Hold(0, held_);
  }

 private:
  PlayerHands hands_;
  std::mt19937 rng_;
  int framesLeft_ = 0;
  uint32_t held_ = 0;
};

bool Finite(float v) { return std::isfinite(v); }
bool FiniteBox(const Box& b) { return Finite(b.left) && Finite(b.right) && Finite(b.top) && Finite(b.bottom); }

struct WaveCell {
  int row;
  int column;
};

// The session's figures.
struct SessionFigures {
  std::set<int32_t> codesSeen;
  std::map<int32_t, int> kindsSeen;  // kind -> records that came alive with it
  int respawns = 0;
  int kills = 0;
  int topUps = 0;
  int32_t bestRunScore = 0;
};

class SurvivalSession {
 public:
  explicit SurvivalSession(const StageTable& arena) {
    for (int row = 0; row < kMapRows; ++row) {
      for (int column = 0; column < arena.width; ++column) {
        if (arena.cells[row * arena.width + column] == CellWaveReserve) waveCells_.push_back({row, column});
      }
    }
    boundCount_ = static_cast<int>(waveCells_.size()) * 6;
    previous_.resize(kEnemySlotCount);
  }

  int BoundCount() const { return boundCount_; }

  // Checks the state after a frame; the first broken rule, or "".
  std::string Check(SessionFigures& figures) {
    std::ostringstream out;
    if (Scenes.CurrentScene != SceneSurvival) return "left SURVIVAL for scene " + std::to_string(Scenes.CurrentScene);
    if (Stage.StageId != StageSurvival) return "stage " + std::to_string(Stage.StageId);
    if (Progression.PlayerDown != 0) return "P1 went down";
    // The cursors and the death count are back at 0 between frames.
    if (MapEnemies.CurrentEnemyIndex != 0 || MapEnemies.CurrentBreakableIndex != 0 || MapEnemies.BossDeathCount != 0) {
      return "a walk's cursor was left set";
    }
    if (MapEnemies.WaveRespawnCount < 0 || MapEnemies.WaveRespawnCount > 2) {
      out << "WaveRespawnCount " << MapEnemies.WaveRespawnCount;
      return out.str();
    }
    if (MapEnemies.HealSpawnTimer < 0 || MapEnemies.HealSpawnTimer >= 20000) {
      out << "HealSpawnTimer " << MapEnemies.HealSpawnTimer;
      return out.str();
    }
    // The score: never negative, never falling during the run.
    if (Progression.RunScore < 0 || Progression.RunScore < figures.bestRunScore) {
      out << "RunScore " << Progression.RunScore << " after " << figures.bestRunScore;
      return out.str();
    }
    figures.bestRunScore = Progression.RunScore;

    // The wave cells stay where they are and hold wave codes; no other enemy-binding cell appears.
    std::vector<int32_t> codes;
    for (const WaveCell& cell : waveCells_) {
      const int32_t code = Stage.StageMap[cell.row][cell.column];
      if (FindWaveCode(code) == nullptr) {
        out << "wave cell (" << cell.row << ", " << cell.column << ") holds " << code;
        return out.str();
      }
      figures.codesSeen.insert(code);
      codes.push_back(code);
    }

    // The records: index 0 and every index past the wave cells' 42 are never bound.
    for (int i = 0; i < kEnemySlotCount; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      const bool bound = i >= 1 && i <= boundCount_;
      if (!bound) {
        if (e.kind != 0 || e.dead != 0 || e.statsApplied != 0 || e.hp != 0 || e.age != 0 || e.cellX != 0.0f ||
            e.offsetX != 0.0f || e.offsetY != 0.0f || e.hitbox.left != 0.0f || e.hitbox.right != 0.0f) {
          out << "record " << i << " was used, though no cell binds it (kind " << e.kind << ")";
          return out.str();
        }
        continue;
      }
      if (!Finite(e.offsetX) || !Finite(e.offsetY) || !Finite(e.vx) || !Finite(e.vy) || !FiniteBox(e.hitbox) ||
          !Finite(e.animClock)) {
        out << "record " << i << ": a value is not finite";
        return out.str();
      }
      if (e.dead > 1 || e.launched > 1 || e.statsApplied > 1 || e.launchStep < 0 || e.launchStep > 4) {
        out << "record " << i << ": a flag out of range";
        return out.str();
      }
      // Its cell: the wave cells bind six records each, in row-major order.
      const WaveCell& cell = waveCells_[static_cast<size_t>((i - 1) / 6)];
      if (e.cellX != 0.0f && e.cellX != static_cast<float>(cell.column * 32)) {
        out << "record " << i << " stands at cell x " << e.cellX << ", its cell is column " << cell.column;
        return out.str();
      }
      if (e.kind == 0) continue;  // fresh from a respawn; its kind comes at its cell's next pass
      const int64_t full = FullHpOfKind(e.kind);
      if (full < 0) {
        out << "record " << i << " has kind " << e.kind << ", no wave's kind";
        return out.str();
      }
      // Hit points never wrap: at most the kind's own, and no blow, wall or crash takes more than
      // a few hundred below 0 before the record dies.
      if (e.statsApplied != 0 && e.maxHp != full) {
        out << "record " << i << " (kind " << e.kind << ") has maxHp " << e.maxHp;
        return out.str();
      }
      if (e.hp > full || e.hp < -100000 || e.shownHp > full || e.shownHp < -100000) {
        out << "record " << i << " (kind " << e.kind << ") has hp " << e.hp << ", shown " << e.shownHp;
        return out.str();
      }
      const Enemy& was = previous_[static_cast<size_t>(i)];
      if (e.dead == 0 && e.statsApplied != 0 && (was.kind == 0 || was.dead != 0 || was.statsApplied == 0)) {
        ++figures.kindsSeen[e.kind];
      }
      if (e.dead != 0 && was.dead == 0 && was.kind != 0 && e.offsetY < 550.0f) ++figures.kills;
    }
    for (int i = 1; i <= boundCount_; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      const Enemy& was = previous_[static_cast<size_t>(i)];
      if (was.dead != 0 && e.dead == 0 && e.kind == 0) ++figures.respawns;
    }
    for (int i = 0; i < kEnemySlotCount; ++i) previous_[static_cast<size_t>(i)] = Enemies.EnemySlots[i];

    // The pools' records are well formed.
    for (const Particle& r : Effects.Particles) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "a particle is malformed";
    }
    for (const DamageNumber& r : Effects.DamageNumbers) {
      if (r.active > 1) return "a damage number is malformed";
    }
    for (const EnemyShot& r : Shots.EnemyShots) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "an enemy shot is malformed";
    }
    for (const DropItem& r : Shots.DropItems) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "a drop item is malformed";
    }
    // P1 stays finite and inside the arena.
    const Player& p = Players.PlayerSlots[0];
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.vx) || !Finite(p.vy) || !Finite(p.hp) || !Finite(p.sp) ||
        !FiniteBox(p.bodyBox) || !FiniteBox(p.attackBox)) {
      return "P1: a value is not finite";
    }
    if (p.x + 320.0f < 0.0f || p.x + 320.0f > 960.0f) {
      out << "P1 at x " << p.x << ", outside the arena";
      return out.str();
    }
    if (CameraX < 32.0f || CameraX > 288.0f) {
      out << "CameraX " << CameraX;
      return out.str();
    }
    return "";
  }

 private:
  std::vector<WaveCell> waveCells_;
  int boundCount_ = 0;
  std::vector<Enemy> previous_;
};

// From the title into SURVIVAL with Apil, one player, by keys alone.
void PlayIntoSurvival(ProgramHarness& h) {
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, PlanFor(Mode::Survival)));
  ASSERT_EQ(Stage.StageId, StageSurvival);
}

TEST(SurvivalSoakTest, RandomInputWhileTheWavesCycleKeepsTheStateSane) {
  const int frames = SessionFrames();
  const auto started = std::chrono::steady_clock::now();
  const StageTable* arena = FindStageTable(StageSurvival);
  ASSERT_NE(arena, nullptr);
  SurvivalSession session(*arena);
  ASSERT_EQ(session.BoundCount(), 42);

  ProgramHarness h;
  const uint32_t seed = SessionSeed();
  h.SeedRand(seed);
  ASSERT_EQ(h.Start(), 0);
  SaveData.gameCleared = 1;  // SURVIVAL opens once the game has been cleared
  ASSERT_NO_FATAL_FAILURE(PlayIntoSurvival(h));
  h.ReleaseAll();

  SessionFigures figures;
  RandomKeys keys(h, seed * 7u);
  ActionWatch watch;
  for (int f = 0; f < frames; ++f) {
    keys.Step();
    Player& p = Players.PlayerSlots[0];
    if (p.hp < 60.0f && Progression.PlayerDown == 0) {
      p.hp = p.maxHp;
      ++figures.topUps;
    }
    ASSERT_TRUE(h.RunFrame()) << "the loop ended at frame " << f;
    headless::ClearCallLog();
    const std::string broken = session.Check(figures);
    ASSERT_EQ(broken, "") << "frame " << f << " of the session";
    watch.Look();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("[ survival ] %d frames in %.2f s: %d respawns, %d kills, %d wave codes seen, %zu kinds, RunScore %d, "
              "%d top-ups\n",
              frames, seconds, figures.respawns, figures.kills, static_cast<int>(figures.codesSeen.size()),
              figures.kindsSeen.size(), Progression.RunScore, figures.topUps);
  // Apil fought: moved and attacked, enemies died, their score came in, and records came back
  // again and again.
  EXPECT_EQ(watch.Idle(), "");
  EXPECT_GT(figures.kills, 0);
  EXPECT_GT(Progression.RunScore, 0);
  EXPECT_GT(figures.respawns, 0);
  // A full session runs long enough for the waves to go round: every wave code was held by some
  // cell, and the records came back as more than one kind.
  if (frames >= 30000) {
    EXPECT_EQ(figures.codesSeen.size(), std::size(kWaveCodes));
    EXPECT_GE(figures.kindsSeen.size(), 6u);
  }
}

// ---------------------------------------------------------------------------------------------
// A crowded map: more enemy cells than records.

// A stage-1 table whose first 39 columns above the floor hold every enemy kind, every boss cell
// and spawn, two minions and a gate that starts the battle at once: more index-consuming cells
// than the 399 records one frame can bind, so the last cells find none left.
struct CrowdedTable {
  std::vector<int32_t> cells = std::vector<int32_t>(kMapRows * kMapColumns, CellEmpty);
  StageTable table{1, kMapColumns, nullptr};
  int indexCells = 0;  // the indices the cells would consume, were there records enough

  CrowdedTable() {
    auto set = [this](int row, int column, int32_t code) { cells[static_cast<size_t>(row * kMapColumns + column)] = code; };
    for (int column = 0; column < kMapColumns; ++column) set(13, column, CellStageBlock);
    for (int row = 0; row < 13; ++row) {
      set(row, 0, CellSolid);
      set(row, kMapColumns - 1, CellSolid);
    }
    // Row 0: the spawns, the minions and the gate (row 0 fires as soon as it is in view).
    set(0, 5, CellFinalBossSpawn);
    set(0, 8, CellBossSpawnMinus6);
    set(0, 11, CellBossSpawnMinus7);
    set(0, 14, CellBossMinion);
    set(0, 17, CellBossMinion);
    set(0, 38, CellBossGate);
    set(1, 20, CellBossMinus55);
    indexCells = 15 + 1 + 1 + 2 + 1;
    const int32_t kinds[] = {6, 7, 8, 9, 10, 55, 56, 57, 58, 59, 60, 61, 62, 63, 69, 999};
    int k = 0;
    for (int row = 2; row <= 12; ++row) {
      for (int column = 2; column <= 40; ++column) {
        set(row, column, kinds[k++ % 16]);
        ++indexCells;
      }
    }
    table.cells = cells.data();
  }
};

bool RecordIsPristine(const Enemy& e) {
  return e.kind == 0 && e.dead == 0 && e.statsApplied == 0 && e.hp == 0 && e.age == 0 && e.cellX == 0.0f &&
         e.offsetX == 0.0f && e.offsetY == 0.0f;
}

TEST(CrowdedMapSoakTest, MoreEnemyCellsThanRecordsUnderRandomInputKeepTheRecordsSane) {
  CrowdedTable crowd;
  ASSERT_GT(crowd.indexCells, kEnemySlotCount);
  ProgramHarness h;
  h.SeedRand(SessionSeed() + 5u);
  ASSERT_EQ(h.Start(), 0);
  ASSERT_TRUE(SetStageTableOverride(&crowd.table));
  // Into ARCADE with Apil by keys; stage 0 is left at once for the crowded stage 1.
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, PlanFor(Mode::Arcade)));
  auto startCrowdedStage = [] {
    Scenes.CurrentScene = SceneArcade;
    Stage.StageId = 1;
    Scenes.ScreenWipe = ScreenWipeState{};
    SetupStage();
  };
  startCrowdedStage();

  const int frames = std::max(1, SessionFrames() / 25);
  RandomKeys keys(h, SessionSeed() * 11u);
  ActionWatch watch;
  int restarts = 0;
  int bossesSeen = 0;
  for (int f = 0; f < frames; ++f) {
    keys.Step();
    ASSERT_TRUE(h.RunFrame()) << "the loop ended at frame " << f;
    headless::ClearCallLog();
    watch.Look();
    if (Scenes.CurrentScene != SceneArcade || Stage.StageId != 1) {
      // A boss's death moved the run on: the crowded stage again.
      ++restarts;
      startCrowdedStage();
      continue;
    }
    ASSERT_EQ(MapEnemies.CurrentEnemyIndex, 0) << "frame " << f;
    ASSERT_EQ(MapEnemies.BossDeathCount, 0) << "frame " << f;
    ASSERT_GE(Progression.RunScore, 0) << "frame " << f;
    // Index 0 is never bound, whatever the map asks for.
    ASSERT_TRUE(RecordIsPristine(Enemies.EnemySlots[0])) << "frame " << f << ": record 0 was used";
    int bosses = 0;
    for (int i = 1; i < kEnemySlotCount; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      ASSERT_TRUE(Finite(e.offsetX) && Finite(e.offsetY) && Finite(e.vx) && Finite(e.vy) && FiniteBox(e.hitbox))
          << "frame " << f << ", record " << i;
      if (e.statsApplied != 0) {
        ASSERT_LE(e.hp, e.maxHp) << "frame " << f << ", record " << i << " kind " << e.kind;
        ASSERT_GT(e.hp, -1000000) << "frame " << f << ", record " << i << " kind " << e.kind;
      }
      if (e.kind < 0) ++bosses;
    }
    bossesSeen = std::max(bossesSeen, bosses);
  }
  std::printf("[ crowd ] %d frames: %d stage restarts, %d boss records at most\n", frames, restarts, bossesSeen);
  if (frames >= 300) {
    EXPECT_EQ(watch.Idle(), "");  // Apil, driven a few hundred frames, acted
  }
  // Every record of the table was bound: the last one is in use.
  EXPECT_NE(Enemies.EnemySlots[kEnemySlotCount - 1].kind, 0);
  EXPECT_GE(bossesSeen, 10);
}

}  // namespace
