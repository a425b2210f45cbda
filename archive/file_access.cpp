// The file-access table, the table of open files and the folder-or-archive decision.
#include "archive/file_access.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "os/services.h"

namespace {

// --- The installed table ----------------------------------------------------------------------

const FileAccessTable kArchiveAwareTable = {
    ArchiveFileOpen,  ArchiveFileClose,         ArchiveFileTell,          ArchiveFileSeek,
    ArchiveFileRead,  ArchiveFileEof,           ArchiveFileIsIdle,        ArchiveFileSetCurrentDir,
    ArchiveFileGetCurrentDir, ArchiveFileFindFirst, ArchiveFileFindNext, ArchiveFileFindClose};
// Every FileAccess dispatcher below calls through this copy, so InstallFileAccessTable swaps all
// of them at once; it starts as the archive-aware table.
FileAccessTable g_table = kArchiveAwareTable;

// The reader table points at the dispatchers rather than at the archive functions, so it keeps
// following whichever table is installed.
const FileReaderTable kReaderTable = {FileAccessTell, FileAccessSeek,   FileAccessRead,
                                      FileAccessEof,  FileAccessIsIdle, FileAccessClose};

// --- Extension and lookup cache ---------------------------------------------------------------

constexpr const char* kDefaultExtension = "ARC";
// An empty string here means kDefaultExtension is used; SetArchiveExtension keeps at most 63
// characters.
char g_extension[64] = {};

// Remembers the last archive Locate found and the folder it serves, so a later path under the same
// folder skips the search for candidate archives.
struct LookupCache {
  // -1 when no archive has been found yet; otherwise it is handed back to ArchiveCacheOpen as the
  // index to reuse.
  int archiveIndex = -1;
  char archivePath[256] = {};
  // The folder the archive serves, as it stands in absolute paths. It may differ from the
  // archive path's own start in the case of its letters (see PlainFileMatchName).
  char prefix[256] = {};
  // Nonzero only after a successful search has filled prefix and archivePath.
  size_t prefixLength = 0;  // 0: empty
};
LookupCache g_cache;

// --- Open files -------------------------------------------------------------------------------

struct OpenFileSlot {
  // Nonzero: the file is read through `stream`. Zero: through `plain`.
  int32_t inArchive = 0;
  PlainFile* plain = nullptr;
  int32_t archiveIndex = -1;
  ArchiveStream stream;
};
// A handle is a slot index with kFileHandleTag set. g_openCount counts the filled slots, and
// ArchiveFileOpen refuses new files once it reaches g_openLimit.
OpenFileSlot* g_files[kOpenFileTableSize] = {};
int g_openCount = 0;
int g_openLimit = kOpenFileTableSize;

// The slot a handle names, or null. A handle without the tag names nothing: 0 is what a failed
// open returns, and must never reach the file in slot 0.
OpenFileSlot* SlotOf(int handle) {
  auto bits = static_cast<uint32_t>(handle);
  if ((bits & kFileHandleTag) != kFileHandleTag) return nullptr;
  // The low 28 bits carry the index. For example, slot 3 comes back from handle 3 |
  // kFileHandleTag. An index past the table, or an empty slot, gives null.
  uint32_t slot = bits & 0x0FFFFFFFu;
  if (slot >= static_cast<uint32_t>(kOpenFileTableSize)) return nullptr;
  return g_files[slot];
}

// The slot was built with placement new on PlatformAlloc memory, so it is destroyed in place
// before the memory is freed. The slot must be filled, and callers hold the archive lock.
void FreeSlot(int index) {
  g_files[index]->~OpenFileSlot();
  PlatformFree(g_files[index]);
  g_files[index] = nullptr;
}

// Archive: an archive serves the path. None: no archive does, so the plain file is tried. BadPath:
// no absolute path could be made.
enum class Located { Archive, None, BadPath };

// Only '/' separates here; names inside an archive also accept '\\'.
bool IsSeparator(char c) { return c == '/'; }

// Where the component starting at `p` ends, by the system's lead-byte rule.
const char* ComponentEnd(const char* p) {
  int charClass = GetCharCodeClass();
  while (*p != '\0' && !IsSeparator(*p)) {
    // A lead byte right before the terminator counts as one byte, so the scan never steps past the
    // end.
    p += IsLeadByte(static_cast<unsigned char>(*p), charClass) && p[1] != '\0' ? 2 : 1;
  }
  return p;
}

// Records the archive that failed an open, with the reader's reason: one that serves the path and
// could not give the file, or one that is there but would not open (the likely cause should the
// plain file then fail too; nearer candidates overwrite farther ones).
void NoteArchiveFailure(ArchiveOpenFailure* record, const char* archivePath) {
  if (record == nullptr) return;
  // When the reader noted no reason, Unreadable is recorded instead.
  record->trouble = ArchiveLastTrouble() != ArchiveTrouble::None ? ArchiveLastTrouble()
                                                                      : ArchiveTrouble::Unreadable;
  std::snprintf(record->archivePath, sizeof(record->archivePath), "%s", archivePath);
}

// Makes `full` absolute, then looks for an archive named after each folder on the path. With the
// default extension, /data/maps/a.bin tries /data.ARC and then /data/maps.ARC. The last component
// is never a candidate. On Archive, `*inArchive` points into `full`.
Located Locate(const char* path, int* archiveIndex, char* archivePath, const char** inArchive,
               char* full, ArchiveOpenFailure* passedOver = nullptr) {
  if (ArchiveFullPath(full, path) != 0) return Located::BadPath;
  size_t fullLength = std::strlen(full);
  size_t p = g_cache.prefixLength;
  // The full path must be longer than the cached folder and have a separator right after it. This
  // keeps /data/mapsX from matching a cached /data/maps.
  if (p != 0 && p < fullLength && MbStrNCmp(full, g_cache.prefix, p) == 0 && IsSeparator(full[p])) {
    ArchiveClearTrouble();
    int index = ArchiveCacheOpen(g_cache.archiveIndex, g_cache.archivePath, 0, 0);
    // If the cached archive no longer opens, no other candidate is searched; the caller falls back
    // to the plain file.
    if (index < 0) {
      NoteArchiveFailure(passedOver, g_cache.archivePath);
      return Located::None;
    }
    g_cache.archiveIndex = index;
    *archiveIndex = index;
    if (archivePath != nullptr) std::strcpy(archivePath, g_cache.archivePath);
    *inArchive = full + p + 1;
    return Located::Archive;
  }
  const char* extension = g_extension[0] != '\0' ? g_extension : kDefaultExtension;
  size_t extensionLength = std::strlen(extension);
  // The root itself is never a candidate: the search starts with the first folder below it.
  const char* component = full + 1;
  while (true) {
    const char* end = ComponentEnd(component);
    // The search stops with None at the last component (the file name) or at an empty component
    // such as the one a doubled slash makes.
    if (*end == '\0' || end == component) return Located::None;
    size_t folderLength = static_cast<size_t>(end - full);
    // The candidate, its dot, its extension and the terminator must fit in 256 bytes.
    if (folderLength + 1 + extensionLength > 255) return Located::None;
    char candidate[256];
    std::memcpy(candidate, full, folderLength);
    candidate[folderLength] = '.';
    std::memcpy(candidate + folderLength + 1, extension, extensionLength + 1);
    char resolved[256];
    // Zero means a file matching the candidate exists; `resolved` receives its name as found, and
    // that name is what gets opened and cached.
    if (PlainFileMatchName(candidate, resolved, sizeof(resolved)) == 0) {
      ArchiveClearTrouble();
      int index = ArchiveCacheOpen(-1, resolved, 0, 0);
      if (index < 0) NoteArchiveFailure(passedOver, resolved);
      if (index >= 0) {
        g_cache.archiveIndex = index;
        std::strcpy(g_cache.archivePath, resolved);
        // The prefix is kept as it stands in `full`, so the fast path compares like with like.
        std::memcpy(g_cache.prefix, full, folderLength);
        g_cache.prefix[folderLength] = '\0';
        g_cache.prefixLength = folderLength;
        *archiveIndex = index;
        if (archivePath != nullptr) std::strcpy(archivePath, resolved);
        *inArchive = end + 1;
        return Located::Archive;
      }
    }
    component = end + 1;
  }
}

}  // namespace

