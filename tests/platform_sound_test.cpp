// Sound handles, playback buffers, the mixer and the WAV/MP3 decoders, through the platform API
// on the headless backend (each ScreenFlip advances the mixer by 1/60 s).
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "archive/file_access.h"
#include "mix_frames.h"
#include "platform_fixture.h"
#include "platform/internal.h"
#include "platform/mix_limiter.h"
#include "platform/platform.h"
#include "recording_table.h"
#include "stderr_capture.h"
#include "testdata.h"

namespace {

using mix_frames::Heard;
using mix_frames::kDelay;
using mix_frames::Mix;
using testdata::MakeWav;
using testdata::Put16;
using testdata::Put32;
using testdata::PutTag;
using testdata::WavFormat;

constexpr int kFramesPerFlip = platform::kMixRate / 60;

// A WAV whose fmt chunk holds only 8 bytes (format, channels and rate, but no sample size).
std::vector<uint8_t> ShortFmtWav() {
  std::vector<uint8_t> v;
  PutTag(v, "RIFF");
  Put32(v, 4 + 16 + 10);
  PutTag(v, "WAVE");
  PutTag(v, "fmt ");
  Put32(v, 8);
  Put16(v, 1);
  Put16(v, 1);
  Put32(v, 44100);
  PutTag(v, "data");
  Put32(v, 2);
  Put16(v, 1000);
  return v;
}

// The silent 44.1 kHz stream of the shared test data behind an ID3v2 tag and before an ID3v1 tag,
// as music files often come.
std::vector<uint8_t> TaggedMp3(double seconds) {
  std::vector<uint8_t> v = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};  // ID3v2.4, 20 bytes of frames
  v.insert(v.end(), 20, 0);
  const auto stream = testdata::SilentMp3(seconds);
  v.insert(v.end(), stream.begin(), stream.end());
  std::vector<uint8_t> v1(128, ' ');
  v1[0] = 'T';
  v1[1] = 'A';
  v1[2] = 'G';
  v.insert(v.end(), v1.begin(), v1.end());
  return v;
}

std::vector<uint8_t> WithZerosAfter(std::vector<uint8_t> v, size_t zeros) {
  v.insert(v.end(), zeros, 0);
  return v;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> v;
  for (int16_t s : samples) Put16(v, static_cast<uint16_t>(s));
  return v;
}

// A mono 16-bit WAV at the mixer's rate holding one value throughout.
std::vector<uint8_t> LevelWav(int frames, int16_t level) {
  return testdata::EncodeWav(std::vector<int16_t>(static_cast<size_t>(frames), level), 1,
                             platform::kMixRate);
}

// A mono 16-bit WAV at the mixer's rate whose frame i has the value i.
std::vector<uint8_t> RampWav(int frames) {
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(i));
  return testdata::EncodeWav(samples, 1, platform::kMixRate);
}

// MPEG-1 Layer III, 128 kbit/s, mono, silent frames at 32 kHz (576 bytes each).
std::vector<uint8_t> SilentMp3At32k(int frames) {
  testdata::Mp3Frames at32k;
  at32k.rateIndex = 2;
  at32k.count = frames;
  return testdata::SilentMp3Frames(at32k);
}

class SoundTest : public PlatformTest {
 protected:
  int Load(const std::string& name, const std::vector<uint8_t>& bytes, int buffers = 3) {
    EXPECT_TRUE(testdata::WriteFile(name, bytes));
    return LoadSoundMem(name.c_str(), buffers, -1);
  }
  static void Flip(int times) {
    for (int i = 0; i < times; ++i) ScreenFlip();
  }
};

// ---------------------------------------------------------------------------------------------
// Handles

TEST_F(SoundTest, HandlesAreNeverZeroDistinctAndTaggedAsSounds) {
  const auto tone = testdata::ToneWav(0.1);
  std::vector<int> handles = {Load("a.wav", tone), Load("a.wav", tone),
                              Load("b.mp3", testdata::SilentMp3(0.1))};
  for (size_t i = 0; i < handles.size(); ++i) {
    EXPECT_NE(handles[i], 0);
    EXPECT_NE(handles[i], -1);
    EXPECT_EQ(handles[i] & platform::kHandleTagMask, platform::kSoundTag) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(handles[i], handles[j]);
  }
}

TEST_F(SoundTest, BadHandlesDoNothingAndLeaveRealSoundsAlone) {
  ASSERT_EQ(PlatformInit(), 0);
  const int first = Load("first.wav", testdata::ToneWav(1.0));
  ASSERT_NE(first, -1);
  const int deleted = Load("gone.wav", testdata::ToneWav(0.1));
  ASSERT_EQ(DeleteSoundMem(deleted, FALSE), 0);
  ASSERT_EQ(PlaySoundMem(first, PLAYTYPE_LOOP, TRUE), 0);

  struct Case {
    const char* name;
    int handle;
  };
  const Case cases[] = {
      {"minus one", -1},
      {"zero", 0},
      {"deleted", deleted},
      {"never issued", platform::kSoundTag | 0x4242},
      {"picture tag on the first slot", platform::kGraphTag | (first & platform::kHandleSlotMask)},
      {"bare slot number", first & platform::kHandleSlotMask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaySoundMem(c.handle, PLAYTYPE_BACK, TRUE), -1);
    EXPECT_EQ(StopSoundMem(c.handle), -1);
    EXPECT_EQ(CheckSoundMem(c.handle), -1);
    EXPECT_EQ(DeleteSoundMem(c.handle, FALSE), -1);
    EXPECT_EQ(platform::SoundLengthFrames(c.handle), -1);
    // The real sound keeps playing and keeps its data.
    EXPECT_EQ(CheckSoundMem(first), 1);
    EXPECT_EQ(platform::SoundLengthFrames(first), platform::kMixRate);
  }
}

TEST_F(SoundTest, DeleteMakesTheHandleInvalidAndAFreshLoadGetsANewHandle) {
  ASSERT_EQ(PlatformInit(), 0);
  const int h = Load("tone.wav", testdata::ToneWav(1.0));
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_LOOP, TRUE), 0);
  EXPECT_EQ(DeleteSoundMem(h, FALSE), 0);
  EXPECT_EQ(CheckSoundMem(h), -1);
  EXPECT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), -1);
  EXPECT_EQ(DeleteSoundMem(h, FALSE), -1);
  // Nothing of it is mixed any more.
  for (int16_t s : Mix(100)) ASSERT_EQ(s, 0);
  const int again = Load("tone.wav", testdata::ToneWav(1.0));
  EXPECT_NE(again, -1);
  EXPECT_NE(again, h);
  EXPECT_EQ(CheckSoundMem(h), -1);
}

TEST_F(SoundTest, PlatformEndFreesEverySound) {
  ASSERT_EQ(PlatformInit(), 0);
  const int h = Load("tone.wav", testdata::ToneWav(1.0));
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_LOOP, TRUE), 0);
  ASSERT_EQ(PlatformEnd(), 0);
  EXPECT_EQ(CheckSoundMem(h), -1);
  EXPECT_EQ(platform::SoundLengthFrames(h), -1);
}

