#include "synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

Buffer Buffer::Silence(int rate, int channels, double seconds) {
  Buffer b;
  b.rate = rate;
  b.channels = channels;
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
    if (a > 0.8) x = std::copysign(0.8 + 0.2 * std::tanh((a - 0.8) / 0.2), x);
    out.push_back(static_cast<int16_t>(std::lrint(std::clamp(x, -1.0, 1.0) * 32767.0)));
  }
  return out;
}

void Buffer::Normalise(float peak) {
  float top = 0.0f;
  for (float s : samples) top = std::max(top, std::fabs(s));
  if (top <= 0.0f) return;
  const float gain = peak / top;
  for (float& s : samples) s *= gain;
}

float Noise::Next() {
  state_ = state_ * 1664525u + 1013904223u;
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
  double level = attack > 0.0 && t < attack ? t / attack : 1.0;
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

double NoteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

}  // namespace soundgen
