/*
 * Sets up the archive reader's tests and supplies their helpers. Each test's SetUp puts the reader
 * back to its start state with the log on and the extension "dat", then moves into the temporary
 * folder. TearDown resets the reader and returns to the directory SetUp noted. The helpers build
 * archives and sample bytes, read data back through the file-access table and streams, and raise
 * the open-file limit for capacity tests.
 */
#include "archive_fixture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "os/services.h"
#include "testdata.h"

void ArchiveTest::SetUp() {
  char cwd[4096];
  // Noted before the chdir below so TearDown can return; "/" stands in when getcwd fails.
  originalDirectory_ = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
  SetPlatformLogEnabled(1);
  ArchiveResetForTests();
  InstallFileAccessTable(nullptr);
  SetArchiveExtension("dat");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

void ArchiveTest::TearDown() {
  ArchiveResetForTests();
  ASSERT_EQ(chdir(originalDirectory_.c_str()), 0);
}

std::string ArchiveTest::Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
  std::string path = dir / relative;
  EXPECT_TRUE(testdata::WriteFile(path, bytes)) << path;
  return path;
}

std::string ArchiveTest::WriteArchive(const std::string& relative, const std::vector<testdata::ArchiveFile>& files,
                                      const testdata::ArchiveOptions& options) {
  return Write(relative, testdata::PackArchive(files, options).bytes);
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> SampleBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> out;
  out.reserve(size);
  // The seed is spread by a multiply, then the lambda steps a 32-bit xorshift.
  uint32_t state = seed * 2654435761u + 12345u;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  while (out.size() < size) {
    uint32_t r = next();
    size_t left = size - out.size();
    // r % 4 picks the piece: 0 a run, 1 a repeat, 2 and 3 noise, so noise is half the picks. For
    // example, r % 4 == 0 with (r >> 8) % 40 == 9 gives a run of 10 bytes, cut to what is left.
    switch (r % 4) {
      case 0: {  // a run
        size_t n = std::min<size_t>(left, 1 + (r >> 8) % 40);
        out.insert(out.end(), n, static_cast<uint8_t>(r >> 16));
        break;
      }
      case 1: {  // a repeat of earlier bytes
        // Below 8 bytes nothing is added and the loop draws again.
        if (out.size() < 8) break;
        size_t distance = 1 + (r >> 8) % std::min<size_t>(out.size(), 70000);
        size_t n = std::min<size_t>(left, 4 + (r >> 20) % 300);
        // Copied byte by byte, so a length above the distance overlaps its own output and repeats
        // a short pattern.
        for (size_t i = 0; i < n; ++i) out.push_back(out[out.size() - distance]);
        break;
      }
      default: {  // noise
        size_t n = std::min<size_t>(left, 1 + (r >> 8) % 16);
        for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(next()));
        break;
      }
    }
  }
  return out;
}

testdata::ArchiveFile File(const std::string& path, const std::vector<uint8_t>& contents, testdata::Storage storage) {
  testdata::ArchiveFile f;
  f.path = path;
  f.contents = contents;
  f.storage = storage;
  return f;
}

testdata::ArchiveFile Folder(const std::string& path) {
  testdata::ArchiveFile f;
  f.path = path;
  f.isDirectory = true;
  return f;
}

std::vector<uint8_t> ReadAll(ArchiveStream* stream) {
  // Asks for 16 bytes more than the entry's unpacked size; the result is cut to what the read
  // returned.
  std::vector<uint8_t> out(stream->entry.unpackedSize + 16);
  size_t n = ArchiveStreamRead(stream, out.data(), out.size());
  out.resize(n);
  return out;
}

bool ReadThroughTable(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  int h = FileAccessOpen(path.c_str(), 0, 1, 0);
  if (h == 0) return false;
  bool ok = false;
  if (FileAccessSeek(h, 0, 2) == 0) {
    long long size = FileAccessTell(h);
    if (size >= 0 && FileAccessSeek(h, 0, 0) == 0) {
      bytes->resize(static_cast<size_t>(size));
      // One item of the whole size: the read returns 1 only when all bytes came. An empty file
      // passes without a read.
      ok = size == 0 || FileAccessRead(bytes->data(), bytes->size(), 1, h) == 1;
    }
  }
  FileAccessClose(h);
  return ok;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

DescriptorRoom::DescriptorRoom(rlim_t needed) {
  if (getrlimit(RLIMIT_NOFILE, &original_) != 0) {
    why_ = std::string("getrlimit failed: ") + std::strerror(errno);
    return;
  }
  // Only a soft limit below `needed` is raised; changed_ stays false otherwise, so the destructor
  // restores nothing.
  if (original_.rlim_cur != RLIM_INFINITY && original_.rlim_cur < needed) {
    rlimit raised = original_;
    raised.rlim_cur = needed;
    if (raised.rlim_max != RLIM_INFINITY && raised.rlim_max < needed) raised.rlim_max = needed;
    if (setrlimit(RLIMIT_NOFILE, &raised) != 0) {
      why_ = "the hard limit on open files is " + std::to_string(original_.rlim_max) + " (of " +
             std::to_string(needed) + " needed) and this process may not raise it: " + std::strerror(errno);
      return;
    }
    changed_ = true;
  }
  ready_ = true;
}

DescriptorRoom::~DescriptorRoom() {
  if (changed_) setrlimit(RLIMIT_NOFILE, &original_);
}
