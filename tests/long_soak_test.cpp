// A long soak of the real program: one program run that goes through every mode with each
// character and player count in turn, entering each run from the title by keys and then playing
// it with random input (each player on the device the game gives it: pad 1 for P1, pad 2 for P2),
// in which each player must move and attack, before quitting to the title from the pause screen.
// Runs end on their own as well: falls and continues, the SURVIVAL banner confirmed, stages
// cleared.
//
// The process's resident memory is sampled from /proc/self/statm at intervals: after the warm-up
// (the first quarter of the frames), the resident size must not stay above the warm-up's highest
// sample by more than ZANDREL_SOAK_RSS_SLACK_MB (16 unless set). Every pass also checks that the
// players' positions are finite and the run's score is not negative.
//
// ZANDREL_LONG_SOAK_FRAMES sets the passes (20000 otherwise), ZANDREL_LONG_SOAK_SEED the run.
// tools/soak.sh builds this test with AddressSanitizer and UndefinedBehaviorSanitizer and plays a
// million passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "player_hands.h"
#include "program_harness.h"
#include "run_menu.h"
#include "world/save.h"

namespace {

using platform::Key;

long EnvNumber(const char* name, long fallback) {
  if (const char* text = std::getenv(name)) {
    const long value = std::atol(text);
    if (value > 0) return value;
  }
  return fallback;
}

// The process's resident size in bytes.
long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// The plans the soak goes through, in turn: every mode, both characters, both player counts. One
// player and two take turns, so that a soak of a few runs already plays both.
std::vector<RunPlan> SoakPlans(std::mt19937& random) {
  std::vector<RunPlan> plans;
  for (int32_t character : {CharacterApil, CharacterYome}) {
    for (int players : {1, 2}) plans.push_back({"arcade", Mode::Arcade, players, character, 0, 0, -1});
    for (int players : {1, 2}) plans.push_back({"survival", Mode::Survival, players, character, 0, 0, -1});
    for (int32_t difficulty : {DifficultyEasy, DifficultyNormal, DifficultyFull}) {
      const int span = difficulty == DifficultyEasy ? 10 : 20;
      for (int players : {1, 2}) {
        const int32_t first = StageDarkFirst + static_cast<int32_t>(random() % span);
        plans.push_back({"dark", Mode::DarkMode, players, character, difficulty, first, -1});
      }
    }
  }
  return plans;
}

bool InPlay() {
  return Scenes.CurrentScene == SceneArcade || Scenes.CurrentScene == SceneSurvival ||
         Scenes.CurrentScene == SceneDarkMode;
}

// Random input: a new set of held directions and buttons every few passes for each player, put on
// the device the game gives it (both pads are connected from the start, so P1 plays on pad 1 and
// P2 on pad 2).
class RandomInput {
 public:
  RandomInput(ProgramHarness& h, std::mt19937& random) : h_(h), hands_(h), random_(random) {}

  void Step() {
    if (hold_-- <= 0) {
      hold_ = static_cast<int>(random_() % 8);
      // Now and then the pause button: a press that pauses, and the next that goes on.
      if (random_() % 400 == 0) h_.PressFor(platform::KEY_ESCAPE, 1);
      for (uint32_t& held : held_) {
        held = 0;
        for (uint32_t bit : {PAD_INPUT_LEFT, PAD_INPUT_RIGHT, PAD_INPUT_UP, PAD_INPUT_DOWN, PAD_INPUT_1, PAD_INPUT_2,
                             PAD_INPUT_3, PAD_INPUT_4}) {
          if (random_() % 3 == 0) held |= static_cast<uint32_t>(bit);
        }
      }
    }
    for (int i = 0; i < Menu.PlayerCount && i < 2; ++i) hands_.Hold(i, held_[i]);
  }

