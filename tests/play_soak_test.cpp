// Apil (and, with two players, Yome) played with random input through the real frame loop on
// every stage table the game ships: ARCADE 0 to 6 and 10, SURVIVAL 99 and DARK MODE 100 to 120,
// one player and two. After every frame the state must stay sane: the players' gauges within
// their limits, every position and speed finite, the camera within its clamps, the pools' records
// well formed, and the map changed only where the rules change it. Each player is driven on the
// device the game gives it (pads 1 and 2 with two players, the keyboard with one), and must have
// moved and attacked in every stage. The run is seeded, so a fault it finds comes back the same way.
//
// The soak is also run under AddressSanitizer and UndefinedBehaviorSanitizer by
// scripts/run-play-checks.sh; ZANDREL_SOAK_FRAMES overrides the frames played per stage and
// ZANDREL_SOAK_SEED the random runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/breakable.h"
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
#include "players/yome.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "play_fixture.h"
#include "player_hands.h"
#include "program_harness.h"
#include "run_menu.h"
#include "world/save.h"

namespace {

int SoakFramesPerStage() {
  if (const char* text = std::getenv("ZANDREL_SOAK_FRAMES")) {
    const int frames = std::atoi(text);
    if (frames > 0) return frames;
  }
  return 1000;
}

// ZANDREL_SOAK_SEED plays other random runs than the usual ones.
uint32_t SoakSeed() {
  if (const char* text = std::getenv("ZANDREL_SOAK_SEED")) return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  return 0;
}

// The stages of each mode, with the scene and the menu's result that start the mode.
struct SoakMode {
  int scene;
  MenuResult result;
  std::vector<int32_t> stages;
};

std::vector<SoakMode> SoakModes() {
  std::vector<int32_t> dark;
  for (int32_t id = StageDarkFirst; id <= StageDarkFullFinal; ++id) dark.push_back(id);
  return {
      {SceneArcade, MenuResultArcade, {0, 1, 2, 3, 4, 5, 6, 10}},
      {SceneSurvival, MenuResultSurvival, {StageSurvival}},
      {SceneDarkMode, MenuResultDarkMode, dark},
  };
}

// The controls of the play bindings as save.ini's defaults set them, as bits of the pad state word:
// the four directions, Special (button 1, Z), Attack (2, X), Jump (3, C) and Evade (4, A). Start
// and select are left alone, so the soak never pauses or quits.
struct Control {
  uint32_t bit;
  double heldShare;  // how often the control is held in a new choice
};
const Control kControls[] = {
    {PAD_INPUT_LEFT, 0.25}, {PAD_INPUT_RIGHT, 0.6}, {PAD_INPUT_UP, 0.1}, {PAD_INPUT_DOWN, 0.15},
    {PAD_INPUT_1, 0.2},     {PAD_INPUT_2, 0.35},    {PAD_INPUT_3, 0.3},  {PAD_INPUT_4, 0.15},
};

// Random input for one player: every few frames (1 to 20) a new set of controls is held.
class RandomHands {
 public:
  explicit RandomHands(uint32_t seed) : rng_(seed) {}

  // The controls held in the coming frame.
  uint32_t Step() {
    if (--framesLeft_ > 0) return held_;
    framesLeft_ = std::uniform_int_distribution<int>(1, 20)(rng_);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    held_ = 0;
    for (const Control& c : kControls) {
      if (share(rng_) < c.heldShare) held_ |= c.bit;
    }
    return held_;
  }

