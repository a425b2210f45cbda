// Helpers for the archive reader's tests: a fresh reader in a temporary current directory, and
// archives written by the packer.
#pragma once

#include <cstdint>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "archive/file_access.h"
#include "archive_writer.h"
#include "temp_dir.h"

// The reader as at the program's start (no archive open, nothing cached, extension "dat"), the
// log on, and the current directory a fresh temporary folder.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the temporary folder (making its folders); returns its full path.
  std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes);
  // Packs and writes an archive; returns its full path.
  std::string WriteArchive(const std::string& relative, const std::vector<testdata::ArchiveFile>& files,
                           const testdata::ArchiveOptions& options = {});

  TempDir dir;

 private:
  std::string originalDirectory_;
};

std::vector<uint8_t> Bytes(const std::string& text);
// Varied bytes: a mix of runs, repeats at several distances and noise, from a seed.
std::vector<uint8_t> SampleBytes(size_t size, uint32_t seed);
testdata::ArchiveFile File(const std::string& path, const std::vector<uint8_t>& contents,
                           testdata::Storage storage = testdata::Storage::Auto);
testdata::ArchiveFile Folder(const std::string& path);
// Reads a whole stream in one request.
std::vector<uint8_t> ReadAll(ArchiveStream* stream);
// Opens a path through the file-access table and reads it whole (seek to the end, tell, seek
// back, one read), as the platform's loaders do. False when the open fails or the read is short.
bool ReadThroughTable(const std::string& path, std::vector<uint8_t>* bytes);
std::string ToHex(const std::vector<uint8_t>& bytes);

// Room for `needed` open descriptors while it lives: the soft limit is raised, and the hard limit
// too where the process may raise it (as root); the limits are put back at the end. Tests of the
// tables' capacities, whose every entry holds a descriptor, skip only where it is not ready,
// saying why.
class DescriptorRoom {
 public:
  explicit DescriptorRoom(rlim_t needed);
  ~DescriptorRoom();
  DescriptorRoom(const DescriptorRoom&) = delete;
  DescriptorRoom& operator=(const DescriptorRoom&) = delete;
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }

 private:
  rlimit original_{};
  bool changed_ = false;
  bool ready_ = false;
  std::string why_;
};
