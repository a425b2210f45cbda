/*
 * Renders each piece of music into a stereo 44.1 kHz buffer. RenderSong lays down pad chords and
 * bass bar by bar, then drums by the eighth, then a lead line: MakeMelody's seeded tune, or a
 * climbing jingle for a one-bar piece played once. Every note is summed in through a Canvas, which
 * wraps a looped piece's overhang back to the start or cuts a one-off piece's at the end. A
 * one-off piece also gets a closing bar with a held tonic and a linear fade, and the mix is
 * mastered last. GameSongs holds the fixed set of pieces.
 */
#include "music.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

constexpr int kRate = 44100;
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Rounds toward negative infinity, unlike `/`: FloorDiv(-1, 7) is -1, where -1 / 7 would be 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The MIDI note of a scale degree counted from the tonic at `root` (degree 7 is the octave).
int DegreeNote(const Song& song, int degree) {
  const int* scale = song.minor ? kMinor : kMajor;
  // A negative degree borrows from the octave below: in major, degree -1 gives octave -1 and
  // scale[6] = 11, one semitone under the root.
  const int octave = FloorDiv(degree, 7);
  return song.rootNote + 12 * octave + scale[degree - 7 * octave];
}

// Adds a note into a stereo buffer. On a ring (a looped piece) whatever passes the end comes in
// again at the start; otherwise it is cut at the end.
class Canvas {
 public:
  // The Canvas does not own the buffer, which must outlive it; notes are added into whatever the
  // buffer already holds, so overlaps sum.
  Canvas(Buffer* buffer, bool ring) : buffer_(buffer), ring_(ring) {}

  template <typename Voice>
  void Add(double startSeconds, double seconds, float left, float right, Voice&& voice) {
    const long frames = static_cast<long>(buffer_->Frames());
    // Start and length are rounded to whole frames. The voice is given time from the note's own
    // start, not from the piece's start.
    const long start = std::lround(startSeconds * kRate);
    const long count = std::lround(seconds * kRate);
    for (long i = 0; i < count; ++i) {
      long at = start + i;
      // On a ring, a note running past the end wraps onto the opening frames of the same buffer,
      // so the loop seam carries the tail.
      if (ring_) {
        at %= frames;
      } else if (at >= frames) {
        break;
      }
      const float v = voice(static_cast<double>(i) / kRate);
      // Frames are interleaved: frame `at` is stored at samples 2*at (left) and 2*at+1 (right).
      buffer_->samples[static_cast<size_t>(at) * 2] += v * left;
      buffer_->samples[static_cast<size_t>(at) * 2 + 1] += v * right;
    }
  }

 private:
  Buffer* buffer_;
  bool ring_;
};

double LeadWave(Lead lead, double phase) {
  switch (lead) {
    case Lead::Square:
      return SoftSquare(phase) * 0.7;
    case Lead::Saw:
      return SoftSaw(phase);
    case Lead::Sine:
      break;
  }
  // Sine and any unlisted kind reach this: a sine with a quieter octave partial.
  return std::sin(2 * kPi * phase) * 0.8 + std::sin(4 * kPi * phase) * 0.2;
}

void AddLead(Canvas& canvas, const Song& song, double start, double length, int note, float gain) {
  const double f = NoteFrequency(note);
  const double release = 0.06;
  canvas.Add(start, length + release, 0.85f, 1.0f, [&](double t) {
    // A gentle vibrato once the note has settled.
    const double vib = t > 0.15 ? 0.004 * std::sin(2 * kPi * 5.5 * (t - 0.15)) : 0.0;
    // Adding f*vib/(2π·5.5) to the phase makes the frequency swing by ±0.4% at 5.5 Hz, since that
    // term's derivative is f·0.004·cos.
    const double phase = f * t + f * vib / (2 * kPi * 5.5);
    // On top of the note envelope, the level settles from 1.0 toward 0.75 at a rate of 4 per
    // second.
    const double env = NoteEnvelope(t, length, 0.01, release) * (0.75 + 0.25 * std::exp(-t * 4));
    return static_cast<float>(LeadWave(song.lead, phase) * env * gain);
  });
}

void AddBass(Canvas& canvas, double start, double length, int note) {
  const double f = NoteFrequency(note);
  const double release = 0.03;
  canvas.Add(start, length + release, 1.0f, 1.0f, [&](double t) {
    const double w = 2 * kPi * f * t;
    const double wave = 0.7 * std::sin(w) + 0.25 * std::sin(2 * w) + 0.12 * std::sin(3 * w);
    return static_cast<float>(wave * NoteEnvelope(t, length, 0.005, release) * 0.30);
  });
}

