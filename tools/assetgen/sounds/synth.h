// Small building blocks for synthesising the game's sounds: a float buffer at a given rate,
// oscillators, a seeded noise source, envelopes and a resonant filter. Everything is computed
// from the arguments alone, so the same call writes the same samples on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;

// Mono or interleaved stereo samples in -1..1 (values past that are clipped on conversion).
struct Buffer {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;

  static Buffer Silence(int rate, int channels, double seconds);
  size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
  // Converts to 16-bit with a soft limit so that loud peaks round off instead of clipping hard.
  std::vector<int16_t> ToInt16() const;
  // The largest magnitude.
  double Peak() const;
  // The largest magnitude of the wave the samples stand for, between them too (found at four
  // times the rate): what a sound resampled to a higher rate can reach.
  double TruePeak() const;
  // The RMS of the loudest stretch of `seconds` (of the whole buffer when it is shorter): how loud
  // a short sound is heard, whatever silence or tail it has around it.
  double LoudestRms(double seconds) const;
  // Rounds off the tallest peaks along a tanh curve (the rest is lifted toward them): a noisy
  // sound, whose few tall peaks would otherwise set its level, is heard louder for its peak.
  void RoundPeaks(double drive);
  // Scales the whole buffer so that its loudest 100 ms have an RMS of `loudnessDb` (dBFS), or
  // less where that would put its true peak above `peakDb`.
  void Master(double peakDb, double loudnessDb);
};

// The levels the game's sounds are mastered to, in dBFS. The game plays every sound at full
// volume and several at once, so each keeps 6 dB of headroom: effects and voices peak at -6 dBFS
// at most and are heard alike, their loudest 100 ms at an RMS of -16 dBFS (less only where a
// sharp attack holds the peak back). The music sits well below them, so that the effects of a
// fight are heard over it.
constexpr double kShortPeakDb = -6.0;
constexpr double kShortLoudnessDb = -16.0;
constexpr double kMusicPeakDb = -10.0;
constexpr double kMusicLoudnessDb = -22.0;

// A reproducible white-noise source (a 32-bit LCG), values in -1..1.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  float Next();

 private:
  uint32_t state_;
};

// A two-pole resonant band-pass (or low-pass) filter, retuned as often as wanted.
class Resonator {
 public:
  enum class Kind { BandPass, LowPass, HighPass };
  Resonator(Kind kind, int rate) : kind_(kind), rate_(rate) {}
  void Tune(double frequency, double q);
  float Step(float in);

 private:
  Kind kind_;
  int rate_;
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack-decay envelope: rises linearly over `attack` seconds, then falls exponentially with the
// given time constant. Zero before time 0.
double PercEnvelope(double t, double attack, double decay);

// Attack-sustain-release envelope of a held note of `length` seconds.
double NoteEnvelope(double t, double length, double attack, double release);

// A band-limited-enough square and saw for chiptune-like tones: a few sine harmonics.
double SoftSquare(double phase);  // phase in cycles
double SoftSaw(double phase);

// Frequency of a MIDI note number.
double NoteFrequency(double midiNote);

}  // namespace soundgen