 private:
  std::mt19937 rng_;
  int framesLeft_ = 0;
  uint32_t held_ = 0;
};

bool Finite(float v) { return std::isfinite(v); }
bool FiniteBox(const Box& b) { return Finite(b.left) && Finite(b.right) && Finite(b.top) && Finite(b.bottom); }

bool IsWaveCode(int32_t code) { return (code >= 80 && code <= 89) || code == 91 || code == 92; }

// Whether play may have turned the table's `original` cell at (row, column) into `now`.
bool AllowedMapChange(const std::vector<int32_t>& start, int row, int column, int32_t original, int32_t now,
                      bool stompingBoss) {
  if (now == original) return true;
  switch (original) {
    case CellSoftBlock:
    case CellHardBlock:
    case CellSpOrb:
    case CellSmallHeal:
    case CellBigHeal:
    case CellBossGate:
    case CellCheckpoint:
      if (now == CellEmpty) return true;
      break;
    case CellBossWall:
      if (now == CellSolid) return true;
      break;
    case CellWaveReserve:
      if (IsWaveCode(now)) return true;
      break;
    case CellBossSpawnMinus6:
      if (now == CellBossMinus6) return true;
      break;
    case CellBossSpawnMinus7:
      if (now == CellBossMinus7) return true;
      break;
    case CellFinalBossSpawn:
      if (now == CellFinalBoss) return true;
      break;
    default:
      break;
  }
  if (IsWaveCode(original) && IsWaveCode(now)) return true;
  // A heal spawner writes a big heal into the cell below it, which a player may then take.
  if (row > 0 && start[static_cast<size_t>((row - 1) * kMapColumns + column)] == CellHealSpawner &&
      (now == CellBigHeal || now == CellEmpty)) {
    return true;
  }
  // The -55 boss's landing breaks the cells under it.
  return stompingBoss && now == CellEmpty;
}

struct SoakFigures {
  long long frames = 0;
  int stageClears = 0;
  int playerDowns = 0;
  std::map<int32_t, long long> framesOn;  // frames played on each stage
  long long framesWithEnemies = 0;       // frames in which a bound enemy record was alive
  int supers = 0;                        // supers started
};

class Soak {
 public:
  Soak(ProgramHarness& h, int players) : h_(h), hands_(h), players_(players) {}