TEST_F(SoundTest, CallsAreLoggedWithTheFileBehindTheHandle) {
  const int h = Load("se.wav", testdata::ToneWav(0.1));
  PlaySoundMem(h, PLAYTYPE_BACK, TRUE);
  StopSoundMem(h);
  DeleteSoundMem(h, FALSE);
  StopSoundMem(h);
  std::vector<platform::LoggedCall> calls;
  for (const auto& call : headless::CallLog()) {
    if (call.function.find("SoundMem") != std::string::npos) calls.push_back(call);
  }
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].function, "LoadSoundMem");
  EXPECT_EQ(calls[0].text, "se.wav");
  EXPECT_EQ(calls[0].file, "se.wav");
  EXPECT_EQ(calls[0].args, (std::vector<long long>{3, -1}));
  EXPECT_EQ(calls[1].function, "PlaySoundMem");
  EXPECT_EQ(calls[1].args, (std::vector<long long>{h, PLAYTYPE_BACK, TRUE}));
  EXPECT_EQ(calls[1].file, "se.wav");
  EXPECT_EQ(calls[2].function, "StopSoundMem");
  EXPECT_EQ(calls[2].file, "se.wav");
  EXPECT_EQ(calls[3].function, "DeleteSoundMem");
  EXPECT_EQ(calls[3].file, "se.wav");
  // After the delete the handle no longer names a file.
  EXPECT_EQ(calls[4].function, "StopSoundMem");
  EXPECT_EQ(calls[4].file, "");
}

// ---------------------------------------------------------------------------------------------
// Play state

TEST_F(SoundTest, PlayingStartsAtOnceAndAOneSecondSoundEndsAfterSixtyFlips) {
  ASSERT_EQ(PlatformInit(), 0);
  const int h = Load("one.wav", testdata::ToneWav(1.0));
  EXPECT_EQ(CheckSoundMem(h), 0);
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
  EXPECT_EQ(CheckSoundMem(h), 1);  // no mixing has happened yet
  Flip(59);
  EXPECT_EQ(CheckSoundMem(h), 1);
  Flip(1);
  EXPECT_EQ(CheckSoundMem(h), 0);
}

TEST_F(SoundTest, NormalPlayTypeBehavesLikeBack) {
  ASSERT_EQ(PlatformInit(), 0);
  const int h = Load("one.wav", testdata::ToneWav(1.0));
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_NORMAL, TRUE), 0);
  EXPECT_EQ(CheckSoundMem(h), 1);
  Flip(60);
  EXPECT_EQ(CheckSoundMem(h), 0);
  EXPECT_EQ(PlaySoundMem(h, 7, TRUE), -1);  // not a play type
  EXPECT_EQ(CheckSoundMem(h), 0);
}

TEST_F(SoundTest, ALoopingSoundPlaysOnAcrossItsLoopPoints) {
  ASSERT_EQ(PlatformInit(), 0);
  const int h = Load("loop.wav", testdata::ToneWav(1.0));
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_LOOP, TRUE), 0);
  for (int flip = 1; flip <= 600; ++flip) {
    ScreenFlip();
    ASSERT_EQ(CheckSoundMem(h), 1) << "flip " << flip;
  }
  EXPECT_EQ(StopSoundMem(h), 0);
  EXPECT_EQ(CheckSoundMem(h), 0);
}

TEST_F(SoundTest, ALoopWrapsToItsStartInTheOutput) {
  const int h = Load("ramp.wav", RampWav(100));
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_LOOP, TRUE), 0);
  const auto out = Mix(kDelay + 250);
  for (int i = 0; i < kDelay * 2; ++i) ASSERT_EQ(out[i], 0) << i / 2;
  for (int i = 0; i < 250; ++i) {
    ASSERT_EQ(out[2 * (kDelay + i)], i % 100) << i;
    ASSERT_EQ(out[2 * (kDelay + i) + 1], i % 100) << i;
  }
}

TEST_F(SoundTest, FourPlaysLeaveThreeVoicesAndRestartTheOldest) {
  // Voices at once: a level sound shows how many are summed.
  const int level = Load("level.wav", LevelWav(1000, 1000));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(PlaySoundMem(level, PLAYTYPE_BACK, TRUE), 0);
  EXPECT_EQ(Heard(1)[0], 3000);
  ASSERT_EQ(StopSoundMem(level), 0);

  // Which voice restarts: with a ramp, the mix is the sum of the voices' positions.
  const int ramp = Load("ramp.wav", RampWav(1000));
  ASSERT_EQ(PlaySoundMem(ramp, PLAYTYPE_BACK, TRUE), 0);  // voice A at 0
  platform::MixSound(nullptr, 10);
  ASSERT_EQ(PlaySoundMem(ramp, PLAYTYPE_BACK, TRUE), 0);  // B
  platform::MixSound(nullptr, 10);
  ASSERT_EQ(PlaySoundMem(ramp, PLAYTYPE_BACK, TRUE), 0);  // C
  platform::MixSound(nullptr, 10);
  // A is at 30, B at 20, C at 10; the fourth play restarts A.
  ASSERT_EQ(PlaySoundMem(ramp, PLAYTYPE_BACK, TRUE), 0);
  EXPECT_EQ(Heard(1)[0], 0 + 20 + 10);
  // The next one restarts B (now at 21 + kDelay): C 11 + kDelay, A 1 + kDelay and B 0.
  ASSERT_EQ(PlaySoundMem(ramp, PLAYTYPE_BACK, TRUE), 0);
  EXPECT_EQ(Heard(1)[0], (11 + kDelay) + (1 + kDelay) + 0);
}

TEST_F(SoundTest, TheBufferCountIsClampedToOneToThree) {
  struct Case {
    int bufferNum;
    int voices;
  };
  const Case cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {100, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferNum);
    const int h = Load("level.wav", LevelWav(1000, 100), c.bufferNum);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
    EXPECT_EQ(Heard(1)[0], 100 * c.voices);
    ASSERT_EQ(DeleteSoundMem(h, FALSE), 0);
  }
}

TEST_F(SoundTest, StopSoundMemStopsEveryVoiceOfTheHandleOnly) {
  ASSERT_EQ(PlatformInit(), 0);
  const int a = Load("a.wav", LevelWav(44100, 1000));
  const int b = Load("b.wav", LevelWav(44100, 7));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(PlaySoundMem(a, PLAYTYPE_LOOP, TRUE), 0);
  ASSERT_EQ(PlaySoundMem(b, PLAYTYPE_BACK, TRUE), 0);
  Flip(5);
  EXPECT_EQ(StopSoundMem(a), 0);
  EXPECT_EQ(CheckSoundMem(a), 0);
  EXPECT_EQ(CheckSoundMem(b), 1);
  // The stop is heard one look-ahead later: until then both sounds are.
  for (int16_t s : Mix(kDelay)) ASSERT_EQ(s, 3007);
  EXPECT_EQ(Mix(1)[0], 7);
  // Stopping a handle that is not playing is fine, and it plays again from the top.
  EXPECT_EQ(StopSoundMem(a), 0);
  ASSERT_EQ(PlaySoundMem(a, PLAYTYPE_BACK, TRUE), 0);
  EXPECT_EQ(CheckSoundMem(a), 1);
}

TEST_F(SoundTest, MixSoundWithoutOutputAdvancesExactly) {
  const int h = Load("short.wav", LevelWav(1000, 5));
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
  platform::MixSound(nullptr, 999);
  EXPECT_EQ(CheckSoundMem(h), 1);
  platform::MixSound(nullptr, 1);
  EXPECT_EQ(CheckSoundMem(h), 0);
  platform::MixSound(nullptr, 0);   // nothing to do
  platform::MixSound(nullptr, -3);  // nor here
  EXPECT_EQ(CheckSoundMem(h), 0);
}

