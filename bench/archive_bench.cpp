// Reading every entry of a 50 MB archive through the file-access table, stored and compressed,
// against zlib's inflate on the same data; and the cost of an open under a cached folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/file_access.h"
#include "archive_writer.h"
#include "testdata.h"

namespace {

// Benchmarks the archive reader on a corpus generated once in a temporary folder: fifty 1 MiB
// files of text-like data, packed into a stored archive, a compressed archive and a tiny one-entry
// archive. The read benchmarks open, size and read every entry through the file-access table.
// BM_DecodeBlocks and BM_ZlibInflate time the bare decoders on the same contents. The last
// benchmark counts file-system calls per open once the lookup cache is warm. TheCorpus builds
// everything on first use, before any timed loop.
constexpr int kFiles = 50;
constexpr size_t kFileSize = 1 << 20;  // 50 files of 1 MiB

// Data that compresses like game data: words and numbers with repeats near and far, and some
// noise.
std::vector<uint8_t> GameLikeBytes(size_t size, uint32_t seed) {
  static const char* const words[] = {"stage", "enemy", "player", "attack", "jump", "map", "boss", "item",
                                      "score", "0x1F", "Apil", "Yome", "damage", "wave", " ", "\n", "=", "42"};
  std::vector<uint8_t> out;
  out.reserve(size);
  // Xorshift generator seeded through a multiplicative hash, so each seed gives a different but
  // repeatable stream.
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  while (out.size() < size) {
    uint32_t r = next();
    // One draw in 16 copies 8 to 71 bytes from 1 to 4096 bytes back, and only once more than 4096
    // bytes exist; before that such draws emit a word. A copy may read bytes it has just appended,
    // repeating short patterns. Another one draw in 16 emits a single raw byte, and the rest emit
    // a word.
    if (r % 16 == 0 && out.size() > 4096) {
      size_t from = out.size() - 1 - (r >> 4) % 4096;
      size_t n = 8 + (r >> 20) % 64;
      for (size_t i = 0; i < n && out.size() < size; ++i) out.push_back(out[from + i]);
    } else if (r % 16 == 1) {
      out.push_back(static_cast<uint8_t>(r >> 8));
    } else {
      const char* w = words[(r >> 8) % (sizeof(words) / sizeof(words[0]))];
      while (*w != '\0' && out.size() < size) out.push_back(static_cast<uint8_t>(*w++));
    }
  }
  return out;
}

struct Corpus {
  std::string folder;
  std::vector<std::vector<uint8_t>> contents;
  // zlib level-6 compression of each file, for BM_ZlibInflate.
  std::vector<std::vector<uint8_t>> zlibBlobs;
  std::vector<std::vector<uint8_t>> blocks;  // the archive's compressed blocks
  // Sum of unpacked sizes, used as the bytes processed by every throughput benchmark.
  size_t totalBytes = 0;
  // On-disk sizes of the two archives, reported as archive_MB.
  size_t storedArchiveBytes = 0;
  size_t compressedArchiveBytes = 0;