 private:
  ProgramHarness& h_;
  PlayerHands hands_;
  std::mt19937& random_;
  int hold_ = 0;
  uint32_t held_[2] = {0, 0};
};

TEST(LongSoakTest, EveryModeAndCharacterUnderRandomInputWithoutGrowth) {
  const long frames = EnvNumber("ZANDREL_LONG_SOAK_FRAMES", 20000);
  const long slackBytes = EnvNumber("ZANDREL_SOAK_RSS_SLACK_MB", 16) * 1024 * 1024;
  std::mt19937 random(static_cast<uint32_t>(EnvNumber("ZANDREL_LONG_SOAK_SEED", 7)));
  const std::vector<RunPlan> plans = SoakPlans(random);

  ProgramHarness h;
  h.KeepRecording(false);
  h.HoldPadDirections(1, 0);
  h.HoldPadDirections(2, 0);
  h.SeedRand(random());
  ASSERT_EQ(h.Start(), 0);
  SaveData.gameCleared = 1;  // every mode open, as once the ending has been seen

  const long sampleEvery = std::max(1000L, frames / 200);
  const long warmUp = frames / 4;
  long warmUpHigh = 0;
  long firstAfterWarmUp = 0;
  long last = 0;
  long over = 0;  // samples in a row above the bound
  long worstOver = 0;
  const auto started = std::chrono::steady_clock::now();
  size_t plan = 0;
  int runs = 0;

  while (h.Frame() < frames) {
    // Into the next run from the title.
    const RunPlan& current = plans[plan];
    ASSERT_NO_FATAL_FAILURE(EnterRun(h, current));
    plan = (plan + 1) % plans.size();
    ++runs;
    RandomInput input(h, random);
    ActionWatch watch;
    const long length = 2000 + static_cast<long>(random() % 6000);
    for (long i = 0; i < length && InPlay() && h.Frame() < frames; ++i) {
      input.Step();
      ASSERT_TRUE(h.RunFrame());
      watch.Look();
      headless::ClearCallLog();
      for (const Player& p : Players.PlayerSlots) {
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "frame " << h.Frame();
      }
      ASSERT_GE(Progression.RunScore, 0);
      if (h.Frame() % sampleEvery == 0) {
        last = ResidentBytes();
        if (h.Frame() <= warmUp) {
          warmUpHigh = std::max(warmUpHigh, last);
        } else {
          if (firstAfterWarmUp == 0) firstAfterWarmUp = last;
          over = last > warmUpHigh + slackBytes ? over + 1 : 0;
          worstOver = std::max(worstOver, over);
        }
      }
    }
    // Each player acted in a run of a few hundred frames of play or more.
    if (watch.Frames() >= 300) {
      EXPECT_EQ(watch.Idle(), "") << current.name << " run " << runs << ", " << current.players << " player(s)";
    }
    // Back to the title: from the pause screen while playing, by the banner's X in SURVIVAL, or
    // at the end of the ending.
    h.ReleaseAll();
    h.HoldPadDirections(1, 0);
    h.HoldPadDirections(2, 0);
    for (int attempt = 0; attempt < 40 && Scenes.CurrentScene != SceneTitle; ++attempt) {
      if (InPlay() && Gameplay.Paused == 0 && Progression.StageCleared == 0 && Progression.PlayerDown == 0) {
        h.PressFor(platform::KEY_ESCAPE, 1);
        ASSERT_TRUE(h.RunFrames(3));
      }
      if (InPlay() && Gameplay.Paused != 0) h.PressFor(platform::KEY_SPACE, 1);
      if (Scenes.CurrentScene == SceneSurvival && Progression.PlayerDown != 0) h.PressFor(platform::KEY_X, 1);
      ASSERT_TRUE(h.RunFrames(Scenes.CurrentScene == SceneEnding ? 500 : 20));
      headless::ClearCallLog();
    }
    ASSERT_EQ(Scenes.CurrentScene, SceneTitle) << "frame " << h.Frame();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("[long soak] %d passes, %d runs in %.1f s (%.0f passes/s); resident %ld KiB at the warm-up's "
              "highest, %ld KiB first after it, %ld KiB at the end\n",
              h.Frame(), runs, seconds, h.Frame() / seconds, warmUpHigh / 1024, firstAfterWarmUp / 1024,
              last / 1024);
  // Sustained growth: the last two samples or more in a row above the warm-up's bound.
  EXPECT_LT(worstOver, 2) << "resident size grew beyond the warm-up's " << warmUpHigh / 1024 << " KiB by more than "
                          << slackBytes / 1024 << " KiB";
  ASSERT_EQ(h.End(), 0);
}

}  // namespace
