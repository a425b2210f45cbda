// Fuzz target of the archive reader. The input's first byte steers the reads; the rest is an
// archive file. Each input is opened as an archive file and as a memory image, every entry
// reachable through its directory tree is looked up and read (whole and in pieces, which must
// agree), odd paths are looked up, the bytes are decoded as a compressed block, and the text is
// run through the absolute-path and archive search.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "archive/file_access.h"

namespace {

#define CHECK(condition)                                                       \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__); \
      __builtin_trap();                                                        \
    }                                                                          \
  } while (0)

void ReadEntry(ArchiveState* archive, const std::string& path, uint8_t steer) {
  ArchiveStream whole;
  if (ArchiveStreamOpen(&whole, archive, path.c_str(), 0) != 0) return;
  const uint64_t size = whole.entry.unpackedSize;
  std::vector<uint8_t> all(static_cast<size_t>(size) + 1);
  size_t got = ArchiveStreamRead(&whole, all.data(), all.size());
  CHECK(got <= size);
  CHECK(ArchiveStreamTell(&whole) == static_cast<long long>(got));
  all.resize(got);
  ArchiveStreamSeek(&whole, -static_cast<long long>(steer), 2);
  CHECK(ArchiveStreamTell(&whole) >= 0 && static_cast<uint64_t>(ArchiveStreamTell(&whole)) <= size);
  CHECK(ArchiveStreamEof(&whole) == 0);
  ArchiveStreamClose(&whole);

  ArchiveStream pieces;
  CHECK(ArchiveStreamOpen(&pieces, archive, path.c_str(), steer & 1) == 0);
  size_t chunk = 1 + (steer >> 1);
  std::vector<uint8_t> buffer(chunk);
  std::vector<uint8_t> joined;
  while (size_t n = ArchiveStreamRead(&pieces, buffer.data(), chunk)) {
    CHECK(n <= chunk);
    // A deferred read's bytes are ready once the stream is idle.
    CHECK(ArchiveStreamIsIdle(&pieces) == 1);
    joined.insert(joined.end(), buffer.begin(), buffer.begin() + n);
    CHECK(joined.size() <= size);
  }
  CHECK(ArchiveStreamIsIdle(&pieces) == 1);
  CHECK(ArchiveStreamEof(&pieces) == -1 || joined.size() < size);
  ArchiveStreamClose(&pieces);
  CHECK(joined == all);
}

// Every entry reachable from the root, by the upper-case forms of the names, a bounded number.
void ReadEverything(ArchiveState* archive, uint8_t steer) {
  struct Pending {
    uint32_t dir;
    std::string prefix;
    int depth;
  };
  std::vector<Pending> pending{{archive->rootDir, "", 0}};
  std::set<uint32_t> seen{archive->rootDir};
  int budget = 256;
  while (!pending.empty() && budget > 0) {
    Pending at = pending.back();
    pending.pop_back();
    ArchiveDirEntry dir;
    if (!ArchiveReadDirEntry(*archive, at.dir, &dir)) continue;
    ArchiveFileEntry entry;
    for (uint64_t i = 0; budget > 0 && ArchiveReadDirMember(*archive, dir, i, &entry); ++i, --budget) {
      const uint8_t* upper;
      size_t bytes;
      if (!ArchiveNameUpper(*archive, entry.nameOffset, &upper, &bytes)) continue;
      std::string name(reinterpret_cast<const char*>(upper), strnlen(reinterpret_cast<const char*>(upper), bytes));
      std::string path = at.prefix + name;
      if ((entry.attributes & kArchiveDirectoryAttribute) != 0) {
        if (at.depth < 16 && seen.insert(entry.dataOffset).second) pending.push_back({entry.dataOffset, path + "\\", at.depth + 1});
      } else {
        ReadEntry(archive, path, steer);
      }
    }
  }
  for (const char* odd : {"..", ".", "/", "a//b", "\x82", "image/", "//x", "a/../b"}) ReadEntry(archive, odd, steer);
  std::string longName(300, 'N');
  ReadEntry(archive, longName, steer);
  ArchiveFindState find;
  FileFindInfo info;
  if (ArchiveFindFirstEntry(archive, "*", &find, &info) == 0) {
    for (int guard = 0; guard < 4096 && ArchiveFindNextEntry(&find, &info) == 0; ++guard) {
      CHECK(strnlen(info.name, sizeof(info.name)) < sizeof(info.name));
    }
  }
  CHECK(archive->currentDir == archive->rootDir);
}

void FuzzFileMode(const uint8_t* data, size_t size, uint8_t steer) {
  int fd = memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0) return;
  size_t written = 0;
  while (written < size) {
    ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  ArchiveState archive;
  if (written == size && ArchiveOpenFile(&archive, path, nullptr) == 0) {
    ReadEverything(&archive, steer);
    ArchiveClose(&archive);
  }
  close(fd);
}

void FuzzMemoryMode(const uint8_t* data, size_t size, uint8_t steer) {
  if (size == 0) return;
  std::vector<uint8_t> image(data, data + size);
  ArchiveState archive;
  if (ArchiveOpenMemory(&archive, image.data(), image.size(), nullptr) != 0) {
    CHECK(std::memcmp(image.data(), data, size) == 0);
    return;
  }
  ReadEverything(&archive, steer);
  ArchiveClose(&archive);
  CHECK(std::memcmp(image.data(), data, size) == 0);  // scrambled back exactly
}

void FuzzDecompress(const uint8_t* data, size_t size, uint8_t steer) {
  size_t outputSize = size < 9 ? 0 : (data[0] | (data[1] << 8) | ((steer & 0x0F) << 16));
  std::vector<uint8_t> output(outputSize + 1);
  int64_t result = ArchiveDecompress(data, size, output.data(), outputSize);
  CHECK(result == -1 || (result >= 0 && static_cast<uint64_t>(result) <= outputSize));
}

void FuzzPaths(const uint8_t* data, size_t size, uint8_t steer) {
  std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 400));
  text.resize(strnlen(text.c_str(), text.size()));
  char full[kArchiveFullPathSize];
  if (ArchiveFullPath(full, text.c_str()) == 0) {
    std::string f = full;
    CHECK(!f.empty() && f[0] == '/' && f.size() <= 255);
    size_t last = f.rfind('/');
    std::string head = f.substr(0, last + 1);
    CHECK(head.find("//") == std::string::npos);
    CHECK(head.find("/./") == std::string::npos);
    CHECK(head.find("/../") == std::string::npos);
  }
  // The search asks the file system about every candidate: one input in eight runs it.
  char archivePath[256];
  char inside[256];
  int index = -1;
  if ((steer & 7) == 0 && ArchiveLocateForPath(text.c_str(), &index, archivePath, inside) == 0) {
    CHECK(ArchiveSlotAt(index) != nullptr);
    ArchiveGiveBack(index);
  }
  size_t half = text.size() / 2;
  ArchiveWildcardMatch(text.substr(0, half).c_str(), text.substr(half).c_str(), text.empty() ? 0 : text[0] & 7);
  char folder[300], name[300];
  ArchiveSplitPath(text.c_str(), 1, folder, sizeof(folder), name, sizeof(name));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The search only opens and reads candidate archives; it writes nothing.
  SetArchiveExtension("dat");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t steer = data[0];
  data += 1;
  size -= 1;
  FuzzFileMode(data, size, steer);
  FuzzMemoryMode(data, size, steer);
  FuzzDecompress(data, size, steer);
  FuzzPaths(data, size, steer);
  return 0;
}