  Corpus() {
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is kept in a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::vector<testdata::ArchiveFile> files;
    for (int i = 0; i < kFiles; ++i) {
      testdata::ArchiveFile f;
      f.path = "f" + std::to_string(i) + ".bin";
      f.contents = GameLikeBytes(kFileSize, static_cast<uint32_t>(i + 1));
      totalBytes += f.contents.size();
      contents.push_back(f.contents);
      // compressBound gives the worst-case size; compress2 writes the real length back, and the
      // blob is trimmed to it.
      uLongf length = compressBound(static_cast<uLong>(f.contents.size()));
      std::vector<uint8_t> blob(length);
      compress2(blob.data(), &length, f.contents.data(), static_cast<uLong>(f.contents.size()), 6);
      blob.resize(length);
      zlibBlobs.push_back(std::move(blob));
      blocks.push_back(testdata::CompressBlock(f.contents));
      files.push_back(std::move(f));
    }
    testdata::ArchiveOptions stored;
    stored.storage = testdata::Storage::Stored;
    std::vector<uint8_t> bytes = testdata::PackArchive(files, stored).bytes;
    storedArchiveBytes = bytes.size();
    testdata::WriteFile(folder + "/stored.dat", bytes);
    testdata::ArchiveOptions compressed;
    compressed.storage = testdata::Storage::Compressed;
    bytes = testdata::PackArchive(files, compressed).bytes;
    compressedArchiveBytes = bytes.size();
    testdata::WriteFile(folder + "/compressed.dat", bytes);
    // A one-entry archive used only by the open benchmark.
    testdata::WriteFile(folder + "/cached.dat",
                        testdata::PackArchive({testdata::ArchiveFile{"a.png", false, {1, 2, 3}}}, {}).bytes);
    // Working inside the folder, with the extension set to dat, lets the folder names used below
    // (stored, compressed and cached) stand for the archive files written here.
    if (chdir(folder.c_str()) != 0) std::abort();
    SetArchiveExtension("dat");
  }
  // The error_code overload keeps removal failures from throwing at exit.
  ~Corpus() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Corpus& TheCorpus() {
  // Function-local static: built on the first call and destroyed at program exit, which removes
  // the folder.
  static Corpus corpus;
  return corpus;
}

// Sizes each entry by seeking to the end and back, then reads it in one call; a handle of 0 means
// the open failed.
void ReadArchive(benchmark::State& state, const char* folder) {
  Corpus& corpus = TheCorpus();
  std::vector<uint8_t> buffer(kFileSize);
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      std::string path = std::string(folder) + "/f" + std::to_string(i) + ".bin";
      int h = FileAccessOpen(path.c_str(), 0, 1, 0);
      if (h == 0) state.SkipWithError("open failed");
      FileAccessSeek(h, 0, 2);
      size_t size = static_cast<size_t>(FileAccessTell(h));
      FileAccessSeek(h, 0, 0);
      if (FileAccessRead(buffer.data(), size, 1, h) != 1) state.SkipWithError("short read");
      FileAccessClose(h);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  // Bytes processed counts unpacked data, so stored and compressed runs are measured on the same
  // work, while the archive's size on disk goes into a counter.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.totalBytes));
  state.counters["archive_MB"] = static_cast<double>(std::string(folder) == "stored" ? corpus.storedArchiveBytes
                                                                                      : corpus.compressedArchiveBytes) /
                                 1e6;
}

void BM_ReadEveryEntryStored(benchmark::State& state) { ReadArchive(state, "stored"); }
void BM_ReadEveryEntryCompressed(benchmark::State& state) { ReadArchive(state, "compressed"); }

// The decoder alone, from memory, against zlib's inflate on the same data.
void BM_DecodeBlocks(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  std::vector<uint8_t> buffer(kFileSize);
  for (auto _ : state) {
    for (const auto& block : corpus.blocks) {
      // A negative result marks a corrupt block.
      if (ArchiveDecompress(block.data(), block.size(), buffer.data(), buffer.size()) < 0) {
        state.SkipWithError("corrupt");
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.totalBytes));
}

void BM_ZlibInflate(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  std::vector<uint8_t> buffer(kFileSize);
  size_t zlibBytes = 0;
  for (const auto& blob : corpus.zlibBlobs) zlibBytes += blob.size();
  for (auto _ : state) {
    for (const auto& blob : corpus.zlibBlobs) {
      // uncompress overwrites the length, so it is reset to the buffer size for each blob.
      uLongf length = static_cast<uLongf>(buffer.size());
      if (uncompress(buffer.data(), &length, blob.data(), static_cast<uLong>(blob.size())) != Z_OK) {
        state.SkipWithError("inflate failed");
      }
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(corpus.totalBytes));
  // Total compressed size, to compare with archive_MB.
  state.counters["zlib_MB"] = static_cast<double>(zlibBytes) / 1e6;
}

// An open under a folder whose archive the lookup cache holds: no candidate is tried, so the
// only file-system call is the stream's own open of the archive file.
void BM_OpenUnderCachedFolder(benchmark::State& state) {
  TheCorpus();
  // An untimed open first fills the lookup cache.
  int h = FileAccessOpen("cached/a.png", 0, 1, 0);
  FileAccessClose(h);
  uint64_t before = PlainFileSystemCalls();
  for (auto _ : state) {
    h = FileAccessOpen("cached/a.png", 0, 1, 0);
    if (h == 0) state.SkipWithError("open failed");
    FileAccessClose(h);
  }
  // File-system calls made during the loop, divided by the iteration count.
  state.counters["fs_calls_per_open"] =
      static_cast<double>(PlainFileSystemCalls() - before) / static_cast<double>(state.iterations());
}

// Millisecond units suit the whole-corpus passes; the open benchmark keeps the default unit.
BENCHMARK(BM_ReadEveryEntryStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryEntryCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUnderCachedFolder);

}  // namespace

BENCHMARK_MAIN();
