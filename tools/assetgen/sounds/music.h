// Short pieces of music built from a few parameters: a chord progression, a melody drawn from the
// scale by a seeded walk, a bass line, a drum pattern and a soft pad. A looped piece is rendered
// on a ring, so the notes that ring past its end sound again at its start and the loop turns
// without a seam.
#pragma once

#include <cstdint>
#include <vector>

#include "synth.h"

namespace soundgen {

enum class Lead { Square, Saw, Sine };

struct Song {
  const char* name;  // the file's stem, e.g. "Stage1"
  double bpm;
  int bars;                 // 4 beats each
  int rootNote;             // MIDI note of the key's tonic in the bass octave
  bool minor;               // natural minor, else major
  std::vector<int> chords;  // scale degree (0..6) of each bar's chord, repeated over the bars
  Lead lead;
  int bassStyle;  // 0 quarter roots, 1 octave eighths, 2 root and fifth
  int drumStyle;  // 0 rock (kick 1 and 3), 1 four on the floor, 2 half time, 3 none
  uint32_t seed;  // picks the melody
  bool loop;      // false: a piece played once, which ends on its tonic and fades out
};

// Renders the piece as 44.1 kHz stereo. A looped piece is exactly `bars` bars long; one played
// once gets one more bar for its last chord to ring out.
Buffer RenderSong(const Song& song);

// The looped pieces and the two played once, in the order of the files they are written to.
const std::vector<Song>& GameSongs();

}  // namespace soundgen