// Frames mixed without output (no device, and nothing kept) leave what is heard next as it would
// have been: a sound played before them is heard one look-ahead after its play all the same.
TEST_F(SoundTest, FramesMixedWithoutOutputLeaveWhatIsHeardNextAsEver) {
  const int h = Load("ramp.wav", RampWav(1000));
  for (int skipped : {1, 50, kDelay - 1, kDelay, kDelay + 1, 500}) {
    SCOPED_TRACE(skipped);
    ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
    platform::MixSound(nullptr, skipped);
    const auto out = Mix(300);
    for (int i = 0; i < 300; ++i) {
      const int frame = skipped + i - kDelay;  // of the sound
      ASSERT_EQ(out[2 * static_cast<size_t>(i)], frame < 0 ? 0 : frame) << i;
    }
    ASSERT_EQ(StopSoundMem(h), 0);
    for (int16_t s : Heard(1)) ASSERT_EQ(s, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Mixer output

TEST_F(SoundTest, TheMixOfAToneIsTheToneOnBothSidesThenSilence) {
  const auto wav = testdata::ToneWav(0.01);  // 441 frames of a 440 Hz sine, mono
  const int h = Load("tone.wav", wav);
  ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
  // Silence for one look-ahead, then the tone sample for sample.
  const auto out = Mix(kDelay + 500);
  for (int i = 0; i < kDelay * 2; ++i) ASSERT_EQ(out[i], 0) << i / 2;
  int nonZero = 0;
  for (int i = 0; i < 441; ++i) {
    int16_t expected = 0;
    std::memcpy(&expected, wav.data() + 44 + 2 * i, 2);
    ASSERT_EQ(out[2 * (kDelay + i)], expected) << i;
    ASSERT_EQ(out[2 * (kDelay + i) + 1], expected) << i;
    nonZero += expected != 0;
  }
  EXPECT_GT(nonZero, 400);
  for (int i = 441; i < 500; ++i) ASSERT_EQ(out[2 * (kDelay + i)], 0) << i;
  EXPECT_EQ(CheckSoundMem(h), 0);
}

TEST_F(SoundTest, NothingPlayingMixesSilence) {
  Load("tone.wav", testdata::ToneWav(0.1));
  for (int16_t s : Mix(64)) ASSERT_EQ(s, 0);
}

TEST_F(SoundTest, VoicesSumAtFullVolumeWhileTheSumStaysInsideTheRange) {
  struct Case {
    const char* name;
    int16_t levelA;
    int playsA;
    int16_t levelB;
    int playsB;
    int16_t expected;
  };
  const Case cases[] = {
      {"two sounds sum", 1000, 1, 234, 1, 1234},
      {"two voices of one sound sum", 1000, 2, 0, 0, 2000},
      {"opposite signs cancel", 5000, 1, -5000, 1, 0},
      {"at the top edge", 32000, 1, 767, 1, 32767},
      {"at the bottom edge", -30000, 1, -2768, 1, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int a = Load("a.wav", LevelWav(100, c.levelA));
    const int b = Load("b.wav", LevelWav(100, c.levelB));
    for (int i = 0; i < c.playsA; ++i) ASSERT_EQ(PlaySoundMem(a, PLAYTYPE_BACK, TRUE), 0);
    for (int i = 0; i < c.playsB; ++i) ASSERT_EQ(PlaySoundMem(b, PLAYTYPE_BACK, TRUE), 0);
    const auto out = Heard(10);
    for (int16_t s : out) ASSERT_EQ(s, c.expected);
    EXPECT_EQ(platform::MixLimiterNow().gain, 1.0);
    EXPECT_EQ(platform::MixLimiterNow().overflowFrames, 0u);
    DeleteSoundMem(a, FALSE);
    DeleteSoundMem(b, FALSE);
  }
}

// The limiter at the end of the mix, mixed one frame at a time so that its gain is seen at every
// frame (the look-ahead makes the result the same in blocks of any size). Each sound is a level
// after some silence, so the mixer knows each rise before it comes. For every case: where the
// voices' sum is inside the 16-bit range and nothing is held back the output is the sum itself;
// elsewhere it is the sum times the gain, never clamped, and where the sum passes the range it
// ends at the ceiling; the gain falls only within the look-ahead before a peak and along a
// straight line, climbs back after it no faster than the release and is exactly 1 again within
// the release time.
TEST_F(SoundTest, TheLimiterHoldsTheMixInsideTheRangeWithoutClampingOrClicks) {
  using platform::MixLimiter;
  struct Part {
    int silence;  // frames before the level
    int frames;   // frames of the level
    int16_t level;
    int sounds;  // loaded this many times, each played `plays` times
    int plays;
  };
  struct Case {
    const char* name;
    std::vector<Part> parts;
    double lowestGain;  // 1: the limiter never acts
  };
  constexpr int kFrames = 32000;  // long enough for the release to end
  const Case cases[] = {
      {"silence", {}, 1.0},
      {"one voice at full scale", {{0, kFrames, 32767, 1, 1}}, 1.0},
      {"one voice at the bottom of the range", {{0, kFrames, -32768, 1, 1}}, 1.0},
      // One past either edge of the range is outside it: the sum is turned down, never wrapped
      // round to the other edge.
      {"a sum one past the top of the range", {{0, kFrames, 32000, 1, 1}, {500, 1000, 768, 1, 1}},
       MixLimiter::kCeiling / 32768},
      {"a sum one past the bottom of the range", {{0, kFrames, -32000, 1, 1}, {500, 1000, -769, 1, 1}},
       MixLimiter::kCeiling / 32769},
      {"two voices that overflow", {{0, kFrames, 20000, 1, 1}, {500, 1000, 20000, 1, 1}},
       MixLimiter::kCeiling / 40000},
      {"a burst of many voices", {{0, kFrames, 1000, 1, 1}, {400, 2000, -15000, 8, 3}},
       MixLimiter::kCeiling / 359000},
      {"a step back to quiet", {{0, kFrames, 300, 1, 1}, {300, 200, 30000, 1, 3}},
       MixLimiter::kCeiling / 90300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> sum(kFrames, 0);
    std::vector<int> handles;
    for (size_t p = 0; p < c.parts.size(); ++p) {
      const Part& part = c.parts[p];
      std::vector<int16_t> samples(static_cast<size_t>(part.silence), 0);
      samples.resize(static_cast<size_t>(part.silence + part.frames), part.level);
      for (int k = 0; k < part.sounds; ++k) {
        const int h = Load("part" + std::to_string(p) + "_" + std::to_string(k) + ".wav",
                           testdata::EncodeWav(samples, 1, platform::kMixRate));
        ASSERT_NE(h, -1);
        handles.push_back(h);
        for (int i = 0; i < part.plays; ++i) ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
      }
      for (size_t i = 0; i < samples.size() && i < sum.size(); ++i) sum[i] += samples[i] * part.sounds * part.plays;
    }
    // One look-ahead of silence before the voices are heard.
    for (int n = 0; n < kDelay; ++n) {
      for (int16_t s : Mix(1)) ASSERT_EQ(s, 0) << n;
      ASSERT_EQ(platform::MixLimiterNow().gain, 1.0) << n;
    }
    const auto before = platform::MixLimiterNow();
    std::vector<int16_t> out;
    std::vector<double> gain;
    for (int n = 0; n < kFrames; ++n) {
      const auto frame = Mix(1);
      ASSERT_EQ(frame[0], frame[1]) << n;
      out.push_back(frame[0]);
      gain.push_back(platform::MixLimiterNow().gain);
    }
    const auto after = platform::MixLimiterNow();

    int firstOverflow = -1, lastOverflow = -1;
    for (int n = 0; n < kFrames; ++n) {
      if (sum[static_cast<size_t>(n)] > 32767 || sum[static_cast<size_t>(n)] < -32768) {
        if (firstOverflow < 0) firstOverflow = n;
        lastOverflow = n;
      }
    }
    const double lowest = *std::min_element(gain.begin(), gain.end());
    EXPECT_NEAR(lowest, c.lowestGain, 1e-9);
    EXPECT_EQ(after.framesMixed - before.framesMixed, static_cast<uint64_t>(kFrames));
    if (c.lowestGain == 1.0) {
      EXPECT_EQ(firstOverflow, -1);
      EXPECT_EQ(after.overflowFrames, before.overflowFrames);
    } else {
      ASSERT_GE(firstOverflow, MixLimiter::kLookAheadFrames);
      EXPECT_EQ(after.overflowFrames - before.overflowFrames, static_cast<uint64_t>(lastOverflow - firstOverflow + 1));
      EXPECT_EQ(after.lastOverflowFrame, static_cast<int64_t>(before.framesMixed) + lastOverflow);
    }

    const double maxRise = 1.0 / (MixLimiter::kReleaseSeconds * platform::kMixRate) + MixLimiter::kReleasedWithin;
    const double maxFall = (1.0 - c.lowestGain) / MixLimiter::kLookAheadFrames + 1e-12;
    const int releaseFrames = static_cast<int>(0.56 * platform::kMixRate);
    for (int n = 0; n < kFrames; ++n) {
      SCOPED_TRACE(n);
      const int32_t s = sum[static_cast<size_t>(n)];
      const double g = gain[static_cast<size_t>(n)];
      const double previous = n == 0 ? 1.0 : gain[static_cast<size_t>(n) - 1];
      ASSERT_LE(g, 1.0);
      if (g == 1.0) {
        ASSERT_EQ(out[static_cast<size_t>(n)], s);
      } else {
        ASSERT_EQ(out[static_cast<size_t>(n)], std::lrint(s * g));
      }
      if (s > 32767 || s < -32768) {
        ASSERT_NEAR(std::abs(out[static_cast<size_t>(n)]), MixLimiter::kCeiling, 1.0);
      }
      // Untouched until the look-ahead reaches the first peak; exactly 1 again after the release.
      if (firstOverflow < 0 || n < firstOverflow - MixLimiter::kLookAheadFrames) {
        ASSERT_EQ(g, 1.0);
      }
      if (lastOverflow >= 0 && n >= lastOverflow + releaseFrames) {
        ASSERT_EQ(g, 1.0);
      }
      // Smooth both ways, and only rising once the last peak is past.
      ASSERT_LE(previous - g, maxFall);
      ASSERT_LE(g - previous, maxRise);
      if (lastOverflow >= 0 && n > lastOverflow) {
        ASSERT_GE(g, previous);
      }
    }
    for (int h : handles) DeleteSoundMem(h, FALSE);
  }
}

// The figures of the limiter's reading that only tests read cost it more than the mix itself:
// it keeps them only while asked to, and then they are those of what was summed and heard.
TEST_F(SoundTest, TheLimiterMeasuresOnlyWhenAsked) {
  std::vector<int16_t> samples(500, 0);
  samples.resize(2500, 20000);  // two of them pass the range together
  constexpr int kFrames = kDelay + 2500 + 30000;
  for (bool measured : {false, true}) {
    SCOPED_TRACE(measured);
    headless::ResetPlatform();
    headless::MeasureMix(measured);
    for (const char* name : {"a.wav", "b.wav"}) {
      ASSERT_EQ(PlaySoundMem(Load(name, testdata::EncodeWav(samples, 1, platform::kMixRate)), PLAYTYPE_BACK, TRUE), 0);
    }
    double outputEnergy = 0, lowest = 1.0, largestFall = 0.0, previous = 1.0;
    for (int n = 0; n < kFrames; ++n) {
      for (int16_t s : Mix(1)) outputEnergy += static_cast<double>(s) * s;
      const double gain = platform::MixLimiterNow().gain;
      lowest = std::min(lowest, gain);
      largestFall = std::max(largestFall, previous - gain);
      previous = gain;
    }
    const auto reading = platform::MixLimiterNow();
    // What is kept either way.
    EXPECT_EQ(reading.framesMixed, static_cast<uint64_t>(kFrames));
    EXPECT_EQ(reading.overflowFrames, 2000u);
    EXPECT_EQ(reading.gain, 1.0);
    EXPECT_LT(lowest, 0.8);
    if (!measured) {
      EXPECT_EQ(reading.sumEnergy, 0.0);
      EXPECT_EQ(reading.outputEnergy, 0.0);
      EXPECT_EQ(reading.lowestGain, 1.0);
      EXPECT_EQ(reading.largestFall, 0.0);
    } else {
      EXPECT_EQ(reading.sumEnergy, 2.0 * 2000 * 40000.0 * 40000.0);
      EXPECT_EQ(reading.outputEnergy, outputEnergy);
      EXPECT_EQ(reading.lowestGain, lowest);
      EXPECT_EQ(reading.largestFall, largestFall);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The first moment of a new sound
//
// A sound the game starts, stops or restarts is heard one look-ahead later, so what the limiter
// sees ahead is what will be played: the gain falls along its straight line into the start of a
// new voice as into any other peak, and never for a peak that a stop or restart takes away.

// A sound of a case: mono samples at `rate`, loaded with `buffers` playback buffers.
struct CaseSound {
  std::vector<int16_t> samples;
  int rate = platform::kMixRate;
  int buffers = 3;
};
enum class Ask { Play, Loop, Stop };
struct Request {
  int frame;  // when the game asks, in frames of the run
  Ask ask;
  int sound;
};
struct MomentCase {
  const char* name;
  std::vector<CaseSound> sounds;
  std::vector<Request> requests;  // in order of their frames
  int frames;                     // of the run
  bool passesTheRange;            // whether what is played passes the 16-bit range
};

// `frames` frames of a tone of `hz` at `rate`, `level` at its crest; it starts at its crest.
std::vector<int16_t> Crest(int frames, double hz, int rate, double level) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  for (size_t i = 0; i < v.size(); ++i) {
    v[i] = static_cast<int16_t>(std::lrint(level * std::cos(2 * M_PI * hz * static_cast<double>(i) / rate)));
  }
  return v;
}

// A square wave of `period` frames between +level and -level.
std::vector<int16_t> Square(int frames, int period, int16_t level) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(static_cast<int>(i) % period < period / 2 ? level : -level);
  return v;
}

// `quiet` frames at 300, then `loud` frames at `level`: a sound whose loud part comes late.
std::vector<int16_t> LateLoudPart(int quiet, int loud, int16_t level) {
  std::vector<int16_t> v(static_cast<size_t>(quiet), 300);
  v.resize(static_cast<size_t>(quiet + loud), level);
  return v;
}

// What the voices of a case sum to as they are heard, each one look-ahead after the game asked
// for it: every play starts a voice from the top, or restarts the sound's oldest once all its
// buffers are busy; a stop ends every voice of the sound. Only for sounds at the mixer's rate.
std::vector<int32_t> HeardSum(const MomentCase& c) {
  constexpr int kDelay = platform::MixLimiter::kLookAheadFrames;
  struct Heard {
    int sound, start, end;  // heard over [start, end)
    bool loop;
  };
  std::vector<Heard> voices;
  auto lasts = [&](const Heard& v, int t) {
    const int length = static_cast<int>(c.sounds[static_cast<size_t>(v.sound)].samples.size());
    return v.start <= t && t < v.end && (v.loop || t < v.start + length);
  };
  for (const Request& r : c.requests) {
    const int t = r.frame + kDelay;
    std::vector<Heard*> busy;
    for (Heard& v : voices) {
      if (v.sound == r.sound && lasts(v, t)) busy.push_back(&v);
    }
    if (r.ask == Ask::Stop) {
      for (Heard* v : busy) v->end = t;
      continue;
    }
    if (static_cast<int>(busy.size()) >= c.sounds[static_cast<size_t>(r.sound)].buffers) busy.front()->end = t;
    voices.push_back({r.sound, t, INT_MAX, r.ask == Ask::Loop});
  }
  std::vector<int32_t> sum(static_cast<size_t>(c.frames), 0);
  for (const Heard& v : voices) {
    const auto& samples = c.sounds[static_cast<size_t>(v.sound)].samples;
    for (int n = v.start; n < c.frames && lasts(v, n); ++n) {
      sum[static_cast<size_t>(n)] += samples[static_cast<size_t>(n - v.start) % samples.size()];
    }
  }
  return sum;
}

// One run of a case: its output (left side; both sides are asserted equal), and, when mixed frame
// by frame, the limiter's gain after every frame.
struct MomentRun {
  std::vector<int16_t> out;
  std::vector<double> gain;
  platform::MixLimiterReading reading{};
};

class FirstMomentTest : public SoundTest {
 protected:
  // Mixes the case in blocks of `block` frames, cut where the game asks for something.
  MomentRun Run(const MomentCase& c, int block) {
    headless::ResetPlatform();
    std::vector<int> handles;
    for (size_t s = 0; s < c.sounds.size(); ++s) {
      const CaseSound& sound = c.sounds[s];
      handles.push_back(Load("sound" + std::to_string(s) + ".wav", testdata::EncodeWav(sound.samples, 1, sound.rate),
                             sound.buffers));
      EXPECT_NE(handles.back(), -1);
    }
    MomentRun run;
    size_t next = 0;
    for (int n = 0; n < c.frames;) {
      for (; next < c.requests.size() && c.requests[next].frame == n; ++next) {
        const Request& r = c.requests[next];
        const int h = handles[static_cast<size_t>(r.sound)];
        EXPECT_EQ(r.ask == Ask::Stop ? StopSoundMem(h) : PlaySoundMem(h, r.ask == Ask::Loop ? PLAYTYPE_LOOP : PLAYTYPE_BACK, TRUE), 0);
        // A sound just asked for is playing, and a stopped one is not, though neither is heard yet.
        EXPECT_EQ(CheckSoundMem(h), r.ask == Ask::Stop ? 0 : 1);
      }
      int frames = std::min(block, c.frames - n);
      if (next < c.requests.size()) frames = std::min(frames, c.requests[next].frame - n);
      const auto out = Mix(frames);
      for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(out[2 * static_cast<size_t>(i)], out[2 * static_cast<size_t>(i) + 1]);
        run.out.push_back(out[2 * static_cast<size_t>(i)]);
      }
      if (block == 1) run.gain.push_back(platform::MixLimiterNow().gain);
      n += frames;
    }
    run.reading = platform::MixLimiterNow();
    return run;
  }
};

TEST_F(FirstMomentTest, ANewVoiceEntersTheLookAheadAndAStoppedOneTakesNoPeakAlong) {
  using platform::MixLimiter;
  constexpr int kRelease = static_cast<int>(0.56 * platform::kMixRate);  // the gain is 1 again within it
  std::vector<CaseSound> mixedRates;
  const int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000};
  for (size_t k = 0; k < std::size(rates); ++k) {
    mixedRates.push_back({Crest(rates[k] / 2, 300.0 + 97.0 * static_cast<double>(k), rates[k], 12000), rates[k], 3});
  }
  std::vector<Request> apart;
  for (int i = 0; i < 33; ++i) apart.push_back({1000 + 300 * i, Ask::Play, i % 11});
  const CaseSound bed{Crest(44100, 220.5, 44100, 20000), 44100, 3};
  const MomentCase cases[] = {
      {"two full-scale squares starting together",
       {{Square(22050, 100, 32767)}, {Square(22050, 100, 32767)}},
       {{2000, Ask::Play, 0}, {2000, Ask::Play, 1}},
       2000 + 22050 + kRelease + 2000, true},
      {"a full-scale sine starting over a loud looping bed",
       {bed, {Crest(22050, 441, 44100, 32767)}},
       {{0, Ask::Loop, 0}, {3000, Ask::Play, 1}},
       3000 + 22050 + kRelease + 2000, true},
      {"33 voices at mixed rates started apart", mixedRates, apart, 1000 + 300 * 33 + 44100 + kRelease, true},
      // The loud part would pass the range over the bed; the voice is stopped 50 frames before it.
      {"a voice stopped before its loud part",
       {bed, {LateLoudPart(3000, 2000, 20000)}},
       {{0, Ask::Loop, 0}, {1000, Ask::Play, 1}, {3950, Ask::Stop, 1}},
       3950 + kRelease, false},
      // A sound of one buffer played again 50 frames before its loud part starts over from the top.
      {"a voice restarted before its loud part",
       {bed, {LateLoudPart(3000, 2000, 20000), 44100, 1}},
       {{0, Ask::Loop, 0}, {1000, Ask::Play, 1}, {3950, Ask::Play, 1}},
       3950 + 2600, false},
  };
  for (const MomentCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MomentRun run = Run(c, 1);
    ASSERT_EQ(run.out.size(), static_cast<size_t>(c.frames));
    double lowest = 1.0, largestFall = 0.0;
    int held = 0;  // frames with the gain below 1
    for (size_t n = 0; n < run.gain.size(); ++n) {
      lowest = std::min(lowest, run.gain[n]);
      largestFall = std::max(largestFall, (n == 0 ? 1.0 : run.gain[n - 1]) - run.gain[n]);
      held += run.gain[n] < 1.0;
    }
    std::printf("%s: largest fall of the gain in one sample %.4f (its line allows %.4f), lowest gain %.3f, "
                "%.3f s below 1\n",
                c.name, largestFall, (1.0 - lowest) / MixLimiter::kLookAheadFrames, lowest,
                static_cast<double>(held) / platform::kMixRate);

    // The gain falls no faster than its line into the deepest peak, and is exactly 1 again
    // within the release time of the last frame past the range.
    EXPECT_LE(largestFall, (1.0 - lowest) / MixLimiter::kLookAheadFrames + 1e-12);
    EXPECT_EQ(run.reading.overflowFrames > 0, c.passesTheRange);
    if (c.passesTheRange) {
      EXPECT_LT(lowest, 0.9);
      for (int n = static_cast<int>(run.reading.lastOverflowFrame) + kRelease; n < c.frames; ++n) {
        ASSERT_EQ(run.gain[static_cast<size_t>(n)], 1.0) << n;
      }
    } else {
      // Nothing played passes the range: the gain is never held down for a peak that never came.
      EXPECT_EQ(lowest, 1.0);
      EXPECT_EQ(held, 0);
    }
    // Never clamped: where the limiter acts the output stays at its ceiling at most, so the output
    // reaches full scale only where a sum inside the range passes untouched. Where the voices can
    // be summed here, the output is that sum, or the sum times the gain, which is below 1 wherever
    // the sum passes the range.
    const bool summed = std::all_of(c.sounds.begin(), c.sounds.end(),
                                    [](const CaseSound& s) { return s.rate == platform::kMixRate; });
    const std::vector<int32_t> sum = summed ? HeardSum(c) : std::vector<int32_t>();
    for (size_t n = 0; n < run.out.size(); ++n) {
      const double g = run.gain[n];
      const int16_t s = run.out[n];
      if (g < 1.0) {
        ASSERT_LE(std::abs(static_cast<int>(s)), MixLimiter::kCeiling + 1) << n;
      }
      if (!summed) continue;
      ASSERT_EQ(s, g == 1.0 ? sum[n] : std::lrint(sum[n] * g)) << n;
      if (sum[n] > 32767 || sum[n] < -32768) {
        ASSERT_LT(g, 1.0) << n;
      }
    }
    // The same output in the blocks of a flip, of a device, and of an odd size.
    for (int block : {kFramesPerFlip, 1024, 97}) {
      SCOPED_TRACE(block);
      const MomentRun blocks = Run(c, block);
      ASSERT_EQ(blocks.out, run.out);
      EXPECT_EQ(blocks.reading.overflowFrames, run.reading.overflowFrames);
      EXPECT_EQ(blocks.reading.gain, run.reading.gain);
    }
  }
}

TEST_F(SoundTest, TheAudioThreadCanMixWhileTheGameThreadPlaysStopsAndDeletes) {
  const int loop = Load("loop.wav", testdata::ToneWav(0.2));
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<int16_t> out(512 * 2);
    while (!done.load()) platform::MixSound(out.data(), 512);
  });
  for (int round = 0; round < 200; ++round) {
    const int h = Load("se.wav", testdata::ToneWav(0.01));
    PlaySoundMem(h, PLAYTYPE_BACK, TRUE);
    PlaySoundMem(loop, PLAYTYPE_LOOP, TRUE);
    EXPECT_EQ(CheckSoundMem(loop), 1);
    StopSoundMem(loop);
    EXPECT_EQ(CheckSoundMem(loop), 0);
    EXPECT_EQ(DeleteSoundMem(h, FALSE), 0);
  }
  done = true;
  audio.join();
}

// ---------------------------------------------------------------------------------------------
// Decoding

TEST_F(SoundTest, DecodedLengthsAreInMixerFrames) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int frames;
  };
  const std::vector<uint8_t> pcm8(11025, 0x80);
  std::vector<uint8_t> pcm24(48000 * 3, 0);
  std::vector<uint8_t> pcmFloat(96000 * 4, 0);
  std::vector<uint8_t> pcm32Stereo(8000 * 8, 0);
  const Case cases[] = {
      {"1 s mono 44.1 kHz", testdata::ToneWav(1.0), 44100},
      {"0.5 s stereo 22.05 kHz", testdata::ToneWav(0.5, 22050, 2), 22050},
      {"8-bit mono 11.025 kHz, 1 s", MakeWav({1, 1, 11025, 8}, pcm8), 44100},
      {"24-bit mono 48 kHz, 1 s", MakeWav({1, 1, 48000, 24}, pcm24), 44100},
      {"float mono 96 kHz, 1 s", MakeWav({3, 1, 96000, 32}, pcmFloat), 44100},
      {"32-bit stereo 8 kHz, 1 s", MakeWav({1, 2, 8000, 32}, pcm32Stereo), 44100},
      {"extensible 16-bit", MakeWav({0xFFFE, 1, 44100, 16, -1, 1}, Pcm16({1, 2, 3})), 3},
      {"extensible float", MakeWav({0xFFFE, 1, 44100, 32, -1, 3}, std::vector<uint8_t>(8, 0)), 2},
      {"odd data size, padded", MakeWav({1, 1, 44100, 8}, {1, 2, 3}), 3},
      // A LIST chunk before the data is skipped.
      {"extra chunk", MakeWav({}, Pcm16({1, 2}), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}),
       2},
      // 39 silent frames of 1152 samples.
      {"MP3 44.1 kHz", testdata::SilentMp3(1.0), 39 * 1152},
      {"MP3 with ID3 tags", TaggedMp3(1.0), 39 * 1152},
      {"MP3 with padding after the last frame", WithZerosAfter(testdata::SilentMp3(1.0), 300),
       39 * 1152},
      // 10 frames of 1152 samples at 32 kHz, resampled to 44.1 kHz.
      {"MP3 32 kHz", SilentMp3At32k(10), 10 * 1152 * 44100 / 32000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = Load("sound.bin", c.bytes);
    ASSERT_NE(h, -1);
    EXPECT_EQ(platform::SoundLengthFrames(h), c.frames);
  }
}

