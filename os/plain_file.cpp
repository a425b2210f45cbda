// Plain read-only files and the directory search on POSIX file systems.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "os/services.h"

// PlainFileClose closes the descriptor. A short read sets atEnd, and a successful seek clears it.
struct PlainFile {
  int fd = -1;
  bool atEnd = false;
};

namespace {

// Tallies the open, stat and opendir calls made here, read back by PlainFileSystemCalls. Relaxed
// order is enough because nothing else is synchronised through it.
std::atomic<uint64_t> g_fileSystemCalls{0};

void CountCall() { g_fileSystemCalls.fetch_add(1, std::memory_order_relaxed); }

// Seconds since 1970 to a FILETIME.
uint64_t UnixToFileTime(int64_t seconds, int64_t nanoseconds) {
  // 11644473600 is the number of seconds from 1601 to 1970, and each second is 10000000 steps of
  // 100 ns, so time 0 gives 116444736000000000. A moment before 1601 is clamped to 0.
  int64_t ticks = (seconds + 11644473600ll) * 10000000ll + nanoseconds / 100;
  return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

// '*' any run, '?' any one byte, every other byte itself.
bool GlobMatch(const char* name, const char* pattern) {
  // On a mismatch after a '*', the star is retried one name byte further on. For example, "a.txt"
  // against "*.txt" first tries '*' as empty and fails at 'a', then matches with '*' standing for
  // "a".
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// One open search: its names are collected and sorted at once by PlainFileFindFirst, and next is
// the index of the name that FindNext hands out.
struct Search {
  std::string folder;
  std::vector<std::string> names;  // matching names, in byte order
  size_t next = 0;
};
std::mutex g_searchMutex;
// The index into this vector is the search handle. A closed search leaves nullptr in its slot, and
// FindFirst reuses the lowest free slot.
std::vector<Search*> g_searches;

bool FillInfo(const std::string& folder, const std::string& name, FileFindInfo* info) {
  *info = FileFindInfo{};
  // A name longer than the buffer is cut to fit, keeping room for the terminator.
  size_t n = std::min(name.size(), sizeof(info->name) - 1);
  std::memcpy(info->name, name.data(), n);
  info->name[n] = '\0';
  struct stat st;
  CountCall();
  std::string full = folder.empty() ? name : folder + "/" + name;
  if (stat(full.c_str(), &st) != 0) return true;  // vanished meanwhile: the name alone
  info->isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
  uint64_t size = info->isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
  // The size is split into 32-bit halves: 5 GiB (0x140000000) gives sizeHigh 1 and sizeLow
  // 0x40000000.
  info->sizeLow = static_cast<uint32_t>(size);
  info->sizeHigh = static_cast<uint32_t>(size >> 32);
  // Linux keeps no creation time in struct stat; the status-change time is the nearest.
  FileTimeToLocalDate(UnixToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec), &info->creationDate);
  FileTimeToLocalDate(UnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec), &info->lastWriteDate);
  return true;
}

}  // namespace

uint64_t PlainFileSystemCalls() { return g_fileSystemCalls.load(std::memory_order_relaxed); }

PlainFile* PlainFileOpen(const char* path, int, int, int) {
  // The three trailing arguments are ignored; the file is always opened read-only.
  if (path == nullptr || path[0] == '\0') return nullptr;
  CountCall();
  // Non-blocking, so that a FIFO of the name cannot stall the open; anything but a regular file
  // is refused before a read could wait on it.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  // Blocking mode is restored once the file is known to be regular, so later reads wait for data
  // as usual.
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  auto* file = new (std::nothrow) PlainFile;
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  return file;
}

int PlainFileClose(PlainFile* file) {
  if (file == nullptr) return -1;
  close(file->fd);
  delete file;
  return 0;
}

long long PlainFileTell(PlainFile* file) {
  if (file == nullptr) return -1;
  off_t at = lseek(file->fd, 0, SEEK_CUR);
  return at < 0 ? -1 : static_cast<long long>(at);
}

int PlainFileSeek(PlainFile* file, long long offset, int origin) {
  if (file == nullptr) return -1;
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  if (lseek(file->fd, static_cast<off_t>(offset), whence) < 0) return -1;
  file->atEnd = false;
  return 0;
}

size_t PlainFileRead(void* buffer, size_t elementSize, size_t count, PlainFile* file) {
  if (file == nullptr || buffer == nullptr || elementSize == 0 || count == 0) return 0;
  // When elementSize * count would overflow, the request is lowered to the largest whole number of
  // elements that fits in size_t.
  size_t wanted = count > SIZE_MAX / elementSize ? SIZE_MAX / elementSize * elementSize
                                                 : elementSize * count;
  auto* out = static_cast<unsigned char*>(buffer);
  size_t got = 0;
  while (got < wanted) {
    // Reads go in pieces of at most 1 GiB and are repeated after EINTR. End of file or any other
    // error sets atEnd and stops the loop.
    size_t chunk = std::min<size_t>(wanted - got, 1u << 30);
    ssize_t n = read(file->fd, out + got, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      file->atEnd = true;
      break;
    }
    got += static_cast<size_t>(n);
  }
  // Only whole elements count: with elementSize 4 and 10 bytes read, the result is 2.
  return got / elementSize;
}

