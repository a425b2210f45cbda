#include "platform/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/internal.h"

SmallFileRead ReadSmallFile(const char* name, void* buffer, size_t size, size_t* bytesRead) {
  *bytesRead = 0;
  // Non-blocking, so that a FIFO or device named like the file cannot hang start-up; only a
  // regular file is read.
  int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? SmallFileRead::Missing : SmallFileRead::Unreadable;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return SmallFileRead::Unreadable;
  }
  auto* out = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < size) {
    ssize_t n = read(fd, out + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      *bytesRead = total;
      return SmallFileRead::Unreadable;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  close(fd);
  *bytesRead = total;
  return SmallFileRead::Read;
}

int ReplaceFileAtomically(const char* name, const void* data, size_t size) {
  struct stat st;
  if (stat(name, &st) == 0) {
    // Read-only means read-only even for root, who passes every access() check.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return -1;
    if (!S_ISREG(st.st_mode)) return -1;
  } else if (errno != ENOENT) {
    return -1;
  }
  std::string temp = std::string(name) + ".tmp." + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const auto* in = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    ssize_t n = write(fd, in + written, size - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == size && (!platform::ActiveBackend().SyncsReplacedFiles() || fsync(fd) == 0);
  if (close(fd) != 0) ok = false;
  if (!ok || rename(temp.c_str(), name) != 0) {
    unlink(temp.c_str());
    return -1;
  }
  return 0;
}
