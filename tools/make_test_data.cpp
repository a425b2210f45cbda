// Writes a small stand-in data/ tree (every picture and sound the game loads) under a folder.
#include <cstdio>

#include "testdata.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  testdata::WriteGameDataTree(argv[1]);
  return 0;
}