// Layer III streams of MPEG-1, 2 and 2.5 at each of their rates, in every channel mode, with and
// without CRCs, decode to their whole length: 1152 samples a frame for MPEG-1, 576 for the others.
TEST_F(SoundTest, Mp3sOfEveryVersionRateAndChannelModeLoadWhole) {
  const int kMpeg1Rates[3] = {44100, 48000, 32000};
  for (int version : {1, 2, 25}) {
    for (int rateIndex = 0; rateIndex < 3; ++rateIndex) {
      for (int channelMode = 0; channelMode < 4; ++channelMode) {
        testdata::Mp3Frames recipe;
        recipe.version = version;
        recipe.rateIndex = rateIndex;
        recipe.channelMode = channelMode;
        recipe.bitrateIndex = version == 1 ? 9 : 8;
        recipe.crc = (channelMode + rateIndex) % 2 == 1;
        recipe.padding = channelMode == 2;
        recipe.count = 4;
        const int rate = kMpeg1Rates[rateIndex] / (version == 1 ? 1 : version == 2 ? 2 : 4);
        const int64_t samples = recipe.count * (version == 1 ? 1152 : 576);
        SCOPED_TRACE("MPEG " + std::to_string(version) + ", " + std::to_string(rate) + " Hz, mode " +
                     std::to_string(channelMode) + (recipe.crc ? ", CRC" : ""));
        const int h = Load("frames.mp3", testdata::SilentMp3Frames(recipe));
        ASSERT_NE(h, -1);
        EXPECT_EQ(platform::SoundLengthFrames(h), samples * platform::kMixRate / rate);
        DeleteSoundMem(h, FALSE);
      }
    }
  }
}

