#include "game_sounds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mp3_encode.h"
#include "music.h"
#include "testdata.h"

namespace soundgen {
namespace {

// A short effect or voice, before it is written as a WAV.
struct ShortSound {
  std::string path;  // relative to the output folder, e.g. "se/Hit1.wav"
  Buffer buffer;
};

constexpr int kEffectRate = 44100;
// The voices are kept at half rate, as recorded voices often are; the platform resamples them.
constexpr int kVoiceRate = 22050;

// ---- Effects -------------------------------------------------------------------------------

// A frequency sweep from `from` to `to` over `seconds`, exponential in pitch.
double Sweep(double t, double seconds, double from, double to) {
  return from * std::pow(to / from, std::min(t / seconds, 1.0));
}

// Noise through a band-pass whose centre sweeps; `shape` gives the level over time.
template <typename Shape>
Buffer SweptNoise(double seconds, double from, double to, double q, uint32_t seed, Shape shape) {
  Buffer b = Buffer::Silence(kEffectRate, 1, seconds);
  Noise noise(seed);
  Resonator band(Resonator::Kind::BandPass, kEffectRate);
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    band.Tune(Sweep(t, seconds, from, to), q);
    b.samples[i] = static_cast<float>(band.Step(noise.Next()) * shape(t));
  }
  return b;
}

// A sine whose pitch falls from `from` to `to` with time constant `fall`, the body of a thump.
double Thump(double t, double from, double to, double fall) {
  const double phase = to * t + (from - to) * fall * (1.0 - std::exp(-t / fall));
  return std::sin(2 * kPi * phase);
}

Buffer NoHit1() {  // a whoosh
  return SweptNoise(0.18, 500, 2600, 2.5, 101,
                    [](double t) { return NoteEnvelope(t, 0.10, 0.04, 0.08); });
}

// How hard a noisy effect's tallest peaks are rounded off: without it, those few peaks would
// hold the effect quieter than the rest of the set.
constexpr double kNoisePeakDrive = 2.0;

Buffer NoHit2() {  // a quick swing
  Buffer b = SweptNoise(0.12, 1400, 5000, 3.0, 202, [](double t) { return PercEnvelope(t, 0.02, 0.04); });
  b.RoundPeaks(kNoisePeakDrive);
  return b;
}

Buffer Hit1() {  // a punch landing
  Buffer b = Buffer::Silence(kEffectRate, 1, 0.16);
  Noise noise(303);
  Resonator low(Resonator::Kind::LowPass, kEffectRate);
  low.Tune(3500, 0.8);
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    const double body = Thump(t, 260, 60, 0.025) * PercEnvelope(t, 0.001, 0.05);
    const double crack = low.Step(noise.Next()) * PercEnvelope(t, 0.0005, 0.015);
    b.samples[i] = static_cast<float>(0.8 * body + 0.9 * crack);
  }
  b.RoundPeaks(kNoisePeakDrive);
  return b;
}

Buffer BadHit1() {  // a dull knock
  Buffer b = Buffer::Silence(kEffectRate, 1, 0.2);
  Noise noise(404);
  Resonator low(Resonator::Kind::LowPass, kEffectRate);
  low.Tune(900, 0.9);
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    const double body = Thump(t, 130, 50, 0.04) * PercEnvelope(t, 0.002, 0.06);
    b.samples[i] = static_cast<float>(0.8 * body +
                                      0.5 * low.Step(noise.Next()) * PercEnvelope(t, 0.001, 0.03));
  }
  return b;
}

Buffer Item1() {  // two bright rising notes
  Buffer b = Buffer::Silence(kEffectRate, 1, 0.32);
  const double notes[2][2] = {{0.0, 1318.5}, {0.08, 1760.0}};
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    double v = 0;
    for (const auto& n : notes) {
      const double u = t - n[0];
      if (u >= 0) v += SoftSquare(n[1] * u) * PercEnvelope(u, 0.003, 0.07) * 0.5;
    }
    b.samples[i] = static_cast<float>(v);
  }
  return b;
}

Buffer Select() {  // a short blip
  Buffer b = Buffer::Silence(kEffectRate, 1, 0.07);
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    b.samples[i] = static_cast<float>(SoftSquare(Sweep(t, 0.02, 880, 990) * t) *
                                      PercEnvelope(t, 0.002, 0.025));
  }
  return b;
}

Buffer Dead1() {  // a burst that sinks away
  Buffer b = Buffer::Silence(kEffectRate, 1, 0.45);
  Noise noise(707);
  Resonator low(Resonator::Kind::LowPass, kEffectRate);
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    low.Tune(Sweep(t, 0.45, 4000, 200), 1.2);
    const double burst = low.Step(noise.Next()) * PercEnvelope(t, 0.002, 0.12);
    const double body = Thump(t, 320, 55, 0.08) * PercEnvelope(t, 0.002, 0.1);
    b.samples[i] = static_cast<float>(burst + 0.6 * body);
  }
  b.RoundPeaks(kNoisePeakDrive);
  return b;
}