  // Checks the state after one frame; returns a description of the first broken rule, or "".
  std::string Check(bool stageStart) const {
    std::ostringstream out;
    const int32_t scene = Scenes.CurrentScene;
    if (scene != SceneArcade && scene != SceneSurvival && scene != SceneDarkMode) {
      // The run may only leave play by its own end: ARCADE's ending, DARK MODE's last stage.
      if (scene == SceneEnding || scene == SceneTitle) return "";
      out << "scene " << scene;
      return out.str();
    }
    for (int i = 0; i < players_; ++i) {
      const Player& p = Players.PlayerSlots[i];
      const std::string who = "player " + std::to_string(i) + ": ";
      if (!Finite(p.x) || !Finite(p.y) || !Finite(p.vx) || !Finite(p.vy) || !Finite(p.cameraX) ||
          !Finite(p.hp) || !Finite(p.sp) || !Finite(p.hpBar) || !Finite(p.spBar) || !Finite(p.animTime) ||
          !Finite(p.knockDownTimer) || !Finite(p.hitStun) || !Finite(p.jumpHold) || !FiniteBox(p.bodyBox) ||
          !FiniteBox(p.attackBox)) {
        return who + "a value is not finite";
      }
      // The status step keeps hp within 10..maxHp and sp within 10..150; between two status steps
      // the heals taken (at most +50 each, and a frame may take several) may lift hp, an SP orb
      // (+5) and the rewards of enemies killed by shots (+5 each) sp. The bars chase the gauges as the
      // status step finds them (before its own limits), by 1.6 (HP) and at most 3.6 (SP) a frame,
      // and the HP gauge is never found below 10; a fall into a pit sets both to 10 at once.
      if (p.hp > p.maxHp + 50.0f * static_cast<float>(healsThisFrame_)) {
        out << who << "hp " << p.hp << " above max " << p.maxHp << " after " << healsThisFrame_ << " heals";
      }
      if (p.sp < 0.0f || p.sp > 200.0f) out << who << "sp " << p.sp;
      if (p.hpBar < 10.0f - 1.6f) out << who << "hpBar " << p.hpBar;
      if (p.spBar < 0.0f) out << who << "spBar " << p.spBar;
      const bool fell = p.hp == 10.0f && p.hpBar == 10.0f;
      if (!stageStart && !fell && std::fabs(p.hpBar - lastHpBar_[i]) > 1.6f + 1e-3f) {
        out << who << "hpBar moved from " << lastHpBar_[i] << " to " << p.hpBar;
      }
      if (!stageStart && std::fabs(p.spBar - lastSpBar_[i]) > 3.6f + 1e-3f) {
        out << who << "spBar moved from " << lastSpBar_[i] << " to " << p.spBar;
      }
      if (p.maxHp != maxHp_[i]) out << who << "maxHp changed to " << p.maxHp;
      // Speeds: the dash's start speed is the largest horizontal one, gravity stops near 7.7.
      if (std::fabs(p.vx) > 100.0f || p.vy > 8.0f || p.vy < -30.0f) out << who << "speed " << p.vx << "," << p.vy;
      // The body stays inside the map's width (walls close every stage's ends), and no lower than
      // the pit's depth plus one frame's fall.
      const float centre = p.x + 320.0f;
      if (centre < 0.0f || centre > static_cast<float>(width_ * 32)) out << who << "x " << p.x << " outside the map";
      if (p.y > 560.0f) out << who << "y " << p.y << " below the pit's depth";
      // Apil's jumps and air moves cannot carry the body far above the screen (Yome's air moves
      // may rise for as long as they are held, so Yome has no such limit).
      const bool apil = (i == 0) == (Menu.P1Character == CharacterApil);
      if (apil && p.y < -2000.0f) out << who << "y " << p.y;
      if (p.airDodgeCount < 0 || p.airDodgeCount > 6) out << who << "airDodgeCount " << p.airDodgeCount;
      if (!out.str().empty()) return out.str();
    }
    // The camera: never left of 32; ARCADE up to 9568; SURVIVAL and the arenas up to 288. It is
    // P1's position clamped, so a fixed camera (boss battle) keeps the last clamped value. A
    // stage starts (under the covering wipe) with the camera at its start value, which the first
    // camera step of the stage clamps.
    const float camera = CameraX;
    const int32_t id = Stage.StageId;
    if (Scenes.ScreenWipe.covered == 0) {
      if (camera < 32.0f) out << "CameraX " << camera << " left of 32";
      if (scene == SceneArcade && camera > 9568.0f) out << "CameraX " << camera << " beyond 9568";
      if ((scene == SceneSurvival || id == 6 || id == 108 || id == 120) && camera > 288.0f) {
        out << "CameraX " << camera << " beyond 288";
      }
    }
    if (!out.str().empty()) return out.str();

    for (size_t i = 0; i < kEnemySlotCount; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      if (!Finite(e.offsetX) || !Finite(e.offsetY) || !Finite(e.vx) || !Finite(e.vy) || !Finite(e.cellX) ||
          !Finite(e.cellY) || !Finite(e.hp) || !FiniteBox(e.hitbox)) {
        out << "enemy " << i << " (kind " << e.kind << "): a value is not finite";
        return out.str();
      }
      if (e.dead != 0 && e.dead != 1) out << "enemy " << i << " dead " << int{e.dead};
    }
    for (size_t i = 0; i < kBreakableSlotCount; ++i) {
      const Breakable& b = Breakables.BreakableSlots[i];
      if (!Finite(b.offsetX) || !Finite(b.offsetY) || !Finite(b.vx) || !Finite(b.vy) || !Finite(b.cellX) ||
          !Finite(b.cellY) || !FiniteBox(b.hitbox)) {
        out << "breakable " << i << " (type " << b.type << "): a value is not finite";
        return out.str();
      }
    }
    for (const Particle& r : Effects.Particles) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y) || !Finite(r.vx) || !Finite(r.vy)))) {
        return "a particle is malformed";
      }
    }
    for (const DamageNumber& r : Effects.DamageNumbers) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "a damage number is malformed";
    }
    for (const BackEffect& r : Effects.BackEffects) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "a back effect is malformed";
    }
    for (const EnemyShot& r : Shots.EnemyShots) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "an enemy shot is malformed";
    }
    for (const DropItem& r : Shots.DropItems) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "a drop item is malformed";
    }
    for (const YomeShot& r : Shots.YomeShots) {
      if (r.active > 1 || (r.active != 0 && (!Finite(r.x) || !Finite(r.y)))) return "a Yome shot is malformed";
    }
    if (!out.str().empty()) return out.str();

    // The map: as the stage started from its table, changed only where the rules change it.
    const bool stompingBoss = stompingBoss_;
    for (int row = 0; row < kMapRows; ++row) {
      for (int column = 0; column < kMapColumns; ++column) {
        const int32_t original = start_[static_cast<size_t>(row * kMapColumns + column)];
        const int32_t now = Stage.StageMap[row][column];
        if (!AllowedMapChange(start_, row, column, original, now, stompingBoss)) {
          out << "map cell (" << row << ", " << column << ") went from " << original << " to " << now;
          return out.str();
        }
      }
    }
    return "";
  }

  // Starts `stageId` of `mode` as the game starts a stage: behind the covering wipe.
  void StartStage(const SoakMode& mode, int32_t stageId) {
    // Stage 120 is played on Full, where it takes the place of 119; the others on Normal.
    if (mode.scene == SceneDarkMode) {
      Menu.DarkDifficulty = stageId == StageDarkFullFinal ? DifficultyFull : DifficultyNormal;
    }
    ApplyMenuResult(mode.result);
    Scenes.CurrentScene = mode.scene;
    Stage.StageId = stageId;
    Scenes.ScreenWipe = ScreenWipeState{};
    Scenes.ScreenWipe.covered = 1;
    Scenes.ScreenWipe.position = 680;
    // Two players start from the stage's last checkpoint, as a continue after a fall there does,
    // which brings them near the boss gate and its battle; one player starts at the beginning.
    MapCells.CheckpointX = 0.0f;
    const StageTable* table = FindStageTable(stageId);
    if (players_ == 2 && table != nullptr) {
      for (int k = 0; k < kMapRows * table->width; ++k) {
        if (table->cells[k] == CellCheckpoint) {
          MapCells.CheckpointX = std::max(MapCells.CheckpointX, static_cast<float>(k % table->width * 32));
        }
      }
    }
    SetupStage();
    TakeStageStart();
    watch_.Reset();
  }

  // Takes what a stage start has just set: the gauges' limits and the map as copied from the
  // stage's table (which must be the table of StageId).
  void TakeStageStart() {
    for (int i = 0; i < 2; ++i) {
      maxHp_[i] = Players.PlayerSlots[i].maxHp;
      lastHpBar_[i] = Players.PlayerSlots[i].hpBar;
      lastSpBar_[i] = Players.PlayerSlots[i].spBar;
    }
    start_.assign(&Stage.StageMap[0][0], &Stage.StageMap[0][0] + kMapRows * kMapColumns);
    const StageTable* table = FindStageTable(Stage.StageId);
    EXPECT_NE(table, nullptr) << "stage " << Stage.StageId << " has no table";
    width_ = table != nullptr ? table->width : kMapColumns;
    for (int k = 0; table != nullptr && k < kMapRows * table->width; ++k) {
      const size_t at = static_cast<size_t>(k / table->width * kMapColumns + k % table->width);
      EXPECT_EQ(start_[at], table->cells[k]) << "stage " << Stage.StageId << " did not start from its table";
      if (start_[at] != table->cells[k]) break;
    }
    if (Scenes.CurrentScene == SceneDarkMode) width_ = kMapColumns;
    // Stages whose bosses include the -55 kind, whose landing breaks the cells under it.
    stompingBoss_ = false;
    for (int32_t code : start_) {
      if (code == CellBossMinus55 || code == CellFinalBossSpawn) stompingBoss_ = true;
    }
  }

  // Plays `frames` frames of random input, each player's on the device the game gives it; fails
  // the test at the first broken rule, and when a player it drives did not act in those frames.
  void Play(int frames, RandomHands& p1, RandomHands* p2, SoakFigures& figures) {
    bool wasCleared = false;
    bool wasDown = false;
    bool wasSuper[2] = {false, false};
    for (int f = 0; f < frames; ++f) {
      hands_.Hold(0, p1.Step());
      if (p2 != nullptr) hands_.Hold(1, p2->Step());
      // Random play seldom fills the SP gauge: every 500 frames it is filled, as 1,750 frames of
      // regeneration would, so that supers start wherever the run happens to be.
      if (f % 500 == 250) {
        for (int i = 0; i < players_; ++i) Players.PlayerSlots[i].sp = 150.0f;
      }
      const int32_t stageBefore = Stage.StageId;
      ASSERT_TRUE(h_.RunFrame()) << "the loop ended in stage " << stageBefore;
      // Every heal taken plays Item1.wav (so does an SP orb): at most one heal per play.
      healsThisFrame_ = TimesPlayed("Item1.wav");
      headless::ClearCallLog();
      ++figures.frames;
      const int32_t scene = Scenes.CurrentScene;
      if (scene != SceneArcade && scene != SceneSurvival && scene != SceneDarkMode) return;  // the run is over
      // A stage started in this frame (a clear's next stage or a continue): its frame count, which
      // every other frame of play raises first thing, is back at 0.
      const bool stageStart = MapEnemies.StageFrame == 0;
      if (stageStart) TakeStageStart();
      ++figures.framesOn[Stage.StageId];
      for (const Enemy& e : Enemies.EnemySlots) {
        if (e.kind != 0 && e.dead == 0 && e.hitbox.left != 0.0f) {
          ++figures.framesWithEnemies;
          break;
        }
      }
      for (int i = 0; i < players_; ++i) {
        const bool super = Players.PlayerSlots[i].superActive != 0;
        if (super && !wasSuper[i]) ++figures.supers;
        wasSuper[i] = super;
      }
      if (Progression.StageCleared != 0 && !wasCleared) ++figures.stageClears;
      if (Progression.PlayerDown != 0 && !wasDown) ++figures.playerDowns;
      wasCleared = Progression.StageCleared != 0;
      wasDown = Progression.PlayerDown != 0;
      const std::string broken = Check(stageStart);
      for (int i = 0; i < 2; ++i) {
        lastHpBar_[i] = Players.PlayerSlots[i].hpBar;
        lastSpBar_[i] = Players.PlayerSlots[i].spBar;
      }
      ASSERT_EQ(broken, "") << "stage " << Stage.StageId << ", frame " << f << " of the stage's soak";
      watch_.Look();
    }
    // Random input moves a player and makes it attack within a few hundred frames: one that did
    // not got no input. (A shorter soak, ZANDREL_SOAK_FRAMES below that, is not held to it.)
    if (frames >= 300) {
      EXPECT_EQ(watch_.Idle(), "") << "in " << watch_.Frames() << " frames of play";
    }
  }

 private:
  ProgramHarness& h_;
  PlayerHands hands_;
  ActionWatch watch_;
  int players_;
  float maxHp_[2] = {};
  float lastHpBar_[2] = {};  // the bars as the previous frame left them
  float lastSpBar_[2] = {};
  bool stompingBoss_ = false;
  int healsThisFrame_ = 0;  // Item1.wav plays of the frame just run
  std::vector<int32_t> start_;  // the map as the stage started, row after row
  int width_ = kMapColumns;
};