TEST_F(SoundTest, WavSampleFormatsConvertToSixteenBitStereo) {
  struct Case {
    const char* name;
    WavFormat format;
    std::vector<uint8_t> pcm;  // one frame
    int16_t left;
    int16_t right;
  };
  auto f32 = [](float a) {
    std::vector<uint8_t> v(4);
    std::memcpy(v.data(), &a, 4);
    return v;
  };
  const Case cases[] = {
      {"8-bit top", {1, 1, 44100, 8}, {0xFF}, 32512, 32512},
      {"8-bit middle", {1, 1, 44100, 8}, {0x80}, 0, 0},
      {"8-bit bottom", {1, 1, 44100, 8}, {0x00}, -32768, -32768},
      {"16-bit stereo", {1, 2, 44100, 16}, Pcm16({1234, -4321}), 1234, -4321},
      {"24-bit", {1, 1, 44100, 24}, {0x00, 0x34, 0x12}, 0x1234, 0x1234},
      {"24-bit negative", {1, 1, 44100, 24}, {0x00, 0x00, 0x80}, -32768, -32768},
      {"32-bit", {1, 1, 44100, 32}, {0, 0, 0x34, 0x12}, 0x1234, 0x1234},
      {"float half", {3, 1, 44100, 32}, f32(0.5f), 16384, 16384},
      {"float over full scale clips", {3, 1, 44100, 32}, f32(4.0f), 32767, 32767},
      {"float NaN is silence", {3, 1, 44100, 32}, f32(std::nanf("")), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = Load("one.wav", MakeWav(c.format, c.pcm));
    ASSERT_NE(h, -1);
    ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
    const auto out = Heard(1);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
    DeleteSoundMem(h, FALSE);
  }
}

// The power spectrum of `frames` mixed frames (left side) under a Hann window, one value per
// bin of kMixRate / frames Hz from 0 to half the mixer's rate.
std::vector<double> PowerSpectrum(const std::vector<int16_t>& stereo, size_t first, size_t frames) {
  std::vector<double> x(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double hann =
        0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(frames));
    x[i] = stereo[(first + i) * 2] * hann;
  }
  std::vector<double> power(frames / 2 + 1);
  for (size_t k = 0; k < power.size(); ++k) {
    // A direct DFT with the twiddle factor advanced by rotation.
    const double w = 2 * M_PI * static_cast<double>(k) / static_cast<double>(frames);
    const double c = std::cos(w), sn = std::sin(w);
    double re = 0, im = 0, cr = 1, ci = 0;
    for (size_t i = 0; i < frames; ++i) {
      re += x[i] * cr;
      im -= x[i] * ci;
      const double nr = cr * c - ci * sn;
      ci = cr * sn + ci * c;
      cr = nr;
    }
    power[k] = re * re + im * im;
  }
  return power;
}

