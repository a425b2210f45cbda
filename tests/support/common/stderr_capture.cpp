/*
 * Sends the process's standard error descriptor into an unnamed temporary file while the object
 * lives, then restores it. Each reading method rereads the file from its start, so it sees
 * everything written so far.
 */
#include "stderr_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

StderrCapture::StderrCapture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-stderr-XXXXXX").string();
  file_ = mkstemp(pattern.data());
  if (file_ < 0) std::abort();
  // Unlinking right away leaves the file reachable only through file_, so it disappears once
  // closed.
  unlink(pattern.c_str());
  // Flushing first keeps text buffered before the capture out of the file.
  std::fflush(stderr);
  // The old descriptor is kept so that the destructor can put it back.
  saved_ = dup(STDERR_FILENO);
  if (saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) std::abort();
}

StderrCapture::~StderrCapture() {
  // Flushing before the restore sends text still buffered into the capture, not to the real
  // standard error.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  close(file_);
}

std::string StderrCapture::Text() const {
  std::fflush(stderr);
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    // pread at an explicit offset leaves the descriptor's shared file offset alone, so later
    // writes to standard error still append.
    ssize_t n = pread(file_, buffer, sizeof(buffer), offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  return text;
}

std::vector<std::string> StderrCapture::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(Text());
  // getline drops each '\n'; a last line without one is still kept, and a trailing newline adds no
  // empty line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> StderrCapture::LinesWith(const std::string& part) const {
  std::vector<std::string> found;
  for (const std::string& line : Lines()) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}