Buffer SuperAction() {  // a rising charge with a shimmer
  const double seconds = 0.6;
  Buffer b = Buffer::Silence(kEffectRate, 1, seconds);
  Noise noise(808);
  Resonator high(Resonator::Kind::HighPass, kEffectRate);
  high.Tune(6000, 0.7);
  double phase = 0;
  for (size_t i = 0; i < b.samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    phase += Sweep(t, seconds * 0.8, 180, 1500) / kEffectRate;
    const double tremolo = 0.75 + 0.25 * std::sin(2 * kPi * 18 * t);
    const double level = NoteEnvelope(t, seconds - 0.15, 0.02, 0.15);
    b.samples[i] =
        static_cast<float>((SoftSaw(phase) * tremolo + 0.35 * high.Step(noise.Next())) * level);
  }
  return b;
}

// ---- Voices ---------------------------------------------------------------------------------

// The first three formants of a vowel, in Hz.
struct Formants {
  double f1, f2, f3;
};

Formants VowelFormants(char vowel) {
  switch (vowel) {
    case 'a':
      return {800, 1350, 2800};
    case 'e':
      return {500, 2000, 2850};
    case 'i':
      return {330, 2550, 3200};
    case 'o':
      return {520, 920, 2700};
    default:
      return {360, 820, 2600};  // 'u'
  }
}

// A vocal-like blip: a buzzing source with a pitch contour, shaped by formants that glide from
// vowel to vowel, after an optional consonant. An 'r' among the vowels is a quick tap (a dip in
// level); a leading 'y' starts from the i vowel.
struct VoiceRecipe {
  const char* path;
  double pitch;     // Hz at the start
  double pitchEnd;  // ratio to `pitch` at the end
  double seconds;
  char consonant;  // 0 none, 'h' breath, 's' hiss, 'k' or 't' a click
  const char* vowels;
  double vibrato;  // depth as a ratio of the pitch
};

Buffer Voice(const VoiceRecipe& recipe) {
  Buffer b = Buffer::Silence(kVoiceRate, 1, recipe.seconds);
  const size_t frames = b.samples.size();
  // A breath or a hiss takes a moment before the vowel; a click hardly any.
  double onset = 0.0;
  if (recipe.consonant == 'h' || recipe.consonant == 's') {
    onset = 0.05;
  } else if (recipe.consonant != 0) {
    onset = 0.015;
  }
  const std::string vowels = recipe.vowels;
  Noise noise(static_cast<uint32_t>(recipe.pitch * 1000 + vowels.size()));
  Resonator f1(Resonator::Kind::BandPass, kVoiceRate), f2(Resonator::Kind::BandPass, kVoiceRate),
      f3(Resonator::Kind::BandPass, kVoiceRate), hiss(Resonator::Kind::HighPass, kVoiceRate);
  hiss.Tune(recipe.consonant == 's' ? 4500 : 2500, 0.7);
  double phase = 0;
  const double voiced = recipe.seconds - onset;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kVoiceRate;
    // Where in the vowel string we are, gliding between neighbours.
    const double u =
        std::clamp((t - onset) / voiced, 0.0, 1.0) * static_cast<double>(vowels.size() - 1);
    const size_t k = std::min(static_cast<size_t>(u), vowels.size() - 1);
    const size_t k2 = std::min(k + 1, vowels.size() - 1);
    auto formantsOf = [&](size_t j) {
      const char c = vowels[j];
      if (c == 'r') return VowelFormants(j > 0 ? vowels[j - 1] : 'a');
      if (c == 'y') return VowelFormants('i');
      return VowelFormants(c);
    };
    const Formants a = formantsOf(k), c = formantsOf(k2);
    const double mix = std::clamp((u - static_cast<double>(k)) * 2.0 - 0.5, 0.0, 1.0);
    f1.Tune(a.f1 + (c.f1 - a.f1) * mix, 8);
    f2.Tune(a.f2 + (c.f2 - a.f2) * mix, 10);
    f3.Tune(a.f3 + (c.f3 - a.f3) * mix, 12);
    double tap = 1.0;
    const double nearest = std::round(u);
    if (vowels[static_cast<size_t>(nearest)] == 'r') {
      tap = 0.25 + 0.75 * std::min(1.0, std::fabs(u - nearest) * 3.0);
    }

    const double progress = t / recipe.seconds;
    double f0 = recipe.pitch * std::pow(recipe.pitchEnd, progress);
    f0 *= 1.0 + recipe.vibrato * std::sin(2 * kPi * 6.0 * t) * std::min(1.0, t / 0.1);
    phase += f0 / kVoiceRate;
    // The glottal buzz: harmonics falling off with their number, up to the band's top.
    double buzz = 0;
    const int harmonics = static_cast<int>(std::min(40.0, 4800.0 / f0));
    for (int h = 1; h <= harmonics; ++h) buzz += std::sin(2 * kPi * h * phase) / std::pow(h, 1.1);
    buzz += 0.05 * noise.Next();  // a little breath in the voice

    const double voicedLevel =
        t < onset ? 0.0 : NoteEnvelope(t - onset, voiced - 0.06, 0.015, 0.06);
    double v = (f1.Step(static_cast<float>(buzz)) + 0.6 * f2.Step(static_cast<float>(buzz)) +
                0.3 * f3.Step(static_cast<float>(buzz))) *
               voicedLevel * tap;
    if (recipe.consonant != 0 && t < onset + 0.02) {
      const double len = onset + 0.02;
      double level = recipe.consonant == 'k' || recipe.consonant == 't'
                         ? PercEnvelope(t, 0.001, 0.006) * 0.7
                         : NoteEnvelope(t, len - 0.02, 0.01, 0.02);
      v += hiss.Step(noise.Next()) * level * (recipe.consonant == 'h' ? 0.5 : 0.8);
    }
    b.samples[i] = static_cast<float>(v);
  }
  return b;
}

