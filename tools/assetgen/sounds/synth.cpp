/*
 * Supplies the sound tools' shared building blocks: interleaved float buffers with level
 * measurement and mastering, a seeded noise source, a biquad filter, envelopes and a few
 * oscillators. Master combines two measurements, TruePeak (Peak plus three interpolated offsets
 * between samples) and LoudestRms over 100 ms, and applies whichever gain is smaller. ToInt16 is
 * the last step and softens anything past 0.8 before scaling to 16 bits. Noise and Resonator keep
 * state between calls, so their output depends on how many calls came before.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

Buffer Buffer::Silence(int rate, int channels, double seconds) {
  Buffer b;
  b.rate = rate;
  b.channels = channels;
  // Frames are rounded from seconds, and samples are interleaved, so 0.5 s of stereo at 44100 Hz
  // gives 22050 frames and 44100 floats.
  const auto frames = static_cast<size_t>(std::lround(seconds * rate));
  b.samples.assign(frames * static_cast<size_t>(channels), 0.0f);
  return b;
}

std::vector<int16_t> Buffer::ToInt16() const {
  std::vector<int16_t> out;
  out.reserve(samples.size());
  for (float s : samples) {
    // Linear up to 0.8, then a smooth knee that approaches full scale without reaching past it.
    double x = s;
    const double a = std::fabs(x);
    // A magnitude of 1.0 becomes 0.8 + 0.2·tanh(1) ≈ 0.952, and no input ever goes past 1.0.
    if (a > 0.8) x = std::copysign(0.8 + 0.2 * std::tanh((a - 0.8) / 0.2), x);
    out.push_back(static_cast<int16_t>(std::lrint(std::clamp(x, -1.0, 1.0) * 32767.0)));
  }
  return out;
}

double Buffer::Peak() const {
  double top = 0.0;
  for (float s : samples) top = std::max(top, static_cast<double>(std::fabs(s)));
  return top;
}

double Buffer::TruePeak() const {
  constexpr int kTaps = 16;  // on each side, under a Hann window
  const auto frames = static_cast<long>(Frames());
  const long width = channels;
  double top = Peak();
  // Steps 1 to 3 give offsets 0.25, 0.5 and 0.75, which together with Peak at offset 0 is four
  // times the rate; x is never a whole number, so the sinc never divides by zero.
  for (int step = 1; step < 4; ++step) {
    const double offset = step / 4.0;
    double weights[2 * kTaps];
    for (int k = -kTaps + 1; k <= kTaps; ++k) {
      const double x = k - offset;  // from the point between samples to sample k
      const double window = 0.5 + 0.5 * std::cos(kPi * x / (kTaps + 1));
      weights[k + kTaps - 1] = std::sin(kPi * x) / (kPi * x) * window;
    }
    for (long i = 0; i < frames; ++i) {
      for (long c = 0; c < width; ++c) {
        double v = 0.0;
        for (int k = -kTaps + 1; k <= kTaps; ++k) {
          const long at = i + k;
          // Taps that fall outside the buffer count as silence.
          if (at >= 0 && at < frames) v += weights[k + kTaps - 1] * samples[static_cast<size_t>(at * width + c)];
        }
        top = std::max(top, std::fabs(v));
      }
    }
  }
  return top;
}

double Buffer::LoudestRms(double seconds) const {
  const size_t frames = Frames();
  if (frames == 0) return 0.0;
  // The window is kept between one frame and the whole buffer.
  const size_t window = std::clamp<size_t>(static_cast<size_t>(std::lround(seconds * rate)), 1, frames);
  const size_t width = static_cast<size_t>(channels);
  // The energy of each frame, then a window sliding over them one frame at a time.
  double sum = 0.0, loudest = 0.0;
  auto energy = [&](size_t frame) {
    double e = 0.0;
    for (size_t c = 0; c < width; ++c) e += static_cast<double>(samples[frame * width + c]) * samples[frame * width + c];
    return e;
  };
  for (size_t i = 0; i < frames; ++i) {
    sum += energy(i);
    // With a window of 3, the sum covers frames 0..2 at i=2; at i=3 frame 0 leaves it.
    if (i >= window) sum -= energy(i - window);
    if (i + 1 >= window) loudest = std::max(loudest, sum);
  }
  // Dividing by window·channels gives the mean square per sample; max guards against a tiny
  // negative sum left by the subtractions.
  return std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window * width));
}

void Buffer::RoundPeaks(double drive) {
  const double top = Peak();
  if (top <= 0.0) return;
  // Samples are divided by the peak first, so dividing by tanh(drive) keeps the peak at ±1; with
  // drive 2, half the peak becomes tanh(1)/tanh(2) ≈ 0.79.
  for (float& s : samples) s = static_cast<float>(std::tanh(drive * s / top) / std::tanh(drive));
}

void Buffer::Master(double peakDb, double loudnessDb) {
  const double top = TruePeak();
  const double heard = LoudestRms(0.1);
  if (top <= 0.0 || heard <= 0.0) return;
  const double peak = std::pow(10.0, peakDb / 20.0), loudness = std::pow(10.0, loudnessDb / 20.0);
  // For example, a −6 dB peak target against a true peak of 0.9 gives 0.557, and −16 dB against an
  // RMS of 0.2 gives 0.79, so the peak wins at 0.557.
  const auto gain = static_cast<float>(std::min(peak / top, loudness / heard));
  for (float& s : samples) s *= gain;
}

float Noise::Next() {
  state_ = state_ * 1664525u + 1013904223u;
  // Unsigned arithmetic wraps mod 2³²; the signed cast and division by 2³¹ give values in [−1, 1).
  return static_cast<float>(static_cast<int32_t>(state_)) / 2147483648.0f;
}

void Resonator::Tune(double frequency, double q) {
  // The usual biquad forms (bilinear transform of the analogue prototypes).
  const double w0 = 2.0 * kPi * std::clamp(frequency, 10.0, rate_ * 0.45) / rate_;
  const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.1));
  const double cosw = std::cos(w0);
  const double a0 = 1.0 + alpha;
  switch (kind_) {
    case Kind::BandPass:
      b0_ = alpha / a0;
      b1_ = 0.0;
      b2_ = -alpha / a0;
      break;
    case Kind::LowPass:
      b0_ = (1.0 - cosw) / 2.0 / a0;
      b1_ = (1.0 - cosw) / a0;
      b2_ = b0_;
      break;
    case Kind::HighPass:
      b0_ = (1.0 + cosw) / 2.0 / a0;
      b1_ = -(1.0 + cosw) / a0;
      b2_ = b0_;
      break;
  }
  a1_ = -2.0 * cosw / a0;
  a2_ = (1.0 - alpha) / a0;
}

float Resonator::Step(float in) {
  // The filter history survives Tune, so retuning mid-sound does not click.
  const double y = b0_ * in + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = in;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

double PercEnvelope(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

double NoteEnvelope(double t, double length, double attack, double release) {
  if (t < 0.0) return 0.0;
  // An attack of zero skips the ramp, which also avoids dividing by zero.
  double level = attack > 0.0 && t < attack ? t / attack : 1.0;
  // With length 1 and release 0.2, t = 1.1 gives 0.5.
  if (t > length) level *= std::max(0.0, 1.0 - (t - length) / release);
  return level;
}

double SoftSquare(double phase) {
  const double w = 2.0 * kPi * phase;
  return (std::sin(w) + std::sin(3 * w) / 3 + std::sin(5 * w) / 5 + std::sin(7 * w) / 7) * 0.9;
}

double SoftSaw(double phase) {
  const double w = 2.0 * kPi * phase;
  return (std::sin(w) - std::sin(2 * w) / 2 + std::sin(3 * w) / 3 - std::sin(4 * w) / 4 +
          std::sin(5 * w) / 5) *
         0.6;
}

// Note 69 gives 440 Hz, and 57 gives 220 Hz.
double NoteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

}  // namespace soundgen
