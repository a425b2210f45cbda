#include "platform/save_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/internal.h"

namespace {

constexpr const char* kNotAFile = "it is not a regular file";

// The file a name leads to once every symbolic link on the way is followed, relative targets
// against the folder of the link that holds them. The file itself need not exist. Empty when
// the links go round in circles.
std::string FollowLinks(const char* name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (target[0] != '/' && slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    path = target;
  }
  return {};
}

// The lock on the folder that holds `file` (see save_file.h), held for the object's life. `Busy`
// when another program held it for the whole wait; `Unlocked` when the folder cannot be opened or
// has no such locks, in which case the file is used without it.
class FolderLock {
 public:
  enum Outcome { Held, Busy, Unlocked };

  FolderLock(const std::string& file, int operation, int waitMs) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      outcome_ = Unlocked;
      return;
    }
    // Polled rather than blocking, so that the wait has an end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      if (flock(fd_, operation | LOCK_NB) == 0) {
        outcome_ = Held;
        return;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        outcome_ = Unlocked;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        outcome_ = Busy;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    close(fd_);
    fd_ = -1;
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing lets go of the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  Outcome outcome() const { return outcome_; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Unlocked;
};

// Writes all of `data` at the file's start. False, with errno set, when it could not.
bool WriteAll(int fd, const void* data, size_t size) {
  const auto* in = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    ssize_t n = pwrite(fd, in + written, size - written, static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

bool Sync(int fd) { return !platform::ActiveBackend().SyncsReplacedFiles() || fsync(fd) == 0; }

// The replacement through a temporary file beside `target`. Sets *folderRefused when the folder
// took no new file or no rename, so that the caller rewrites in place; any other failure leaves
// `target` as it was.
bool ReplaceThroughTemporary(const std::string& target, const struct stat* old, mode_t mode,
                             const void* data, size_t size, bool* folderRefused, const char** why) {
  *folderRefused = false;
  const std::string temp = target + ".tmp";
  // A temporary file left by a crash is cleared away and its name used again (under the lock no
  // other program is writing it); creating it exclusively means no link or file of someone
  // else's that took the name is written through.
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    *folderRefused = true;
    return false;
  }
  // The new file keeps the old one's group and permissions, so that a save shared by the members
  // of a group stays theirs. Only a member of that group (or root) may give it the group: for
  // anyone else the change is refused and the file keeps the process's own group, as any new file
  // of theirs would. The mode is set last, as a change of group may clear bits of it.
  if (old != nullptr && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
    // Refused: the file is written all the same.
  }
  fchmod(fd, mode);
  bool ok = WriteAll(fd, data, size) && Sync(fd);
  if (!ok) *why = std::strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    *why = std::strerror(errno);
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    *folderRefused = true;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

// The replacement in place: the old bytes are written over, then the file is cut to `size`, so
// that a crash half-way leaves old and new bytes but never an empty file.
bool RewriteInPlace(const std::string& target, const void* data, size_t size, const char** why) {
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) {
    *why = kNotAFile;
  } else if (!WriteAll(fd, data, size) || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
             !Sync(fd)) {
    ok = false;
    *why = std::strerror(errno);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    *why = std::strerror(errno);
  }
  return ok;
}

// ReadSmallFile without the lock.
SmallFileRead ReadWithoutLock(const char* name, void* buffer, size_t size, size_t* bytesRead,
                              const char** why, uint64_t* fileSize) {
  *bytesRead = 0;
  if (fileSize != nullptr) *fileSize = 0;
  // Non-blocking, so that a FIFO or device named like the file cannot hang start-up; only a
  // regular file is read.
  int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = std::strerror(errno);
    return errno == ENOENT ? SmallFileRead::Missing : SmallFileRead::Unreadable;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *why = kNotAFile;
    return SmallFileRead::Unreadable;
  }
  if (fileSize != nullptr) *fileSize = static_cast<uint64_t>(st.st_size);
  auto* out = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < size) {
    ssize_t n = read(fd, out + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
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

}  // namespace

SmallFileRead ReadSmallFile(const char* name, void* buffer, size_t size, size_t* bytesRead,
                            const char** why, uint64_t* fileSize) {
  const char* ignored = nullptr;
  if (why == nullptr) why = &ignored;
  const std::string target = FollowLinks(name);
  FolderLock lock(target.empty() ? name : target, LOCK_SH, kSmallFileLockWaitMs);
  return ReadWithoutLock(name, buffer, size, bytesRead, why, fileSize);
}

bool SmallFileHolds(const char* name, const void* data, size_t size) {
  // One byte more than expected is asked for, so that a longer file shows.
  std::string held(size + 1, '\0');
  size_t bytesRead = 0;
  const char* why = nullptr;
  return ReadWithoutLock(name, held.data(), held.size(), &bytesRead, &why, nullptr) == SmallFileRead::Read &&
         bytesRead == size && std::memcmp(held.data(), data, size) == 0;
}

bool SmallFileReadOnly(const char* name) {
  struct stat st;
  if (stat(name, &st) != 0) return false;
  // Read-only means read-only even for root, who passes every access() check.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
}

SmallFileWrite ReplaceSmallFile(const char* name, const void* data, size_t size, int lockWaitMs,
                                const char** why) {
  const char* ignored = nullptr;
  if (why == nullptr) why = &ignored;
  const std::string target = FollowLinks(name);
  if (target.empty()) {
    *why = std::strerror(ELOOP);
    return SmallFileWrite::Failed;
  }
  // Held until the file has been replaced or rewritten.
  FolderLock lock(target, LOCK_EX, lockWaitMs);
  if (lock.outcome() == FolderLock::Busy) {
    *why = "another program is writing it and does not finish";
    return SmallFileWrite::Busy;
  }
  mode_t mode = 0644;
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) {
      *why = kNotAFile;
      return SmallFileWrite::Failed;
    }
    if (SmallFileReadOnly(target.c_str())) return SmallFileWrite::ReadOnly;
    mode = st.st_mode & 0777;
  } else if (errno != ENOENT) {
    *why = std::strerror(errno);
    return SmallFileWrite::Failed;
  }
  bool folderRefused = false;
  if (ReplaceThroughTemporary(target, exists ? &st : nullptr, mode, data, size, &folderRefused, why)) {
    return SmallFileWrite::Written;
  }
  if (folderRefused && RewriteInPlace(target, data, size, why)) return SmallFileWrite::Written;
  return SmallFileWrite::Failed;
}