void AddPad(Canvas& canvas, double start, double length, const std::vector<int>& notes,
            float gain) {
  const double release = 0.12;
  for (size_t k = 0; k < notes.size(); ++k) {
    const double f = NoteFrequency(notes[k]);
    // Alternate notes lean left (1.0, 0.8) and right (0.8, 1.0); the two gains always sum to 1.8.
    const float left = k % 2 == 0 ? 1.0f : 0.8f;
    canvas.Add(start, length + release, left, 1.8f - left, [&](double t) {
      const double w = 2 * kPi * f * t;
      // A slightly sharp octave (2.002×) adds a slow beating to the pad.
      const double wave = std::sin(w) + 0.3 * std::sin(2 * w * 1.002);
      return static_cast<float>(wave * NoteEnvelope(t, length, 0.04, release) * gain);
    });
  }
}

void AddKick(Canvas& canvas, double start) {
  canvas.Add(start, 0.25, 1.0f, 1.0f, [](double t) {
    // The pitch falls from 150 to 45 Hz; its phase is the integral of that sweep.
    const double phase = 45.0 * t + (150.0 - 45.0) * 0.03 * (1.0 - std::exp(-t / 0.03));
    return static_cast<float>(std::sin(2 * kPi * phase) * PercEnvelope(t, 0.002, 0.07) * 0.55);
  });
}

void AddSnare(Canvas& canvas, double start, uint32_t seed, float gain) {
  // The noise and filter live across every frame of this one hit, so their state carries from
  // sample to sample, and the seed fixes the hit's noise.
  Noise noise(seed);
  Resonator tone(Resonator::Kind::HighPass, kRate);
  tone.Tune(1500, 0.7);
  canvas.Add(start, 0.2, 1.0f, 0.95f, [&](double t) {
    const double body = std::sin(2 * kPi * 185.0 * t) * PercEnvelope(t, 0.001, 0.04);
    const double hiss = tone.Step(noise.Next()) * PercEnvelope(t, 0.001, 0.06);
    return static_cast<float>((0.5 * body + 0.8 * hiss) * gain);
  });
}

void AddHat(Canvas& canvas, double start, uint32_t seed, float gain) {
  Noise noise(seed);
  Resonator high(Resonator::Kind::HighPass, kRate);
  high.Tune(7000, 0.8);
  canvas.Add(start, 0.08, 0.7f, 1.0f, [&](double t) {
    return static_cast<float>(high.Step(noise.Next()) * PercEnvelope(t, 0.001, 0.018) * gain);
  });
}

// The melody's scale degrees (relative to the tonic two octaves above the bass) and onsets, one
// entry per eighth; -100 marks an eighth on which the previous note goes on.
constexpr int kHold = -100;

std::vector<int> MakeMelody(const Song& song) {
  // A 32-bit linear congruential generator with unsigned wraparound, so the same song seed gives
  // the same tune on every run.
  uint32_t state = song.seed * 2654435761u + 12345u;
  auto next = [&state](int range) {
    state = state * 1664525u + 1013904223u;
    // The low 8 bits are dropped before the modulo, since they cycle with short periods in this
    // generator.
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
  };
  // One rhythm of two bars, used throughout so the tune is recognisable.
  bool onset[16];
  // The first eighth of each bar is always an onset; each other eighth is one when next(10) is
  // below 6.
  for (int i = 0; i < 16; ++i) onset[i] = i % 8 == 0 || next(10) < 6;
  const int eighths = song.bars * 8;
  // For 4 bars: 32 eighths, half = 16, so eighths 16 to 23 copy 0 to 7 and the last bar, 24 to 31,
  // is drawn fresh.
  const int half = std::max(8, eighths / 2);
  std::vector<int> melody(static_cast<size_t>(eighths), kHold);
  // The tune starts on degree 7 or 9.
  int degree = 7 + 2 * next(2);
  for (int i = 0; i < eighths; ++i) {
    const int bar = i / 8;
    const bool secondHalf = i >= half && i < eighths - 8;
    if (secondHalf) {  // the second half answers the first, bar for bar, but for its last bar
      melody[static_cast<size_t>(i)] = melody[static_cast<size_t>(i - half)];
      // Following the copied notes keeps the fresh last bar moving on from the end of the repeat.
      if (melody[static_cast<size_t>(i)] != kHold) degree = melody[static_cast<size_t>(i)];
      continue;
    }
    if (!onset[i % 16]) continue;
    // A step of up to two degrees, drawn back toward the middle of the range once it strays.
    int step = next(5) - 2;
    // Reflecting the step, not dropping it, keeps the tune moving while pulling it back toward the
    // middle of 3 to 13.
    if (degree < 6 && step < 0) step = -step;
    if (degree > 11 && step > 0) step = -step;
    degree = std::clamp(degree + step, 3, 13);
    if (i % 2 == 0) {
      // On the beat, land on a tone of the bar's chord.
      const int chord = song.chords[static_cast<size_t>(bar) % song.chords.size()];
      int best = degree;
      int bestDistance = 99;
      for (int d = degree - 3; d <= degree + 3; ++d) {
        const int rel = ((d - chord) % 7 + 7) % 7;
        // Ties go to the lower degree, since only a strictly smaller distance replaces the first
        // one found: degree 8 on chord 5 has 7 and 9 at distance 1 and lands on 7.
        if ((rel == 0 || rel == 2 || rel == 4) && std::abs(d - degree) < bestDistance) {
          best = d;
          bestDistance = std::abs(d - degree);
        }
      }
      degree = best;
    }
    melody[static_cast<size_t>(i)] = degree;
  }
  return melody;
}

}  // namespace