// --- Table and dispatchers --------------------------------------------------------------------

int InstallFileAccessTable(const FileAccessTable* table) {
  // A null table restores the archive-aware one.
  g_table = table != nullptr ? *table : kArchiveAwareTable;
  return 0;
}
const FileAccessTable* GetFileAccessTable() { return &g_table; }
const FileReaderTable* GetFileReaderTable() { return &kReaderTable; }

int FileAccessOpen(const char* path, int useCache, int blockRead, int async) {
  return g_table.open(path, useCache, blockRead, async);
}
int FileAccessClose(int handle) { return g_table.close(handle); }
long long FileAccessTell(int handle) { return g_table.tell(handle); }
int FileAccessSeek(int handle, long long offset, int origin) { return g_table.seek(handle, offset, origin); }
size_t FileAccessRead(void* buffer, size_t elementSize, size_t count, int handle) {
  return g_table.read(buffer, elementSize, count, handle);
}
int FileAccessEof(int handle) { return g_table.eof(handle); }
int FileAccessIsIdle(int handle) { return g_table.isIdle(handle); }
int FileAccessSetCurrentDir(const char* path) { return g_table.setCurrentDir(path); }
int FileAccessGetCurrentDir(char* buffer) { return g_table.getCurrentDir(buffer); }

// A null or empty extension, or one of 64 characters or more, clears the setting back to the
// default.
int SetArchiveExtension(const char* extension) {
  size_t length = extension != nullptr ? std::strlen(extension) : 0;
  if (length == 0 || length >= sizeof(g_extension)) {
    g_extension[0] = '\0';
  } else {
    std::memcpy(g_extension, extension, length + 1);
  }
  return 0;
}