// In the order the game loads them. Apil's voice sits lower than Yome's; each line has its own
// vowels, length and contour.
const VoiceRecipe kVoices[] = {
    {"voice/yo_01.wav", 290, 1.15, 0.22, 0, "yo", 0.0},
    {"voice/attack_01.wav", 300, 0.85, 0.18, 'h', "a", 0.0},
    {"voice/attack_02.wav", 310, 0.8, 0.2, 0, "ya", 0.0},
    {"voice/attack_03.wav", 280, 1.3, 0.45, 't', "eiya", 0.02},
    {"voice/yo_02.wav", 300, 1.1, 0.14, 'h', "u", 0.0},
    {"voice/damage_01.wav", 320, 0.7, 0.26, 0, "ua", 0.0},
    {"voice/attack_04.wav", 300, 0.9, 0.3, 't', "a", 0.015},
    {"voice/damage_02.wav", 360, 0.65, 0.22, 0, "a", 0.0},
    {"voice/damage_03.wav", 340, 0.45, 0.8, 0, "aau", 0.03},
    {"voice/ORAORA.wav", 300, 1.1, 0.12, 0, "ora", 0.0},
    {"voice/yome_dead.wav", 460, 0.5, 0.7, 'k', "yaa", 0.035},
    {"voice/yome_atk2.wav", 420, 1.1, 0.2, 0, "ei", 0.0},
    {"voice/yome_atk3.wav", 430, 0.8, 0.3, 'h', "aa", 0.0},
    {"voice/yome_atk4.wav", 440, 0.85, 0.16, 0, "ya", 0.0},
    {"voice/yome_atk5.wav", 410, 0.9, 0.25, 't', "o", 0.0},
    {"voice/yome_damage1.wav", 480, 0.65, 0.22, 'k', "ya", 0.0},
    {"voice/yome_damage2.wav", 460, 0.7, 0.25, 0, "ua", 0.0},
    {"voice/yome_jump.wav", 430, 1.2, 0.15, 'h', "o", 0.0},
    {"voice/yome_shot1.wav", 420, 0.95, 0.25, 's', "a", 0.0},
};

// Writes a file, making its folders; false when either cannot be done (never throws).
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), error);
  if (error) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// The effects and voices, in the order the game loads them.
std::vector<ShortSound> MakeShortSounds() {
  std::vector<ShortSound> sounds = {
      {"se/NoHit1.wav", NoHit1()}, {"se/NoHit2.wav", NoHit2()},
      {"se/Hit1.wav", Hit1()},     {"se/BadHit1.wav", BadHit1()},
      {"se/Item1.wav", Item1()},   {"se/Select.wav", Select()},
      {"se/Dead1.wav", Dead1()},   {"se/SuperAction.wav", SuperAction()},
  };
  for (const VoiceRecipe& recipe : kVoices) sounds.push_back({recipe.path, Voice(recipe)});
  // The platform's resampling of a half-rate voice rings a little past its true peak (up to
  // 0.8 dB on the hisses): a voice keeps a dB more in hand so that it peaks at -6 dBFS as heard.
  for (ShortSound& s : sounds) {
    s.buffer.Master(s.buffer.rate == kEffectRate ? kShortPeakDb : kShortPeakDb - 1.0, kShortLoudnessDb);
  }
  return sounds;
}

}  // namespace

bool WriteGameSounds(const std::string& dataFolder, std::string* error) {
  const std::string base =
      dataFolder.empty() || dataFolder.back() == '/' ? dataFolder : dataFolder + "/";
  for (const ShortSound& s : MakeShortSounds()) {
    const auto wav = testdata::EncodeWav(s.buffer.ToInt16(), s.buffer.channels, s.buffer.rate);
    if (!WriteBytes(base + s.path, wav)) {
      *error = base + s.path;
      return false;
    }
  }
  for (const Song& song : GameSongs()) {
    const std::string path = base + "bgm/" + song.name + ".mp3";
    const Buffer music = RenderSong(song);
    const auto mp3 = EncodeMp3(music.ToInt16(), music.channels, music.rate);
    if (mp3.empty() || !WriteBytes(path, mp3)) {
      *error = path;
      return false;
    }
  }
  return true;
}

}  // namespace soundgen
