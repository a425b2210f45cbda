// Listing: the directory search through the file-access table, inside archives or on disk.
#include <cstring>
#include <new>
#include <vector>

#include "archive/file_access.h"
#include "archive_internal.h"

namespace {

// One live directory search: inArchive chooses which of the two branches Release and
// ArchiveFileFindNext use. archiveIndex holds one archive reference, and plainSearch stays -1
// until a plain search opens.
struct FileFindHandle {
  int32_t inArchive = 0;
  int32_t archiveIndex = -1;
  ArchiveFindState* find = nullptr;
  int plainSearch = -1;
};

// The index of a handle here is the search number given to callers. Closed searches leave a null
// that ArchiveFileFindFirst reuses lowest first, so the vector only grows.
std::vector<FileFindHandle*> g_searches;

bool IsSplitByte(char c) { return c == ':' || c == '\\' || c == '/'; }

// Cuts text to outSize - 1 bytes and always ends it with a zero. With outSize 0 it writes nothing.
void CopyBounded(char* out, size_t outSize, const char* text, size_t length) {
  if (outSize == 0) return;
  if (length > outSize - 1) length = outSize - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// Reports the name as written, not its upper-case form. When the name entry fails its check, the
// name is left empty. The size is one 32-bit unpacked size, so sizeHigh is always 0.
void FillInfo(const ArchiveState& archive, const ArchiveFileEntry& entry, FileFindInfo* info) {
  *info = FileFindInfo{};
  const char* name;
  size_t length;
  if (ArchiveNameWritten(archive, entry.nameOffset, &name, &length)) CopyBounded(info->name, sizeof(info->name), name, length);
  info->isDirectory = (entry.attributes & kArchiveDirectoryAttribute) != 0 ? 1 : 0;
  info->sizeLow = entry.unpackedSize;
  info->sizeHigh = 0;
  FileTimeToLocalDate(entry.creationTime, &info->creationDate);
  FileTimeToLocalDate(entry.lastWriteTime, &info->lastWriteDate);
}

void FillDots(const char* name, FileFindInfo* info) {
  *info = FileFindInfo{};
  CopyBounded(info->name, sizeof(info->name), name, std::strlen(name));
  info->isDirectory = 1;
}

FileFindHandle* HandleAt(int search) {
  if (search < 0 || static_cast<size_t>(search) >= g_searches.size()) return nullptr;
  return g_searches[static_cast<size_t>(search)];
}

// The index must hold a live handle; every caller checks this first. The archive reference is
// given back even when the find block was never allocated, because inArchive is set before that
// allocation.
void Release(int search) {
  FileFindHandle* handle = g_searches[static_cast<size_t>(search)];
  if (handle->inArchive != 0) {
    if (handle->find != nullptr) {
      handle->find->~ArchiveFindState();
      PlatformFree(handle->find);
    }
    ArchiveGiveBack(handle->archiveIndex);
  } else if (handle->plainSearch >= 0) {
    PlainFileFindClose(handle->plainSearch);
  }
  handle->~FileFindHandle();
  PlatformFree(handle);
  g_searches[static_cast<size_t>(search)] = nullptr;
}

}  // namespace

// For example, "DATA\SUB\*.BMP" gives folder "DATA\SUB\" and name "*.BMP". A lead byte and the
// byte after it are stepped over together, so a trail byte equal to '\' does not split. A lead
// byte at the very end counts alone.
void ArchiveSplitPath(const char* path, int charClass, char* folder, size_t folderSize, char* name, size_t nameSize) {
  const char* split = nullptr;
  for (const char* p = path; *p != '\0';) {
    if (IsLeadByte(static_cast<unsigned char>(*p), charClass) && p[1] != '\0') {
      p += 2;
      continue;
    }
    if (IsSplitByte(*p)) split = p;
    ++p;
  }
  if (split == nullptr) {
    CopyBounded(folder, folderSize, "", 0);
    CopyBounded(name, nameSize, path, std::strlen(path));
  } else {
    CopyBounded(folder, folderSize, path, static_cast<size_t>(split + 1 - path));
    CopyBounded(name, nameSize, split + 1, std::strlen(split + 1));
  }
}

// Bytes are compared exactly, so callers upper-case both strings. An empty pattern matches only an
// empty name. For example, "*.BMP" against "PIC.BMP": strchr finds the '.' at index 3, and then
// "BMP" matches "BMP" and both end together, giving true.
bool ArchiveWildcardMatch(const char* name, const char* pattern, int charClass) {
  const char* n = name;
  const char* p = pattern;
  if (*p == '\0') return *n == '\0';
  while (true) {
    auto c = static_cast<unsigned char>(*p);
    if (c == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return true;
      // Only the first occurrence of the byte after the star is tried.
      const char* at = std::strchr(n, *p);
      if (at == nullptr) return false;
      n = at + 1;
      p += 1;
    } else if (IsLeadByte(c, charClass) && p[1] != '\0') {
      if (n[0] != p[0] || n[1] != p[1]) return false;
      n += 2;
      p += 2;
    } else if (c == '?') {
      if (*n == '\0') return false;
      ++n;
      ++p;
    } else {
      if (*n != *p) return false;
      ++n;
      ++p;
    }
    // After every step the pattern and the name go on together or end together.
    bool patternEnded = *p == '\0';
    bool nameEnded = *n == '\0';
    if (patternEnded || nameEnded) return patternEnded && nameEnded;
  }
}

// Rejecting paths of 1024 bytes or more keeps either part from being cut while splitting. Folder
// and pattern are upper-cased to match the tables' upper-case names. The pattern, with its zero,
// must fit in find->pattern's 260 bytes.
int ArchiveFindFirstEntry(ArchiveState* archive, const char* path, ArchiveFindState* find, FileFindInfo* info) {
  char folder[1024];
  char pattern[1024];
  if (std::strlen(path) >= sizeof(folder)) return -1;
  ArchiveSplitPath(path, archive->charClass, folder, sizeof(folder), pattern, sizeof(pattern));
  MbStrUprClass(folder, archive->charClass);
  MbStrUprClass(pattern, archive->charClass);
  if (std::strlen(pattern) >= sizeof(find->pattern)) return -1;
  *find = ArchiveFindState{};
  find->archive = archive;
  std::memcpy(find->pattern, pattern, std::strlen(pattern) + 1);
  uint32_t before = archive->currentDir;
  // An empty folder lists the archive's current directory. The directory that ChangeDir reaches is
  // only recorded in find->dir, and currentDir is put back on both paths.
  if (folder[0] != '\0' && ArchiveChangeDir(archive, folder, 1, nullptr) != 0) {
    archive->currentDir = before;
    return -1;
  }
  find->dir = archive->currentDir;
  archive->currentDir = before;
  return ArchiveFindNextEntry(find, info);
}

// find->next steps through "." (0), ".." (1) and then member next - 2. ".." is offered only
// outside the root. The directory entry is read again on each call, and members whose name entry
// fails its check are skipped.
int ArchiveFindNextEntry(ArchiveFindState* find, FileFindInfo* info) {
  const ArchiveState& archive = *find->archive;
  ArchiveDirEntry dir;
  if (!ArchiveReadDirEntry(archive, find->dir, &dir)) return -1;
  while (true) {
    uint64_t at = find->next++;
    if (at == 0) {
      if (ArchiveWildcardMatch(".", find->pattern, archive.charClass)) {
        FillDots(".", info);
        return 0;
      }
      continue;
    }
    if (at == 1) {
      if (find->dir != archive.rootDir && ArchiveWildcardMatch("..", find->pattern, archive.charClass)) {
        FillDots("..", info);
        return 0;
      }
      continue;
    }
    ArchiveFileEntry entry;
    if (!ArchiveReadDirMember(archive, dir, at - 2, &entry)) {
      find->next = at;  // stays at the end
      return -1;
    }
    const uint8_t* upper;
    size_t bytes;
    if (!ArchiveNameUpper(archive, entry.nameOffset, &upper, &bytes)) continue;
    // The upper-case form ends at its first zero byte, always inside its 4 x L bytes.
    char name[kArchiveSearchNameSize];
    size_t length = 0;
    // The copy stops at the first zero, at the entry's 4 x L bytes, or at 1023 bytes, whichever
    // comes first.
    while (length < bytes && length < sizeof(name) - 1 && upper[length] != 0) {
      name[length] = static_cast<char>(upper[length]);
      ++length;
    }
    name[length] = '\0';
    if (ArchiveWildcardMatch(name, find->pattern, archive.charClass)) {
      FillInfo(archive, entry, info);
      return 0;
    }
  }
}

// The whole search start runs under the reader's lock. The handle is placed in g_searches before
// any lookup, so every later failure can go through Release. A pattern whose absolute form cannot
// be built fails before any archive is tried.
int ArchiveFileFindFirst(const char* pattern, FileFindInfo* info) {
  if (pattern == nullptr || info == nullptr) return -1;
  ArchiveLockEnter();
  void* block = PlatformAlloc(sizeof(FileFindHandle));
  if (block == nullptr) {
    ArchiveLockLeave();
    return -1;
  }
  auto* handle = new (block) FileFindHandle;
  size_t index = 0;
  while (index < g_searches.size() && g_searches[index] != nullptr) ++index;
  if (index == g_searches.size()) g_searches.push_back(nullptr);
  g_searches[index] = handle;
  int search = static_cast<int>(index);
  char inside[kArchiveFullPathSize];
  int archiveIndex = -1;
  bool ok = false;
  char full[kArchiveFullPathSize];
  if (ArchiveFullPath(full, pattern) != 0) {
    ok = false;
  } else if (ArchiveLocateForPath(pattern, &archiveIndex, nullptr, inside) == 0) {
    handle->inArchive = 1;
    handle->archiveIndex = archiveIndex;
    void* findBlock = PlatformAlloc(sizeof(ArchiveFindState));
    if (findBlock != nullptr) {
      handle->find = new (findBlock) ArchiveFindState;
      OpenArchiveSlot* slot = ArchiveSlotAt(archiveIndex);
      ok = slot != nullptr && ArchiveFindFirstEntry(&slot->state, inside, handle->find, info) == 0;
    }
  } else {
    // When no archive serves the pattern, the platform's plain search is used and its handle is
    // kept.
    handle->plainSearch = PlainFileFindFirst(pattern, info);
    ok = handle->plainSearch >= 0;
  }
  if (!ok) {
    Release(search);
    ArchiveLockLeave();
    return -1;
  }
  ArchiveLockLeave();
  return search;
}

// An unknown or closed search number gives -1. An archive search always has its find block,
// because ArchiveFileFindFirst releases the handle otherwise.
int ArchiveFileFindNext(int search, FileFindInfo* info) {
  if (info == nullptr) return -1;
  ArchiveLockEnter();
  FileFindHandle* handle = HandleAt(search);
  int result = -1;
  if (handle != nullptr) {
    result = handle->inArchive != 0 ? ArchiveFindNextEntry(handle->find, info)
                                    : PlainFileFindNext(handle->plainSearch, info);
  }
  ArchiveLockLeave();
  return result;
}

int ArchiveFileFindClose(int search) {
  ArchiveLockEnter();
  FileFindHandle* handle = HandleAt(search);
  if (handle == nullptr) {
    ArchiveLockLeave();
    return -1;
  }
  Release(search);
  ArchiveLockLeave();
  return 0;
}

// Each live search is released in turn, closing plain searches and giving back its archive
// reference.
void ArchiveCloseAllSearches() {
  for (size_t i = 0; i < g_searches.size(); ++i) {
    if (g_searches[i] != nullptr) Release(static_cast<int>(i));
  }
}
