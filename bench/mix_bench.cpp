// The cost of the mixer, headless: one second of audio mixed in the blocks an audio device asks
// for (1024 frames), through the mixer and its limiter, with one voice playing, with 24 voices
// whose sum stays inside the 16-bit range, and with 24 whose sum passes it in about a fifth of the
// frames (the limiter at work in every block; the counter overflow_share tells the share). One
// iteration is one second of audio, so its CPU time is the mixer's cost per second of play.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "testdata.h"

namespace {

constexpr int kDeviceBlock = 1024;

// A looping tone of one second at `level`, its pitch set apart by `index`, loaded as the game
// loads its sounds (three playback buffers).
int LoadTone(int index, double level) {
  std::vector<int16_t> samples(platform::kMixRate);
  const double hz = 220.0 + 37.0 * index;
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lrint(level * std::sin(2 * M_PI * hz * static_cast<double>(i) / platform::kMixRate)));
  }
  const std::string name = "tone" + std::to_string(index) + ".wav";
  if (!testdata::WriteFile(name, testdata::EncodeWav(samples, 1, platform::kMixRate))) return -1;
  return LoadSoundMem(name.c_str(), 3, -1);
}

struct Voices {
  // `sounds` tones, each played `plays` times, every voice at `level`.
  Voices(int sounds, int plays, double level) {
    char cwd[4096];
    home = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    headless::ResetPlatform();
    PlatformInit();
    headless::SetCallsLogged(false);
    if (chdir(dir.path().c_str()) != 0) return;
    for (int s = 0; s < sounds; ++s) {
      const int h = LoadTone(s, level);
      if (h == -1) return;
      for (int p = 0; p < plays; ++p) PlaySoundMem(h, PLAYTYPE_LOOP, TRUE);
    }
    ready = true;
  }
  ~Voices() {
    PlatformEnd();
    if (chdir(home.c_str()) != 0) return;
  }

  TempDir dir;
  std::string home;
  bool ready = false;
};

void MixOneSecond(benchmark::State& state, int sounds, int plays, double level) {
  Voices voices(sounds, plays, level);
  if (!voices.ready) {
    state.SkipWithError("the sounds did not load");
    return;
  }
  std::vector<int16_t> out(kDeviceBlock * platform::kMixChannels);
  for (auto _ : state) {
    for (int mixed = 0; mixed < platform::kMixRate; mixed += kDeviceBlock) {
      platform::MixSound(out.data(), std::min(kDeviceBlock, platform::kMixRate - mixed));
      benchmark::DoNotOptimize(out.data());
    }
  }
  const auto reading = platform::MixLimiterNow();
  state.counters["overflow_share"] =
      reading.framesMixed == 0 ? 0.0 : static_cast<double>(reading.overflowFrames) / static_cast<double>(reading.framesMixed);
}

// One effect at the game's loudness (-16 dBFS RMS).
void OneVoice(benchmark::State& state) { MixOneSecond(state, 1, 1, 32768 * 0.158 * std::sqrt(2.0)); }
// Eight sounds, three voices each, quiet enough that their sum never passes the range.
void ManyVoicesInRange(benchmark::State& state) { MixOneSecond(state, 8, 3, 1300); }
// The same 24 voices, loud: the limiter acts in every block.
void ManyVoicesPastRange(benchmark::State& state) { MixOneSecond(state, 8, 3, 8000); }

BENCHMARK(OneVoice)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManyVoicesInRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManyVoicesPastRange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
