/*
 * Opens are recorded through a file-scope copy of the previous table and a file-scope list, so
 * every instance's opens() and openedPaths() read the same shared state.
 */
#include "recording_table.h"

namespace {
FileAccessTable g_previous;
std::vector<RecordingFileTable::Open> g_opens;

int RecordingOpen(const char* path, int useCache, int blockRead, int async) {
  int handle = g_previous.open(path, useCache, blockRead, async);
  g_opens.push_back({path ? path : "", handle != 0});
  return handle;
}
}  // namespace

RecordingFileTable::RecordingFileTable() {
  previous_ = *GetFileAccessTable();
  // The hook is a free function with no instance, so it forwards through this copy.
  g_previous = previous_;
  // Each new instance starts with an empty list of opens.
  g_opens.clear();
  FileAccessTable recording = previous_;
  recording.open = RecordingOpen;
  InstallFileAccessTable(&recording);
}

RecordingFileTable::~RecordingFileTable() { InstallFileAccessTable(&previous_); }

const std::vector<RecordingFileTable::Open>& RecordingFileTable::opens() const { return g_opens; }

std::vector<std::string> RecordingFileTable::openedPaths() const {
  std::vector<std::string> paths;
  for (const auto& open : g_opens) paths.push_back(open.path);
  return paths;
}
