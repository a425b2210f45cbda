// The sound of a busy fight through the real program: the generated sound set in the game's data
// folder, ARCADE with two players chosen by keys from the title, on a stage 0 crowded with walkers
// that keep pressing round the players, both players walking into them and attacking without
// pause, for 25 seconds of play. What a device would have played is kept frame by frame and
// measured: no sample reaches full scale, the limiter lets go within its release time after every
// peak, and the fight stays loud: the limiter takes little of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "hand_table.h"
#include "game_sounds.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/mix_limiter.h"
#include "platform/platform.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "program_harness.h"
#include "run_menu.h"

namespace {

constexpr int kFightFrames = 25 * 60;
constexpr int kFramesPerFlip = platform::kMixRate / 60;
constexpr int kBlockFrames = platform::kMixRate / 100;  // 10 ms

// Clipping figures of a stretch of mix (interleaved stereo).
struct ClipFigures {
  double blocksWithFullScale = 0;  // share of 10 ms blocks holding a sample at full scale
  int longestRun = 0;              // longest run of full-scale samples on one side
  double nonSilentAtFullScale = 0;  // share of the non-silent samples at full scale
  double rms = 0;                   // of the non-silent samples
  int peak = 0;
};

bool FullScale(int16_t s) { return s >= 32767 || s <= -32767; }

ClipFigures Measure(const std::vector<int16_t>& mix) {
  ClipFigures f;
  const size_t frames = mix.size() / 2;
  size_t blocks = 0, clippedBlocks = 0, nonSilent = 0, full = 0;
  int run[2] = {0, 0};
  double sum = 0;
  for (size_t start = 0; start + kBlockFrames <= frames; start += kBlockFrames) {
    ++blocks;
    bool clipped = false;
    for (size_t i = start * 2; i < (start + kBlockFrames) * 2; ++i) clipped |= FullScale(mix[i]);
    clippedBlocks += clipped;
  }
  for (size_t i = 0; i < mix.size(); ++i) {
    const int16_t s = mix[i];
    f.peak = std::max(f.peak, std::abs(static_cast<int>(s)));
    int& r = run[i % 2];
    r = FullScale(s) ? r + 1 : 0;
    f.longestRun = std::max(f.longestRun, r);
    if (s == 0) continue;
    ++nonSilent;
    full += FullScale(s);
    sum += static_cast<double>(s) * s;
  }
  f.blocksWithFullScale = blocks == 0 ? 0 : 100.0 * clippedBlocks / blocks;
  f.nonSilentAtFullScale = nonSilent == 0 ? 0 : 100.0 * full / nonSilent;
  f.rms = nonSilent == 0 ? 0 : std::sqrt(sum / nonSilent);
  return f;
}

// The play keys of each pad as save.ini's defaults bind them.
constexpr int kSpecialButton = 1;
constexpr int kAttackButton = 2;

// Whether an enemy is alive and on screen (a record never placed has its box at 0 or -100).
bool AliveOnScreen(const Enemy& e) {
  if (e.kind == 0 || e.dead != 0 || e.hp <= 0 || e.hitbox.left == 0.0f || e.hitbox.left == -100.0f) return false;
  return e.hitbox.right >= 0.0f && e.hitbox.left <= 640.0f;
}

// The nearest living enemy on screen, by the centre of its box, and the distance to it.
const Enemy* Nearest(const Player& p, float* dx) {
  const float centre = (p.bodyBox.left + p.bodyBox.right) * 0.5f;
  const Enemy* best = nullptr;
  for (int i = 1; i < kEnemySlotCount; ++i) {
    const Enemy& e = Enemies.EnemySlots[i];
    if (!AliveOnScreen(e)) continue;
    const float d = (e.hitbox.left + e.hitbox.right) * 0.5f - centre;
    if (best == nullptr || std::fabs(d) < std::fabs(*dx)) {
      best = &e;
      *dx = d;
    }
  }
  return best;
}

// Every enemy alive on screen steps to just in front of a player, half of them to each: the crowd
// presses round the fighters, so that both land their swings together.
void Crowd() {
  int n = 0;
  for (int i = 1; i < kEnemySlotCount; ++i) {
    Enemy& e = Enemies.EnemySlots[i];
    if (!AliveOnScreen(e)) continue;
    const Player& p = Players.PlayerSlots[n++ % 2];
    const float front = (p.bodyBox.left + p.bodyBox.right) * 0.5f + (p.facing == 0 ? 30.0f : -30.0f);
    e.offsetX += front - (e.hitbox.left + e.hitbox.right) * 0.5f;
  }
}

// One player's hands: walk to the nearest enemy, then swing at it without pause (the button
// pressed for one frame in five, so that each press starts a new swing or the combo's next),
// now and then a special.
void Fighter(ProgramHarness& h, int pad, int frame) {
  const Player& p = Players.PlayerSlots[pad - 1];
  float dx = 0;
  const Enemy* target = Nearest(p, &dx);
  uint32_t directions = PAD_INPUT_RIGHT;
  bool attack = false;
  if (target != nullptr) {
    const bool near = std::fabs(dx) < 60.0f;
    const int wanted = dx >= 0.0f ? 0 : 1;
    directions = near && p.facing == wanted ? 0 : (dx >= 0.0f ? PAD_INPUT_RIGHT : PAD_INPUT_LEFT);
    attack = near && frame % 5 == 0;
  }
  h.HoldPadDirections(pad, directions);
  const bool special = attack && frame % 120 == 60 * (pad - 1);
  attack && !special ? h.HoldPadButton(pad, kAttackButton) : h.ReleasePadButton(pad, kAttackButton);
  special ? h.HoldPadButton(pad, kSpecialButton) : h.ReleasePadButton(pad, kSpecialButton);
}

TEST(FightMixTest, ABusyFightIsNeverClippedAndStaysAsLoudAsItsSounds) {
  ProgramHarness h;
  std::string failed;
  ASSERT_TRUE(soundgen::WriteGameSounds(h.Folder() + "/data", &failed)) << failed;
  // Stage 0 as a crowd: from a little ahead of the start to the far end, two walkers stacked in
  // every other column (kind 2 in every fourth pair, kind 1 otherwise).
  HandTable crowd(0);
  for (int column = 16; column < kMapColumns - 10; column += 2) {
    crowd.Set(12, column, 6);
    crowd.Set(10, column, column % 8 == 0 ? 7 : 6);
  }
  ASSERT_TRUE(SetStageTableOverride(&crowd.table));
  h.SeedRand(5);
  ASSERT_EQ(h.Start(), 0);
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, {"busy fight", Mode::Arcade, 2, CharacterApil, 0, 0, -1}));

  headless::CaptureMix(true);
  headless::MeasureMix(true);
  const auto start = platform::MixLimiterNow();
  int multiHitFrames = 0, hits = 0;
  std::vector<platform::MixLimiterReading> flips;  // the limiter after each frame
  for (int frame = 0; frame < kFightFrames; ++frame) {
    if (frame % 12 == 0) Crowd();
    for (int pad = 1; pad <= 2; ++pad) Fighter(h, pad, frame);
    // Neither player may fall during the measured stretch.
    for (Player& p : Players.PlayerSlots) {
      if (p.hp < p.maxHp / 2) p.hp = p.maxHp;
    }
    headless::ClearCallLog();
    ASSERT_TRUE(h.RunFrame());
    ASSERT_EQ(Scenes.CurrentScene, SceneArcade);
    int hitsNow = 0;
    for (const auto& call : headless::CallLog()) {
      hitsNow += call.function == "PlaySoundMem" && call.file == "data/se/Hit1.wav";
    }
    hits += hitsNow;
    multiHitFrames += hitsNow >= 2;
    flips.push_back(platform::MixLimiterNow());
  }
  // The limiter is back at 1 within its release time of each peak: a frame that ends with the
  // gain held down has a peak behind it within that time, or one just ahead (in the next frame,
  // which the look-ahead already sees).
  int lateFlips = 0;
  double lowestGain = 1.0;
  for (size_t i = 0; i < flips.size(); ++i) {
    const auto& now = flips[i];
    lowestGain = std::min(lowestGain, now.gain);
    if (now.gain == 1.0) continue;
    const bool peakBehind = now.lastOverflowFrame >= 0 &&
                            static_cast<double>(now.framesMixed - 1) - static_cast<double>(now.lastOverflowFrame) <=
                                0.56 * platform::kMixRate;
    const bool peakAhead = i + 1 < flips.size() && flips[i + 1].overflowFrames > now.overflowFrames;
    lateFlips += !peakBehind && !peakAhead;
  }
  const auto limiter = platform::MixLimiterNow();
  // What the limiter took of the fight's loudness, in dB.
  const double limiterLossDb = 10 * std::log10((limiter.outputEnergy - start.outputEnergy) /
                                               (limiter.sumEnergy - start.sumEnergy));
  const std::vector<int16_t> mix = headless::TakeCapturedMix();
  ASSERT_EQ(mix.size(), static_cast<size_t>(kFightFrames) * kFramesPerFlip * 2);
  const ClipFigures f = Measure(mix);
  std::printf("fight: %d hits, %d frames with two or more; %.2f %% of 10 ms blocks at full scale, longest run %d, "
              "%.3f %% of non-silent samples at full scale; peak %d, RMS %.0f; limiter: %llu of %llu frames over "
              "the range, lowest gain %.3f, loudness taken %.2f dB\n",
              hits, multiHitFrames, f.blocksWithFullScale, f.longestRun, f.nonSilentAtFullScale, f.peak, f.rms,
              static_cast<unsigned long long>(limiter.overflowFrames - start.overflowFrames),
              static_cast<unsigned long long>(limiter.framesMixed - start.framesMixed), lowestGain, limiterLossDb);
  std::printf("fight: lowest gain of any sample %.3f, largest fall of the gain in one sample %.4f (its line into "
              "the lowest gain allows %.4f)\n",
              limiter.lowestGain, limiter.largestFall, (1.0 - limiter.lowestGain) / platform::MixLimiter::kLookAheadFrames);

  // The fight was busy: many hits, several landing in the same frame, and the voices' sum often
  // past the 16-bit range.
  EXPECT_GT(hits, 120);
  EXPECT_GE(multiHitFrames, 10);
  EXPECT_GT(limiter.overflowFrames - start.overflowFrames, 1000u);
  // Not one sample at full scale, and the limiter let go after every peak.
  EXPECT_EQ(f.blocksWithFullScale, 0.0);
  EXPECT_EQ(f.longestRun, 0);
  EXPECT_LT(f.peak, 32767);
  EXPECT_EQ(lateFlips, 0);
  // The gain never fell faster than its line into the deepest peak of the fight: every hit, heard
  // a look-ahead after the game started it, was seen coming.
  EXPECT_LT(limiter.lowestGain, 1.0);
  EXPECT_LE(limiter.largestFall, (1.0 - limiter.lowestGain) / platform::MixLimiter::kLookAheadFrames + 1e-12);
  // Clearly audible: the limiter took little of the fight's loudness, and the fight is louder
  // than any one of its effects or voices alone (their loudest 100 ms are at -16 dBFS).
  EXPECT_GT(limiterLossDb, -1.5);
  EXPECT_GT(f.rms, 32768 * std::pow(10.0, -16.0 / 20));
}

}  // namespace