Buffer RenderSong(const Song& song) {
  // At 120 bpm: beat 0.5 s, bar 2 s, eighth 0.25 s.
  const double beat = 60.0 / song.bpm;
  const double barSeconds = 4 * beat;
  const double eighth = beat / 2;
  const int totalBars = song.loop ? song.bars : song.bars + 1;
  // A one-off piece gets its closing bar plus 0.4 s for release tails.
  const double seconds = totalBars * barSeconds + (song.loop ? 0.0 : 0.4);
  Buffer out = Buffer::Silence(kRate, 2, seconds);
  if (song.loop) {
    // The ring's length must be the piece's exact length in frames.
    out.samples.resize(static_cast<size_t>(std::lround(song.bars * barSeconds * kRate)) * 2);
  }
  Canvas canvas(&out, song.loop);

  // Chords, pad and bass.
  for (int bar = 0; bar < totalBars; ++bar) {
    // `last` can only hold for a one-off piece, since a looped piece's bars stop before song.bars.
    const bool last = bar == song.bars;  // the closing bar of a piece played once
    const int chord = last ? 0 : song.chords[static_cast<size_t>(bar) % song.chords.size()];
    const double start = bar * barSeconds;
    std::vector<int> pad = {DegreeNote(song, chord) + 12, DegreeNote(song, chord + 2) + 12,
                            DegreeNote(song, chord + 4) + 12};
    // The closing bar is the tonic chord, held for 0.9 of the bar and louder than the rest of the
    // pad.
    AddPad(canvas, start, last ? barSeconds * 0.9 : barSeconds, pad, last ? 0.09f : 0.05f);
    const int root = DegreeNote(song, chord);
    if (last) {
      AddBass(canvas, start, barSeconds * 0.9, root);
      continue;
    }
    for (int e = 0; e < 8; ++e) {
      const double at = start + e * eighth;
      // Style 0: root on every beat; 1: eighths alternating root and its octave; any other: root
      // on beats 1 and 3, the chord's fifth on beats 2 and 4.
      switch (song.bassStyle) {
        case 0:
          if (e % 2 == 0) AddBass(canvas, at, beat * 0.9, root);
          break;
        case 1:
          AddBass(canvas, at, eighth * 0.85, root + (e % 2 == 1 ? 12 : 0));
          break;
        default:
          if (e % 2 == 0)
            AddBass(canvas, at, beat * 0.9, e % 4 == 2 ? DegreeNote(song, chord + 4) : root);
          break;
      }
    }
  }

  // Drums.
  for (int bar = 0; bar < song.bars && song.drumStyle != 3; ++bar) {
    // The final eighth of the piece's last bar always adds a snare as a fill.
    const bool fill = bar == song.bars - 1;
    for (int e = 0; e < 8; ++e) {
      const double at = bar * barSeconds + e * eighth;
      const uint32_t seed = static_cast<uint32_t>(song.seed + bar * 8 + e);
      bool kick = false, snare = false;
      // Style 0: kicks on beats 1 and 3, plus one before beat 4 in odd bars; 1: a kick on every
      // beat; others: a kick on beat 1 and a snare only on beat 3. Style 3 plays no drums at all.
      switch (song.drumStyle) {
        case 0:
          kick = e == 0 || e == 4 || (e == 5 && bar % 2 == 1);
          snare = e == 2 || e == 6;
          break;
        case 1:
          kick = e % 2 == 0;
          snare = e == 2 || e == 6;
          break;
        default:
          kick = e == 0 || (e == 3 && bar % 2 == 1);
          snare = e == 4;
          break;
      }
      if (fill && e == 7) snare = true;
      if (kick) AddKick(canvas, at);
      if (snare) AddSnare(canvas, at, seed, song.drumStyle == 2 ? 0.18f : 0.26f);
      // Hats fall on every eighth, except in style 1, where they fall only on the off-beats; their
      // seed differs from the snare's.
      if (song.drumStyle != 1 || e % 2 == 1) AddHat(canvas, at, seed * 7u + 1u, 0.09f);
    }
  }

  // Melody, two octaves above the bass.
  Song high = song;
  // Only the copy's root is raised, so DegreeNote(high, d) is degree d two octaves up.
  high.rootNote += 24;
  if (!song.loop && song.bars == 1) {
    // A jingle: the tonic chord climbed in eighths.
    const int steps[8] = {0, 2, 4, 7, 9, 11, 14, 14};
    // Only the first seven steps are played, so the jingle spans three and a half beats.
    for (int e = 0; e < 7; ++e)
      AddLead(canvas, song, e * eighth, eighth * 0.9, DegreeNote(high, steps[e]), 0.2f);
  } else {
    const std::vector<int> melody = MakeMelody(song);
    for (size_t i = 0; i < melody.size(); ++i) {
      if (melody[i] == kHold) continue;
      // A note lasts through all the held eighths after it, shortened to 92% for a small gap: a
      // note followed by two holds lasts 3 × 0.92 eighths.
      size_t end = i + 1;
      while (end < melody.size() && melody[end] == kHold) ++end;
      AddLead(canvas, song, static_cast<double>(i) * eighth,
              static_cast<double>(end - i) * eighth * 0.92, DegreeNote(high, melody[i]), 0.17f);
    }
  }
  if (!song.loop) {
    // The closing bar: the tonic held, fading out.
    const double start = song.bars * barSeconds;
    AddLead(canvas, song, start, barSeconds * 0.85, DegreeNote(high, 7), 0.17f);
    const size_t from = static_cast<size_t>(std::lround(start * kRate));
    const size_t frames = out.Frames();
    for (size_t i = from; i < frames; ++i) {
      // A linear fade from 1 at the closing bar's first frame down to 1/(frames - from) at the
      // last frame; it is applied after the closing note so it shapes that note too.
      const float fade = static_cast<float>(frames - i) / static_cast<float>(frames - from);
      out.samples[2 * i] *= fade;
      out.samples[2 * i + 1] *= fade;
    }
  }
  // Mastering comes last, on the full mix including the fade.
  out.Master(kMusicPeakDb, kMusicLoudnessDb);
  return out;
}