// A voice recorded at a low rate keeps its pitch and level, and gains nothing above the band its
// rate could hold: straight-line interpolation between its samples would leave images of every
// tone there (a 2.4 kHz tone at 8 kHz would leave -13 dB at 5.6 kHz), heard as a fizz.
TEST_F(SoundTest, ResamplingKeepsTheToneAndAddsNothingAboveTheSourceBand) {
  const int rates[] = {8000, 11025, 16000, 22050, 32000};
  for (int rate : rates) {
    SCOPED_TRACE(rate);
    const double tone = 0.3 * rate;  // well inside the band, with its images close above it
    std::vector<int16_t> samples;
    for (int i = 0; i < rate / 2; ++i) {
      samples.push_back(
          static_cast<int16_t>(std::lrint(16000 * std::sin(2 * M_PI * tone * i / rate))));
    }
    const int h = Load("voice.wav", testdata::EncodeWav(samples, 1, rate));
    ASSERT_NE(h, -1);
    const int frames = rate / 2 * platform::kMixRate / rate;
    ASSERT_EQ(platform::SoundLengthFrames(h), frames);
    ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
    const auto out = Mix(frames);

    const size_t window = 2048, first = 8000;  // away from the start and the end
    const auto power = PowerSpectrum(out, first, window);
    const double binHz = static_cast<double>(platform::kMixRate) / window;
    size_t peak = 0;
    double total = 0, above = 0;
    for (size_t k = 0; k < power.size(); ++k) {
      total += power[k];
      if (power[k] > power[peak]) peak = k;
      if (static_cast<double>(k) * binHz > 0.52 * rate) above += power[k];
    }
    EXPECT_NEAR(static_cast<double>(peak) * binHz, tone, binHz);
    EXPECT_LT(above / total, 1e-5) << "share of the power above the source's band";
    // The level is kept: the RMS of a sine of amplitude 16000.
    double sum = 0;
    for (size_t i = 0; i < window; ++i) {
      sum += static_cast<double>(out[(first + i) * 2]) * out[(first + i) * 2];
    }
    EXPECT_NEAR(std::sqrt(sum / window), 16000 / std::sqrt(2.0), 16000 * 0.03);
    // Both sides carry the mono source.
    for (size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << i / 2;
    DeleteSoundMem(h, FALSE);
  }
}

// A WAV written to a pipe cannot go back to fill in its sizes: the writer leaves placeholders,
// and the samples run to the end of the file. A file cut inside its samples plays the whole frames
// it holds.
TEST_F(SoundTest, PipeWrittenAndCutWavsPlayTheWholeFramesTheyHold) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(i * 100 - 5000));
  const auto mono = testdata::EncodeWav(ramp, 1, platform::kMixRate);  // 44-byte header
  auto withSizes = [](std::vector<uint8_t> v, uint32_t riff, uint32_t data) {
    for (int b = 0; b < 4; ++b) v[4 + b] = static_cast<uint8_t>(riff >> (8 * b));
    for (int b = 0; b < 4; ++b) v[40 + b] = static_cast<uint8_t>(data >> (8 * b));
    return v;
  };
  auto cut = [](std::vector<uint8_t> v, size_t size) {
    v.resize(size);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int frames;
  };
  const Case cases[] = {
      {"placeholders 0x7FFFF024 and 0x7FFFF000", withSizes(mono, 0x7FFFF024u, 0x7FFFF000u), 100},
      {"placeholders 0x7FFFFFFF", withSizes(mono, 0x7FFFFFFFu, 0x7FFFFFFFu), 100},
      {"placeholders 0xFFFFFFFF", withSizes(mono, 0xFFFFFFFFu, 0xFFFFFFFFu), 100},
      {"RIFF size left at zero", withSizes(mono, 0, 0x7FFFF000u), 100},
      {"data size past the end, RIFF size right", withSizes(mono, 36 + 200, 0x7FFFFFFFu), 100},
      {"cut inside the samples", cut(mono, 44 + 150), 75},
      {"cut inside a sample", cut(mono, 44 + 151), 75},
      {"placeholders and a cut", cut(withSizes(mono, 0x7FFFF024u, 0x7FFFF000u), 44 + 21), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = Load("piped.wav", c.bytes);
    ASSERT_NE(h, -1);
    ASSERT_EQ(platform::SoundLengthFrames(h), c.frames);
    ASSERT_EQ(PlaySoundMem(h, PLAYTYPE_BACK, TRUE), 0);
    const auto out = Heard(c.frames + 10);
    for (int i = 0; i < c.frames; ++i) ASSERT_EQ(out[2 * i], ramp[static_cast<size_t>(i)]) << i;
    for (int i = c.frames; i < c.frames + 10; ++i) ASSERT_EQ(out[2 * i], 0) << i;
    DeleteSoundMem(h, FALSE);
  }
  // At another rate the frames that are there are converted as usual.
  const auto lowRate = withSizes(testdata::ToneWav(0.5, 22050, 2), 0x7FFFF024u, 0x7FFFF000u);
  EXPECT_EQ(platform::SoundLengthFrames(Load("piped22.wav", lowRate)), 22050);
}

