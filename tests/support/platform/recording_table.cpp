/*
 * The constructor copies the installed file-access table and swaps in static hooks for open, close
 * and read. Each hook logs the call on the active instance, then forwards it to the copy. The
 * hooks find the instance through one static pointer, so only one instance can record at a time.
 */
#include "recording_table.h"

RecordingFileTable::RecordingFileTable() {
  previous_ = *GetFileAccessTable();
  recording_ = previous_;
  recording_.open = RecordOpen;
  recording_.close = RecordClose;
  recording_.read = RecordRead;
  // Set before installing, so a hook never runs with no instance to log to.
  active_ = this;
  InstallFileAccessTable(&recording_);
}

RecordingFileTable::~RecordingFileTable() {
  InstallFileAccessTable(&previous_);
  active_ = nullptr;
}

std::vector<std::string> RecordingFileTable::openedPaths() const {
  std::vector<std::string> paths;
  for (const auto& open : opens_) paths.push_back(open.path);
  return paths;
}

void RecordingFileTable::Clear() {
  opens_.clear();
  closes_ = 0;
  reads_.clear();
}

int RecordingFileTable::RecordOpen(const char* path, int useCache, int blockRead, int async) {
  int handle = active_->previous_.open(path, useCache, blockRead, async);
  // Failed opens are kept too; a zero handle counts as failure.
  active_->opens_.push_back({path ? path : "", handle != 0});
  return handle;
}

int RecordingFileTable::RecordClose(int handle) {
  ++active_->closes_;
  return active_->previous_.close(handle);
}

size_t RecordingFileTable::RecordRead(void* buffer, size_t size, size_t count, int handle) {
  active_->reads_.emplace_back(size, count);
  return active_->previous_.read(buffer, size, count, handle);
}
