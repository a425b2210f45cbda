// Every sound file the game loads: the effects (data/se), the voices (data/voice) and the music
// (data/bgm), synthesised and written under a folder.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace soundgen {

// A short effect or voice, before it is written as a WAV.
struct ShortSound {
  std::string path;  // relative to the output folder, e.g. "data/se/Hit1.wav"
  Buffer buffer;
};

// The effects and voices, in the order the game loads them.
std::vector<ShortSound> MakeShortSounds();

// Writes every effect, voice and piece of music under `root` (root/data/se, root/data/voice,
// root/data/bgm). Returns false, with the failing path in `error`, when a file could not be made
// or written.
bool WriteGameSounds(const std::string& root, std::string* error);

// The paths WriteGameSounds writes, relative to root.
std::vector<std::string> GameSoundPaths();

}  // namespace soundgen