TEST_F(SoundTest, DamagedTruncatedEmptyAndUnknownFilesFailToLoad) {
  const auto good = testdata::ToneWav(0.1);
  auto patched = [&](size_t offset, std::vector<uint8_t> bytes) {
    auto v = good;
    std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<long>(offset));
    return v;
  };
  auto cut = [](std::vector<uint8_t> v, size_t size) {
    v.resize(size);
    return v;
  };
  const auto mp3 = testdata::SilentMp3(0.2);
  std::vector<uint8_t> text(200);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>("not a sound "[i % 12]);
  std::vector<uint8_t> noise(4000);
  uint32_t seed = 12345;
  for (auto& b : noise) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>((seed >> 16) & 0x7F);  // no 0xFF bytes, so no frame sync
  }
  // What the player is told of each.
  const char* const kEmpty = "the file is empty";
  const char* const kNotASound = "not a WAV or MP3 sound";
  const char* const kWavCut = "the WAV is cut short";
  const char* const kWavDamaged = "the WAV is damaged";
  const char* const kWavUnsupported =
      "a kind of WAV the game cannot play (it plays 8 to 32-bit PCM or 32-bit float, mono or stereo)";
  const char* const kNoSound = "the WAV holds no sound";
  const char* const kMp3Cut = "the MP3 is cut short";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  };
  const Case cases[] = {
      {"empty file", {}, kEmpty},
      {"RIFF header only", cut(good, 12), kWavCut},
      {"cut inside the fmt chunk", cut(good, 30), kWavCut},
      {"cut before the data chunk", cut(good, 36), kWavCut},
      {"cut inside the data chunk's header", cut(good, 40), kWavCut},
      {"cut right after the data chunk's header", cut(good, 44), kWavCut},
      {"fmt size past the end", patched(16, {0xFF, 0xFF, 0xFF, 0xFF}), kWavDamaged},
      {"fmt chunk too small", ShortFmtWav(), kWavDamaged},
      {"no fmt chunk", patched(12, {'j', 'u', 'n', 'k'}), kWavDamaged},
      {"no data chunk", patched(36, {'j', 'u', 'n', 'k'}), kWavDamaged},
      {"not WAVE", patched(8, {'A', 'V', 'I', ' '}), kNotASound},
      {"zero channels", MakeWav({1, 0, 44100, 16, 2}, Pcm16({1, 2})), kWavUnsupported},
      {"three channels", MakeWav({1, 3, 44100, 16}, Pcm16({1, 2, 3})), kWavUnsupported},
      {"rate zero", MakeWav({1, 1, 0, 16}, Pcm16({1, 2})), kWavUnsupported},
      {"12-bit samples", MakeWav({1, 1, 44100, 12, 2}, Pcm16({1, 2})), kWavUnsupported},
      {"64-bit float", MakeWav({3, 1, 44100, 64}, std::vector<uint8_t>(16, 0)), kWavUnsupported},
      {"block align disagrees", MakeWav({1, 1, 44100, 16, 4}, Pcm16({1, 2})), kWavDamaged},
      {"compressed format", MakeWav({0x55, 1, 44100, 16}, Pcm16({1, 2})), kWavUnsupported},
      {"extensible of unknown kind", MakeWav({0xFFFE, 1, 44100, 16, -1, 0x55}, Pcm16({1})), kWavUnsupported},
      {"no whole frame of data", MakeWav({1, 2, 44100, 16}, Pcm16({1})), kNoSound},
      {"empty data", MakeWav({}, {}), kNoSound},
      {"longer than twenty minutes once converted",
       MakeWav({1, 1, 8, 8}, std::vector<uint8_t>(10000, 0x80)),
       "the sound is longer than 20 minutes"},
      {"MP3 frame header only", cut(mp3, 4), kMp3Cut},
      {"MP3 cut inside the first frame", cut(mp3, 200), kMp3Cut},
      {"MP3 cut inside a later frame", cut(mp3, mp3.size() - 100), kMp3Cut},
      {"text", text, kNotASound},
      {"noise", noise, kNotASound},
      {"zeros", std::vector<uint8_t>(3000, 0), kNotASound},
      {"a PNG picture",
       testdata::EncodePng(testdata::Image::Filled(8, 8, 0xFF00FF00u), false), kNotASound},
  };
  StderrCapture told;
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "bad" + std::to_string(++number) + ".snd";
    EXPECT_EQ(Load(name, c.bytes), -1);
    EXPECT_EQ(told.LinesWith("/" + name + ":"),
              std::vector<std::string>{"could not load sound " + platform::AbsolutePath(name.c_str()) +
                                       ": " + c.why});
  }
  EXPECT_EQ(LoadSoundMem("missing.wav", 3, -1), -1);
  EXPECT_EQ(LoadSoundMem(nullptr, 3, -1), -1);
  EXPECT_EQ(told.LinesWith("/missing.wav:"),
            std::vector<std::string>{"could not load sound " + platform::AbsolutePath("missing.wav") +
                                     ": not found"});
  // The decoders are left in a good state: a valid file still loads.
  EXPECT_NE(Load("good.wav", good), -1);
  EXPECT_NE(Load("good.mp3", mp3), -1);
  EXPECT_EQ(told.Lines().size(), std::size(cases) + 1) << "a sound that loads is not mentioned";
}