// From the title into ARCADE, one player or two, P1 playing `p1Character`, by keys alone.
void PlayIntoArcade(ProgramHarness& h, int players, int32_t p1Character) {
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, PlanFor(Mode::Arcade, players, p1Character)));
}

// One run per player count and mode, so that the runs can go side by side.
struct SoakCase {
  int players;
  int mode;  // index into SoakModes()
  int32_t p1Character = CharacterApil;
};

void PrintTo(const SoakCase& c, std::ostream* os) {
  *os << c.players << " player(s), mode " << c.mode << ", P1 character " << c.p1Character;
}

class PlaySoakTest : public ::testing::TestWithParam<SoakCase> {};

TEST_P(PlaySoakTest, RandomInputOnEveryStageTableKeepsTheStateSane) {
  const int players = GetParam().players;
  const SoakMode mode = SoakModes()[static_cast<size_t>(GetParam().mode)];
  const int framesPerStage = SoakFramesPerStage();
  const auto started = std::chrono::steady_clock::now();
  ProgramHarness h;
  const uint32_t seed = SoakSeed() * 100u + static_cast<uint32_t>(players * 10 + GetParam().mode) +
                        (GetParam().p1Character == CharacterYome ? 50u : 0u);
  h.SeedRand(2024u + seed);
  ASSERT_EQ(h.Start(), 0);
  ASSERT_NO_FATAL_FAILURE(PlayIntoArcade(h, players, GetParam().p1Character));
  h.ReleaseAll();

  Soak soak(h, players);
  // Two players go into DARK MODE with a Dark Power gathered over a long time: 600 HP and attack
  // powers far beyond any other run's, which every damage rule must take.
  if (players == 2 && mode.scene == SceneDarkMode) SaveData.totalDamage = 3000000000000000ull;
  SoakFigures figures;
  // A two-player run has both pads connected (EnterRun): the game gives P1 pad 1 and P2 pad 2,
  // and one player the keyboard; the soak drives each on the device its record reads.
  RandomHands p1(1000u + seed);
  RandomHands p2(5000u + seed);
  for (int32_t stageId : mode.stages) {
    SCOPED_TRACE("stage " + std::to_string(stageId));
    soak.StartStage(mode, stageId);
    ASSERT_EQ(Menu.PlayerCount, players);
    ASSERT_NO_FATAL_FAILURE(soak.Play(framesPerStage, p1, players == 2 ? &p2 : nullptr, figures));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "[ soak ] %d player(s), scene %d: %lld frames on %zu stages in %.2f s; %d stage clears, %d falls, %d supers, "
      "%lld frames with a live enemy\n",
      players, mode.scene, figures.frames, figures.framesOn.size(), seconds, figures.stageClears,
      figures.playerDowns, figures.supers, figures.framesWithEnemies);
  // Every stage of the mode was played.
  for (int32_t stageId : mode.stages) EXPECT_GT(figures.framesOn[stageId], 0) << stageId;
}

// With P1 playing Yome, Apil is P2: the camera follows the pair and a pit puts Apil back beside P1.
std::vector<SoakCase> AllSoakCases() {
  return {{1, 0},
          {1, 1},
          {1, 2},
          {1, 0, CharacterYome},
          {1, 1, CharacterYome},
          {1, 2, CharacterYome},
          {2, 0},
          {2, 1},
          {2, 2},
          {2, 0, CharacterYome}};
}

std::string SoakCaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  static const char* const kModes[] = {"Arcade", "Survival", "DarkMode"};
  return std::string(info.param.players == 1 ? "OnePlayer" : "TwoPlayers") + kModes[info.param.mode] +
         (info.param.p1Character != CharacterYome ? "" : info.param.players == 1 ? "Yome" : "ApilAsP2");
}

INSTANTIATE_TEST_SUITE_P(Runs, PlaySoakTest, ::testing::ValuesIn(AllSoakCases()), SoakCaseName);

}  // namespace