int PlainFileEof(PlainFile* file) {
  if (file == nullptr) return -1;
  return file->atEnd ? -1 : 0;
}

int PlainFileIsIdle(PlainFile* file) { return file == nullptr ? -1 : 1; }

long long PlainFileSize(PlainFile* file) {
  if (file == nullptr) return -1;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool PlainFileSameFile(PlainFile* a, PlainFile* b) {
  if (a == nullptr || b == nullptr) return false;
  struct stat sa, sb;
  if (fstat(a->fd, &sa) != 0 || fstat(b->fd, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && sa.st_size == sb.st_size;
}

int PlainFileMatchName(const char* path, char* out, size_t outSize) {
  if (path == nullptr || out == nullptr || outSize == 0) return -1;
  size_t length = std::strlen(path);
  if (length + 1 > outSize) return -1;
  // Only a regular file can be what is looked for: a folder or FIFO of the exact name does not
  // hide a regular file whose name differs from it only in case.
  struct stat st;
  CountCall();
  // An exact name that exists as a regular file is returned unchanged. One that exists as anything
  // else falls through to the case-blind search, and any error other than ENOENT fails.
  if (stat(path, &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      std::memcpy(out, path, length + 1);
      return 0;
    }
  } else if (errno != ENOENT) {
    return -1;
  }
  const char* slash = std::strrchr(path, '/');
  // The folder is "." for a bare name and "/" for a name directly under the root. For example,
  // "data/Bgm.wav" gives folder "data" and wanted "Bgm.wav".
  std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
  const char* wanted = slash == nullptr ? path : slash + 1;
  size_t wantedLength = std::strlen(wanted);
  // Only ASCII letters are folded; every other byte must match exactly.
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  CountCall();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return -1;
  std::string best;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strlen(name) != wantedLength) continue;
    bool equal = true;
    for (size_t i = 0; i < wantedLength && equal; ++i) {
      equal = fold(static_cast<unsigned char>(name[i])) == fold(static_cast<unsigned char>(wanted[i]));
    }
    // When several names differ only in case, the one lowest in strcmp order wins. A name that
    // cannot beat the current best is skipped before its stat.
    if (!equal || (found && std::strcmp(name, best.c_str()) >= 0)) continue;
    struct stat entrySt;
    const std::string entryPath = folder + "/" + name;
    if (stat(entryPath.c_str(), &entrySt) != 0 || !S_ISREG(entrySt.st_mode)) continue;
    best = name;
    found = true;
  }
  closedir(dir);
  if (!found) return -1;
  // Same length as the wanted name, so it fits where the path did.
  std::memcpy(out, path, length - wantedLength);
  // The folder part of path is kept as written and only the last component is replaced, so
  // "data/bgm.WAV" found as "BGM.wav" becomes "data/BGM.wav".
  std::memcpy(out + (length - wantedLength), best.c_str(), wantedLength + 1);
  return 0;
}

int PlainFileFindFirst(const char* pattern, FileFindInfo* info) {
  if (pattern == nullptr || info == nullptr) return -1;
  const char* slash = std::strrchr(pattern, '/');
  std::string folder = slash == nullptr ? "" : slash == pattern ? "/" : std::string(pattern, slash);
  std::string namePattern = slash == nullptr ? pattern : slash + 1;
  CountCall();
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return -1;
  auto* search = new Search;
  search->folder = folder;
  while (dirent* entry = readdir(dir)) {
    // Every readdir entry, "." and ".." included, is tested against the pattern.
    if (GlobMatch(entry->d_name, namePattern.c_str())) search->names.push_back(entry->d_name);
  }
  closedir(dir);
  std::sort(search->names.begin(), search->names.end());
  if (search->names.empty()) {
    delete search;
    return -1;
  }
  // The first sorted name fills info at once, so a returned handle always has a non-empty list.
  FillInfo(search->folder, search->names[0], info);
  search->next = 1;
  std::lock_guard<std::mutex> guard(g_searchMutex);
  for (size_t i = 0; i < g_searches.size(); ++i) {
    if (g_searches[i] == nullptr) {
      g_searches[i] = search;
      return static_cast<int>(i);
    }
  }
  g_searches.push_back(search);
  return static_cast<int>(g_searches.size() - 1);
}

int PlainFileFindNext(int handle, FileFindInfo* info) {
  Search* search = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_searchMutex);
    if (handle < 0 || static_cast<size_t>(handle) >= g_searches.size()) return -1;
    search = g_searches[static_cast<size_t>(handle)];
  }
  // A handle whose names have all been given out keeps returning -1 until it is closed.
  if (search == nullptr || info == nullptr || search->next >= search->names.size()) return -1;
  FillInfo(search->folder, search->names[search->next++], info);
  return 0;
}

int PlainFileFindClose(int handle) {
  std::lock_guard<std::mutex> guard(g_searchMutex);
  if (handle < 0 || static_cast<size_t>(handle) >= g_searches.size()) return -1;
  Search* search = g_searches[static_cast<size_t>(handle)];
  if (search == nullptr) return -1;
  delete search;
  // The slot is cleared rather than erased, so every other handle keeps its index.
  g_searches[static_cast<size_t>(handle)] = nullptr;
  return 0;
}
