// Packs a folder into an archive, the way the game's data ships: data/ becomes data.dat.
//
//   pack_archive [--version N] [--fallback-key] [--store | --compress | --smallest] FOLDER OUTPUT
//
// Version 0 to 5 (default 5). Files are compressed by default (versions 2 to 5; versions 0 and 1
// always store them); --store keeps them as they are, --smallest keeps whichever is smaller.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive_writer.h"

int main(int argc, char** argv) {
  testdata::ArchiveOptions options;
  std::string folder;
  std::string output;
  auto usage = [&] {
    std::fprintf(stderr,
                 "usage: %s [--version N] [--fallback-key] [--store | --compress | --smallest] FOLDER OUTPUT\n",
                 argv[0]);
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--version" && i + 1 < argc) {
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || v < 0 || v > 5) return usage();
      options.version = static_cast<int>(v);
    } else if (arg == "--fallback-key") {
      options.key = testdata::ArchiveKeyChoice::Fallback;
    } else if (arg == "--store") {
      options.storage = testdata::Storage::Stored;
    } else if (arg == "--compress") {
      options.storage = testdata::Storage::Compressed;
    } else if (arg == "--smallest") {
      options.storage = testdata::Storage::Auto;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else if (folder.empty()) {
      folder = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return usage();
    }
  }
  if (folder.empty() || output.empty()) return usage();
  std::string error;
  if (!testdata::PackFolder(folder, output, options, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
