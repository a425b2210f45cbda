// Music encoded the way the game's own is (LAME, with its info frame) decodes gapless: exactly
// the samples that were encoded, without the encoder's delay in front or its padding behind, so a
// looped piece turns without a gap.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mix_frames.h"
#include "mp3_encode.h"
#include "music.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform_fixture.h"
#include "testdata.h"

namespace {

class MusicLoopTest : public PlatformTest {
 protected:
  int Load(const std::string& name, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(testdata::WriteFile(name, bytes));
    return LoadSoundMem(name.c_str(), 3, -1);
  }
};

// RMS of the left side over [first, first + frames).
double Rms(const std::vector<int16_t>& stereo, size_t first, size_t frames) {
  double sum = 0;
  for (size_t i = first; i < first + frames; ++i)
    sum += static_cast<double>(stereo[2 * i]) * stereo[2 * i];
  return std::sqrt(sum / static_cast<double>(frames));
}

// Normalised correlation of the decoded left side, shifted by `lag` frames, with the source.
double Correlation(const std::vector<int16_t>& decoded, const std::vector<int16_t>& source,
                   int sourceChannels, long lag, size_t frames) {
  double xy = 0, xx = 0, yy = 0;
  for (size_t i = 0; i < frames; ++i) {
    const long j = static_cast<long>(i) + lag;
    if (j < 0) continue;
    const double x = decoded[2 * static_cast<size_t>(j)];
    const double y = source[i * static_cast<size_t>(sourceChannels)];
    xy += x * y;
    xx += x * x;
    yy += y * y;
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
}

constexpr size_t kFiveMs = 44100 / 200;
// An MP3 decoder that ignores the info frame gives the encoder's delay of 576 + 529 frames as
// silence in front; the check for alignment looks there.
constexpr long kEncoderDelay = 1105;

TEST_F(MusicLoopTest, AGaplessStreamDecodesToExactlyItsSamplesAtTheirPlace) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    // One second of a 420 Hz cosine: it starts at its peak and ends just before the next one.
    const int frames = 44100;
    std::vector<int16_t> source;
    for (int i = 0; i < frames; ++i) {
      const auto s =
          static_cast<int16_t>(std::lrint(12000 * std::cos(2 * M_PI * 420.0 * i / 44100)));
      for (int c = 0; c < channels; ++c) source.push_back(s);
    }
    const auto mp3 = soundgen::EncodeMp3(source, channels, 44100);
    ASSERT_FALSE(mp3.empty());
    const int h = Load("tone.mp3", mp3);
    ASSERT_NE(h, -1);
    EXPECT_EQ(platform::SoundLengthFrames(h), frames);
    ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
    const auto out = mix_frames::Heard(frames);
    const double level = 12000 / std::sqrt(2.0);
    EXPECT_GT(Rms(out, 0, kFiveMs), 0.8 * level) << "the first 5 ms";
    EXPECT_GT(Rms(out, frames - kFiveMs, kFiveMs), 0.8 * level) << "the last 5 ms";
    EXPECT_GT(Correlation(out, source, channels, 0, 20000), 0.99);
    // Played as late as the encoder's delay it would be in opposite phase (1105 frames are 10.52
    // periods of 105 frames).
    EXPECT_LT(Correlation(out, source, channels, kEncoderDelay, 20000), -0.9);
  }
}

TEST_F(MusicLoopTest, EveryLoopedPieceOfTheGameTurnsWithoutASeam) {
  int looped = 0;
  for (const soundgen::Song& song : soundgen::GameSongs()) {
    if (!song.loop) continue;
    ++looped;
    SCOPED_TRACE(song.name);
    const soundgen::Buffer music = soundgen::RenderSong(song);
    const auto source = music.ToInt16();
    const int frames = static_cast<int>(music.Frames());
    const int h = Load(std::string(song.name) + ".mp3", soundgen::EncodeMp3(source, 2, 44100));
    ASSERT_NE(h, -1);
    EXPECT_EQ(platform::SoundLengthFrames(h), frames);
    ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_LOOP, TRUE), 0);
    const auto out = mix_frames::Heard(frames + static_cast<int>(kFiveMs));

    const double whole = Rms(out, 0, static_cast<size_t>(frames));
    const double head = Rms(out, 0, kFiveMs);
    const double tail = Rms(out, static_cast<size_t>(frames) - kFiveMs, kFiveMs);
    EXPECT_GT(head, 0.1 * whole) << "the first 5 ms are near silence";
    EXPECT_GT(tail, 0.1 * whole) << "the last 5 ms are near silence";
    // Across the loop point the wave moves no more than it does elsewhere in the piece.
    int largestStep = 0;
    for (int i = 1; i < frames; ++i) {
      largestStep = std::max(largestStep, std::abs(out[2 * static_cast<size_t>(i)] -
                                                   out[2 * static_cast<size_t>(i - 1)]));
    }
    int seamStep = 0;
    for (int i = frames - 8; i < frames + 8; ++i) {
      seamStep = std::max(seamStep, std::abs(out[2 * static_cast<size_t>(i + 1)] -
                                             out[2 * static_cast<size_t>(i)]));
    }
    EXPECT_LE(seamStep, largestStep / 2);
    EXPECT_GT(Correlation(out, source, 2, 0, static_cast<size_t>(frames)), 0.95);
    std::printf(
        "%s: %d frames, RMS whole %.0f, first 5 ms %.0f, last 5 ms %.0f, step at the seam %d"
        " (largest %d)\n",
        song.name, frames, whole, head, tail, seamStep, largestStep);
    DeleteSoundMem(h, FALSE);
  }
  EXPECT_EQ(looped, 11);
}

}  // namespace
