// A file-access table that records every open and passes everything on to the table that was
// installed before it.
#pragma once

#include <string>
#include <vector>

#include "archive/file_access.h"

class RecordingFileTable {
 public:
  RecordingFileTable();   // installs itself
  ~RecordingFileTable();  // puts the previous table back
  RecordingFileTable(const RecordingFileTable&) = delete;
  RecordingFileTable& operator=(const RecordingFileTable&) = delete;

  // Every path passed to Open, in order, with whether the open succeeded.
  struct Open {
    std::string path;
    bool succeeded;
  };
  const std::vector<Open>& opens() const;
  std::vector<std::string> openedPaths() const;

 private:
  FileAccessTable previous_;
};