// --- Absolute paths and the archive search ----------------------------------------------------

int ArchiveFullPath(char* out, const char* path) {
  // A relative path is joined to the current directory, and a null path yields that directory
  // itself. Empty and "." components are dropped, and ".." removes the last one. Tracing cwd /a/b
  // with ../c/./d: "/a/b" becomes "/a", then "/a/c", and the last component gives "/a/c/d".
  char cwd[256];
  bool needCwd = path == nullptr || path[0] != '/';
  std::string result;
  if (needCwd) {
    // A current directory that does not start with '/' is not usable.
    if (GetCurrentDirectoryA(sizeof(cwd), cwd) == 0 || cwd[0] != '/') return -1;
    result = cwd;
    if (path == nullptr) {
      if (result.size() > 255) return -1;
      std::memcpy(out, result.c_str(), result.size() + 1);
      return 0;
    }
    // Dropping a trailing slash keeps the join from doubling it; a cwd of "/" becomes empty, and
    // the next component restores the slash.
    if (result.back() == '/') result.pop_back();
  }
  const char* p = path;
  while (true) {
    const char* end = ComponentEnd(p);
    std::string component(p, end);
    if (*end == '\0') {
      // The last component is kept as it stands, even "." or "..".
      result += '/';
      result += component;
      break;
    }
    if (component.empty() || component == ".") {
      // nothing
    } else if (component == "..") {
      size_t slash = result.rfind('/');
      // At the root, ".." empties the result; the next component adds the leading slash again.
      result.erase(slash == std::string::npos ? 0 : slash);
    } else {
      result += '/';
      result += component;
    }
    p = end + 1;
  }
  // `out` must hold 256 bytes; a longer result fails with -1 and writes nothing.
  if (result.size() > 255) return -1;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return 0;
}

