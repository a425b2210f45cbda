// Writes the fuzz target's seeds: small archives of every version, with either key, stored and
// compressed, each behind the steering byte the target reads first.
#include <cstdio>
#include <filesystem>
#include <string>

#include "archive_writer.h"
#include "testdata.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  // The 600 bytes cycle through the nine-letter pattern and each value rises by one every 97
  // bytes, so the data repeats but keeps shifting; i = 100 gives 'b' + 1, which is 'c'.
  std::vector<uint8_t> repeats;
  for (int i = 0; i < 600; ++i) repeats.push_back(static_cast<uint8_t>("abcabcabd"[i % 9] + i / 97));
  std::vector<testdata::ArchiveFile> files(5);
  files[0].path = "credit.png";
  files[0].contents = repeats;
  files[1].path = "image/Title.png";
  files[1].contents = std::vector<uint8_t>(repeats.begin(), repeats.begin() + 77);
  files[2].path = "image/end/e.jpg";
  files[2].contents = {1, 2, 3};
  files[3].path = "empty";
  files[3].isDirectory = true;
  // This path has a leading byte outside ASCII.
  files[4].path = "\x82" "a.txt";
  files[4].contents = {0x82, 0x61};
  int count = 0;
  for (int version = 0; version <= 5; ++version) {
    for (auto key : {testdata::ArchiveKeyChoice::Primary, testdata::ArchiveKeyChoice::Fallback}) {
      for (auto storage : {testdata::Storage::Stored, testdata::Storage::Compressed}) {
        // Versions 0 and 1 get only stored archives, so the loops write 4 + 16 = 20 seeds, named
        // seed0 to seed19.
        if (version < 2 && storage == testdata::Storage::Compressed) continue;
        testdata::ArchiveOptions options;
        options.version = version;
        options.key = key;
        options.storage = storage;
        // The steering byte is count * 37 cut to 8 bits, so count 7 gives 259, which becomes 3.
        // Even counts also put the table first.
        options.tableFirst = (count % 2) == 0;
        std::vector<uint8_t> bytes{static_cast<uint8_t>(count * 37)};
        std::vector<uint8_t> archive = testdata::PackArchive(files, options).bytes;
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        testdata::WriteFile(std::string(argv[1]) + "/seed" + std::to_string(count++), bytes);
      }
    }
  }
  return 0;
}
