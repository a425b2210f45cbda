// A file-access table that records the opens, closes and reads made through it and passes
// everything on to the table that was installed before it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "archive/file_access.h"

class RecordingFileTable {
 public:
  RecordingFileTable();   // installs itself
  ~RecordingFileTable();  // puts the previous table back
  RecordingFileTable(const RecordingFileTable&) = delete;
  RecordingFileTable& operator=(const RecordingFileTable&) = delete;

  struct Open {
    std::string path;
    bool succeeded;
  };
  // Every path passed to Open, in order, with whether the open succeeded.
  const std::vector<Open>& opens() const { return opens_; }
  std::vector<std::string> openedPaths() const;
  int closes() const { return closes_; }
  // Every read as (element size, element count).
  const std::vector<std::pair<size_t, size_t>>& reads() const { return reads_; }
  void Clear();

 private:
  static int RecordOpen(const char* path, int useCache, int blockRead, int async);
  static int RecordClose(int handle);
  static size_t RecordRead(void* buffer, size_t size, size_t count, int handle);

  static inline RecordingFileTable* active_ = nullptr;
  // A copy: installing a table may overwrite the one installed before.
  FileAccessTable previous_{};
  FileAccessTable recording_{};
  std::vector<Open> opens_;
  int closes_ = 0;
  std::vector<std::pair<size_t, size_t>> reads_;
};
