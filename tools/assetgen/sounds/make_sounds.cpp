// Writes the game's effects, voices and music into a data folder (its se/, voice/ and bgm/), the
// same bytes on every run: make_sounds <data folder>.
#include <cstdio>
#include <string>

#include "game_sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  std::string failed;
  if (!soundgen::WriteGameSounds(argv[1], &failed)) {
    std::fprintf(stderr, "%s: could not write %s\n", argv[0], failed.c_str());
    return 1;
  }
  return 0;
}