const std::vector<Song>& GameSongs() {
  // Built on the first call and returned by reference from then on.
  static const std::vector<Song> songs = {
      {"Stage0", 120, 4, 48, false, {0, 4, 5, 3}, Lead::Square, 0, 0, 1, true},
      {"Stage1", 132, 4, 45, true, {0, 5, 2, 6}, Lead::Square, 1, 0, 2, true},
      {"Stage2", 140, 4, 40, true, {0, 3, 6, 2}, Lead::Saw, 2, 1, 3, true},
      {"Stage3", 110, 4, 38, true, {0, 6, 0, 4}, Lead::Sine, 0, 2, 4, true},
      {"Stage4", 144, 4, 43, false, {0, 3, 4, 3}, Lead::Square, 1, 1, 5, true},
      {"Stage5", 150, 4, 41, true, {0, 5, 6, 0}, Lead::Saw, 1, 0, 6, true},
      {"Chicken_Rock", 160, 4, 40, true, {0, 0, 5, 6}, Lead::Saw, 1, 0, 7, true},
      {"Dark_Master", 100, 4, 36, true, {0, 5, 3, 4}, Lead::Square, 2, 2, 8, true},
      {"Battle1", 168, 4, 47, true, {0, 5, 6, 0}, Lead::Saw, 1, 1, 9, true},
      {"Survival", 150, 4, 43, true, {0, 3, 5, 4}, Lead::Square, 2, 0, 10, true},
      {"ex_stage", 126, 4, 37, true, {0, 5, 0, 6}, Lead::Sine, 1, 1, 11, true},
      {"Clear", 250, 1, 48, false, {0}, Lead::Square, 0, 3, 12, false},
      {"Apil", 90, 15, 41, false, {0, 5, 3, 4}, Lead::Sine, 0, 2, 13, false},
  };
  return songs;
}

}  // namespace soundgen
