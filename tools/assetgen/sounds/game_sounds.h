// Every sound file the game loads: the effects (data/se), the voices (data/voice) and the music
// (data/bgm), synthesised and written under a folder.
#pragma once

#include <string>

namespace soundgen {

// Writes every effect, voice and piece of music into the game's data folder (its se/, voice/ and
// bgm/ folders), making the folders as needed. Returns false, with the failing path in `error`,
// when a file could not be made or written.
bool WriteGameSounds(const std::string& dataFolder, std::string* error);

}  // namespace soundgen