// Returns 0 only when an archive serves the path. `pathInArchive` is copied out before `full` goes
// out of scope, because Locate leaves `inside` pointing into it.
int ArchiveLocateForPath(const char* path, int* archiveIndex, char* archivePath, char* pathInArchive) {
  char full[kArchiveFullPathSize];
  const char* inside = nullptr;
  int index = -1;
  if (Locate(path, &index, archivePath, &inside, full) != Located::Archive) return -1;
  if (archiveIndex != nullptr) *archiveIndex = index;
  if (pathInArchive != nullptr) std::strcpy(pathInArchive, inside);
  return 0;
}

// --- The archive-aware operations -------------------------------------------------------------

namespace {
// Per thread, and reset at the start of each open, so it describes only this thread's latest open.
thread_local ArchiveOpenFailure g_lastFailure;
}  // namespace

ArchiveOpenFailure ArchiveLastOpenFailure() { return g_lastFailure; }

// The whole open runs under the archive lock. It returns 0 on failure, or a tagged slot index on
// success. The block-read argument is ignored; the plain open always passes 1.
int ArchiveFileOpen(const char* path, int useCache, int, int async) {
  g_lastFailure = ArchiveOpenFailure{};
  ArchiveLockEnter();
  if (g_openCount >= g_openLimit) {
    ArchiveLockLeave();
    PlatformLog("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  int index = 0;
  while (index < kOpenFileTableSize && g_files[index] != nullptr) ++index;
  // When every slot is filled, `block` stays null and the open fails as if allocation had failed.
  void* block = index < kOpenFileTableSize ? PlatformAlloc(sizeof(OpenFileSlot)) : nullptr;
  if (block == nullptr) {
    ArchiveLockLeave();
    PlatformLog("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  auto* slot = new (block) OpenFileSlot;
  g_files[index] = slot;
  char full[kArchiveFullPathSize];
  const char* inside = nullptr;
  int archiveIndex = -1;
  bool opened = false;
  ArchiveOpenFailure passedOver;
  // A null path counts as BadPath, which opens nothing and records no failure.
  switch (path == nullptr ? Located::BadPath : Locate(path, &archiveIndex, nullptr, &inside, full, &passedOver)) {
    case Located::Archive: {
      slot->inArchive = 1;
      slot->archiveIndex = archiveIndex;
      OpenArchiveSlot* archive = ArchiveSlotAt(archiveIndex);
      ArchiveClearTrouble();
      opened = archive != nullptr && ArchiveStreamOpen(&slot->stream, &archive->state, inside, async) == 0;
      // Once an archive serves the folder, a file it lacks is missing: the folder is not tried.
      if (!opened) {
        // Gives back the archive Locate opened, as ArchiveFileClose does for an open file.
        ArchiveGiveBack(archiveIndex);
        NoteArchiveFailure(&g_lastFailure, archive != nullptr ? archive->path : "");
      }
      break;
    }
    case Located::None:
      slot->inArchive = 0;
      slot->plain = PlainFileOpen(path, useCache, 1, async);
      opened = slot->plain != nullptr;
      // The plain open's errno is kept for the caller: copying the record sets none.
      if (!opened) g_lastFailure = passedOver;
      break;
    case Located::BadPath:
      break;
  }
  if (!opened) {
    FreeSlot(index);
    ArchiveLockLeave();
    return 0;
  }
  ++g_openCount;
  ArchiveLockLeave();
  // Setting the tag makes a successful handle nonzero, even for slot 0.
  return static_cast<int>(static_cast<uint32_t>(index) | kFileHandleTag);
}

int ArchiveFileClose(int handle) {
  ArchiveLockEnter();
  OpenFileSlot* slot = SlotOf(handle);
  if (slot == nullptr) {
    ArchiveLockLeave();
    return -1;
  }
  if (slot->inArchive != 0) {
    ArchiveGiveBack(slot->archiveIndex);
    ArchiveStreamClose(&slot->stream);
  } else {
    PlainFileClose(slot->plain);
  }
  // Recovers the slot index with the same mask SlotOf uses.
  FreeSlot(static_cast<int>(static_cast<uint32_t>(handle) & 0x0FFFFFFFu));
  --g_openCount;
  ArchiveLockLeave();
  return 0;
}

// This and the other per-handle operations below take no lock.
long long ArchiveFileTell(int handle) {
  OpenFileSlot* slot = SlotOf(handle);
  if (slot == nullptr) return -1;
  return slot->inArchive != 0 ? ArchiveStreamTell(&slot->stream) : PlainFileTell(slot->plain);
}

int ArchiveFileSeek(int handle, long long offset, int origin) {
  OpenFileSlot* slot = SlotOf(handle);
  if (slot == nullptr) return -1;
  return slot->inArchive != 0 ? ArchiveStreamSeek(&slot->stream, offset, origin)
                              : PlainFileSeek(slot->plain, offset, origin);
}

size_t ArchiveFileRead(void* buffer, size_t elementSize, size_t count, int handle) {
  // A count cannot say -1: a handle that names no open file reads nothing.
  OpenFileSlot* slot = SlotOf(handle);
  if (slot == nullptr || elementSize == 0) return 0;
  if (slot->inArchive == 0) return PlainFileRead(buffer, elementSize, count, slot->plain);
  // When elementSize * count would overflow, the byte count saturates at SIZE_MAX. The bytes read
  // are divided back into whole elements, so a partial element is dropped: 10 bytes of 4-byte
  // elements give 2.
  size_t bytes = count > SIZE_MAX / elementSize ? SIZE_MAX : elementSize * count;
  return ArchiveStreamRead(&slot->stream, buffer, bytes) / elementSize;
}

int ArchiveFileEof(int handle) {
  OpenFileSlot* slot = SlotOf(handle);
  if (slot == nullptr) return -1;
  return slot->inArchive != 0 ? ArchiveStreamEof(&slot->stream) : PlainFileEof(slot->plain);
}

int ArchiveFileIsIdle(int handle) {
  OpenFileSlot* slot = SlotOf(handle);
  if (slot == nullptr) return -1;
  return slot->inArchive != 0 ? ArchiveStreamIsIdle(&slot->stream) : PlainFileIsIdle(slot->plain);
}

int ArchiveFileSetCurrentDir(const char* path) {
  // The result of the change is ignored; this always returns 0.
  SetCurrentDirectoryA(path);
  return 0;
}

int ArchiveFileGetCurrentDir(char* buffer) {
  if (buffer == nullptr) return 0;
  // `buffer` must hold 256 bytes; on failure it receives an empty string.
  if (GetCurrentDirectoryA(256, buffer) == 0) buffer[0] = '\0';
  return 0;
}

// --- Limits and reset -------------------------------------------------------------------------

void ArchiveSetOpenFileLimit(int limit) {
  // Clamped to 1..kOpenFileTableSize; for example, 0 becomes 1. Lowering the limit below the open
  // count closes nothing; it only refuses new opens.
  g_openLimit = limit < 1 ? 1 : limit > kOpenFileTableSize ? kOpenFileTableSize : limit;
}
int ArchiveOpenFileCount() { return g_openCount; }

void ArchiveCloseAllSearches();  // listing.cpp

// Closes every open file through ArchiveFileClose, then clears searches, the archive table, the
// lookup cache, the limit and the extension. The installed access table is left as it is.
void ArchiveResetForTests() {
  for (int i = 0; i < kOpenFileTableSize; ++i) {
    if (g_files[i] != nullptr) ArchiveFileClose(static_cast<int>(static_cast<uint32_t>(i) | kFileHandleTag));
  }
  ArchiveCloseAllSearches();
  ArchiveTableReset();
  g_cache = LookupCache{};
  g_openLimit = kOpenFileTableSize;
  g_extension[0] = '\0';
}