// Every byte-length cut of a small WAV and a small MP3 is handled cleanly (and never crashes): a
// WAV cut inside its header or its first frame fails, one cut later keeps its whole frames; an
// MP3 cut inside a frame fails.
TEST_F(SoundTest, EveryTruncationOfASmallFileFailsOrKeepsItsWholeFrames) {
  const auto wav = MakeWav({1, 2, 22050, 16}, Pcm16({1, 2, 3, 4, 5, 6, 7, 8}));
  const size_t header = wav.size() - 16;  // four stereo 16-bit frames follow the header
  for (size_t size = 1; size < wav.size(); ++size) {
    std::vector<uint8_t> cut(wav.begin(), wav.begin() + static_cast<long>(size));
    const int h = Load("cut.wav", cut);
    if (size < header + 4) {
      ASSERT_EQ(h, -1) << size;
    } else {
      ASSERT_NE(h, -1) << size;
      // Each whole 22.05 kHz frame becomes two at the mixer's rate.
      ASSERT_EQ(platform::SoundLengthFrames(h), static_cast<int>((size - header) / 4 * 2)) << size;
      DeleteSoundMem(h, FALSE);
    }
  }
  const auto mp3 = testdata::SilentMp3(0.05);  // two frames
  for (size_t size = 1; size < mp3.size(); size += 7) {
    if (size % 417 == 0) continue;  // a cut between frames leaves a shorter, whole stream
    std::vector<uint8_t> cut(mp3.begin(), mp3.begin() + static_cast<long>(size));
    ASSERT_EQ(Load("cut.mp3", cut), -1) << size;
  }
}

// ---------------------------------------------------------------------------------------------
// Reading through the file-access table

TEST_F(SoundTest, LoadsReadTheWholeFileOnceThroughTheTableAndNeverReadAnEmptyFile) {
  RecordingFileTable recorder;
  const auto wav = testdata::ToneWav(0.1);
  EXPECT_NE(Load("tone.wav", wav), -1);
  EXPECT_EQ(recorder.opens().size(), 1u);
  EXPECT_EQ(recorder.closes(), 1);
  ASSERT_EQ(recorder.reads().size(), 1u);
  EXPECT_EQ(recorder.reads()[0], std::make_pair(wav.size(), size_t{1}));

  recorder.Clear();
  EXPECT_EQ(Load("empty.wav", {}), -1);
  EXPECT_EQ(recorder.opens().size(), 1u);
  EXPECT_EQ(recorder.closes(), 1);
  EXPECT_TRUE(recorder.reads().empty());
}

}  // namespace
