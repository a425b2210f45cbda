// Memory-image mode: an archive held whole in memory, unscrambled in place.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "archive/archive.h"
#include "archive_internal.h"

using namespace archive_internal;

namespace {

// Opens an archive whose bytes sit whole in memory and unscrambles it in place, so that later
// reads copy straight from the image. The image is either a buffer the caller hands over or a file
// read into a buffer this code allocates. Versions 0 to 4 are unscrambled whole from key position
// 0. Version 5 is unscrambled only in its table block and its stored file data, which
// CollectDataRanges finds by walking the directory tree and checks before any data byte is
// touched. CloseImage undoes an open, and for a file load ArchiveFinishLoad does the unscrambling
// once the background read is idle.
struct DataRange {
  // Offset of the range in the image.
  uint64_t start;
  // Stored byte count; ranges of length zero are never added.
  uint64_t length;
  // Key position the first byte was scrambled at, which is the entry's unpacked size and not its
  // offset.
  uint64_t keyPosition;
};

// Every stored stretch of file data in a version 5 archive, found by walking the whole tree.
// Fails on a directory or file entry outside the table block, data outside the image, data
// shared by two entries or lying in the table block, and on more entries than the table block
// can hold (a tree whose directories share their entries).
bool CollectDataRanges(const ArchiveState& archive, std::vector<DataRange>* ranges) {
  ranges->clear();
  // Caps member visits at the number of entries the table block holds plus one, so directories
  // that reach each other repeatedly make the walk fail instead of loop; a 320-byte table with
  // 32-byte entries allows 11 visits, and the twelfth returns false.
  uint64_t budget = archive.header.tableSize / FileEntrySize(archive.header.version) + 1;
  // Directories are keyed by their data offset and members by their table position: a member seen
  // twice is skipped, and each directory is queued once.
  std::unordered_set<uint32_t> seenDirs;
  std::unordered_set<uint32_t> seenEntries;
  // Depth-first walk with an explicit stack, starting at the root directory.
  std::vector<uint32_t> pending{archive.rootDir};
  seenDirs.insert(archive.rootDir);
  while (!pending.empty()) {
    uint32_t at = pending.back();
    pending.pop_back();
    ArchiveDirEntry dir;
    if (!ArchiveReadDirEntry(archive, at, &dir)) return false;
    for (uint64_t i = 0; i < dir.count; ++i) {
      if (budget-- == 0) return false;
      ArchiveFileEntry entry;
      if (!ArchiveReadDirMember(archive, dir, i, &entry)) return false;
      if (!seenEntries.insert(entry.position).second) continue;
      if ((entry.attributes & kArchiveDirectoryAttribute) != 0) {
        if (seenDirs.insert(entry.dataOffset).second) pending.push_back(entry.dataOffset);
        continue;
      }
      // An empty file stored as it is has nothing to unscramble; an empty compressed file still
      // has its block header.
      uint64_t start, length;
      if (!ArchiveDataRange(archive, entry, &start, &length)) return false;
      if (length != 0) ranges->push_back({start, length, entry.unpackedSize});
    }
  }
  // Sorting by start lets the overlap test compare neighbours only: ranges 100+50 and 140+20
  // overlap because 150 > 140.
  std::sort(ranges->begin(), ranges->end(), [](const DataRange& a, const DataRange& b) { return a.start < b.start; });
  // Only the low 32 bits of the table offset are used, as in every other place the table block is
  // located.
  uint64_t tableStart = static_cast<uint32_t>(archive.header.tableOffset);
  uint64_t tableEnd = tableStart + archive.header.tableSize;
  for (size_t i = 0; i < ranges->size(); ++i) {
    const DataRange& r = (*ranges)[i];
    if (i + 1 < ranges->size() && r.start + r.length > (*ranges)[i + 1].start) return false;
    // Intervals are half-open, so a range ending exactly where the table starts passes.
    if (r.start < tableEnd && tableStart < r.start + r.length) return false;
  }
  return true;
}

// Toggles each file-data range at its own key position; the same call on the same ranges undoes
// it, which is how opening and closing pair up.
void XorRanges(ArchiveState* state, const std::vector<DataRange>& ranges) {
  for (const DataRange& r : ranges) {
    ArchiveXorBlock(static_cast<size_t>(r.length), state->image + r.start, r.keyPosition, state->key);
  }
}

// Unscrambles (or scrambles back) an image: versions 0 to 4 whole, version 5 its table block
// and its file data. For version 5 the ranges must have been checked.
void XorImage(ArchiveState* state, const std::vector<DataRange>& ranges) {
  if (state->header.version < 5) {
    ArchiveXorBlock(static_cast<size_t>(state->imageSize), state->image, 0, state->key);
    return;
  }
  XorRanges(state, ranges);
  // The table block is keyed from position 0, wherever it lies in the image.
  ArchiveXorBlock(state->header.tableSize, state->image + static_cast<uint32_t>(state->header.tableOffset), 0,
                  state->key);
}

}  // namespace

namespace archive_internal {

// For a caller's buffer, the ranges are collected again and the image is scrambled back, so the
// caller gets its bytes as handed in. Collection must come first, because the walk reads the table
// block that XorImage then scrambles. If the walk fails, the list stays empty and only the version
// 5 table block is toggled. An image loaded from a file is freed instead, together with its
// separate table block.
void CloseImage(ArchiveState* state) {
  if (state->callerOwnsImage != 0) {
    std::vector<DataRange> ranges;
    if (state->header.version == 5 && !CollectDataRanges(*state, &ranges)) ranges.clear();
    XorImage(state, ranges);
  } else {
    PlatformFree(state->image);
    PlatformFree(state->tableBlock);
  }
}

}  // namespace archive_internal

// Resets every field to its default, leaving no file or image, which the open functions require.
void ArchiveInit(ArchiveState* state) { *state = ArchiveState{}; }

// Toggles only the file-data ranges the tree walk finds and leaves the table block as it is, so
// calling it twice restores the data. Returns -1 when no image or table is present or the tree
// fails the checks.
int ArchiveXorAllData(ArchiveState* state) {
  if (state->image == nullptr || state->tableBlock == nullptr) return -1;
  std::vector<DataRange> ranges;
  if (!CollectDataRanges(*state, &ranges)) return -1;
  XorRanges(state, ranges);
  return 0;
}

int ArchiveOpenMemory(ArchiveState* state, void* image, size_t imageSize, const char* keyString) {
  // Refuses a state that already holds a file or image; the header is cleared even when a later
  // check fails.
  if (state->file != nullptr || state->image != nullptr) return -1;
  state->header = ArchiveHeader{};
  // Eight bytes are required before the magic is decoded.
  if (image == nullptr || imageSize < 8) return -1;
  auto* bytes = static_cast<uint8_t*>(image);
  ArchiveKey key;
  ArchiveMakeKey(keyString, &key);
  uint16_t version = 0;
  // If the given key does not decode the magic, the fallback key is tried before giving up.
  if (!DecodeMagic(bytes, key, &version)) {
    ArchiveMakeFallbackKey(&key);
    if (!DecodeMagic(bytes, key, &version)) return -1;
  }
  if (version > kArchiveMaxVersion || imageSize < HeaderSize(version)) return -1;
  // The header is unscrambled in a copy, so the image stays untouched until every check has
  // passed.
  uint8_t header[28];
  std::memcpy(header, bytes, HeaderSize(version));
  ArchiveXorBlock(HeaderSize(version), header, 0, key);
  // Everything is built in a local state and copied out only on success, so a failed open leaves
  // the caller's state as cleared above.
  ArchiveState opened;
  ParseHeader(header, version, &opened.header);
  if (!HeaderFits(opened.header, imageSize)) return -1;
  opened.key = key;
  opened.image = bytes;
  opened.imageSize = imageSize;
  opened.dataLimit = imageSize;
  opened.memoryImage = 1;
  opened.callerOwnsImage = 1;
  // In memory mode the table block is a view into the image, not a separate copy.
  opened.tableBlock = bytes + static_cast<uint32_t>(opened.header.tableOffset);
  SetTables(&opened);
  std::vector<DataRange> ranges;
  if (version == 5) {
    // The table must be unscrambled before the walk can read it; if the walk fails it is scrambled
    // back, so the caller's buffer is left as given.
    ArchiveXorBlock(opened.header.tableSize, opened.tableBlock, 0, key);
    if (!CollectDataRanges(opened, &ranges)) {
      ArchiveXorBlock(opened.header.tableSize, opened.tableBlock, 0, key);
      return -1;
    }
    XorRanges(&opened, ranges);
  } else {
    // For versions below 5 the range list is empty and XorImage toggles the whole image.
    XorImage(&opened, ranges);
  }
  *state = opened;
  return 0;
}

// Reads a whole archive file into an allocated buffer: the header and table block are read and
// checked first, and then the image read starts, in the background when async is set. With async 0
// it waits here until ArchiveFinishLoad has unscrambled the image. Otherwise ArchiveFinishLoad,
// which ArchiveGetImage and stream opens call, completes the load later.
int ArchiveOpenFileToMemory(ArchiveState* state, const char* path, const char* keyString, int async) {
  if (state->file != nullptr || state->image != nullptr) return -1;
  state->header = ArchiveHeader{};
  // Paths of kArchivePathSize characters or more are refused before the copy below.
  if (path == nullptr || std::strlen(path) >= kArchivePathSize) return -1;
  PlainFile* file = PlainFileOpen(path, 0, 1, async);
  if (file == nullptr) return -1;
  ArchiveState opened;
  std::memcpy(opened.path, path, std::strlen(path) + 1);
  long long size = PlainFileSize(file);
  uint8_t* table = nullptr;
  uint8_t* image = nullptr;
  std::vector<DataRange> ranges;
  // Short-circuit order matters: each buffer is allocated only after the step before it has
  // worked, and both pointers start null and are set only as each step succeeds.
  bool ok = size >= 0 && ReadHeader(&opened, file, keyString, static_cast<uint64_t>(size)) &&
            (table = ReadTableBlock(opened, file)) != nullptr &&
            (image = static_cast<uint8_t*>(PlatformAlloc(static_cast<size_t>(size)))) != nullptr;
  if (ok) {
    opened.tableBlock = table;
    opened.image = image;
    opened.imageSize = static_cast<uint64_t>(size);
    opened.dataLimit = opened.imageSize;
    SetTables(&opened);
    // The tree is checked before the image is read, so that finishing the load cannot fail.
    ok = (opened.header.version < 5 || CollectDataRanges(opened, &ranges)) && PlainFileSeek(file, 0, 0) == 0 &&
         PlainFileRead(image, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
  }
  if (!ok) {
    PlatformFree(table);
    PlatformFree(image);
    PlainFileClose(file);
    return -1;
  }
  opened.memoryImage = 1;
  // The buffer belongs to this code, so CloseImage frees it instead of scrambling it back.
  opened.callerOwnsImage = 0;
  // The file stays open until ArchiveFinishLoad sees that its read has finished.
  opened.loadPending = 1;
  opened.pendingFile = file;
  *state = opened;
  if (async == 0) {
    while (ArchiveFinishLoad(state) == 0) Sleep(0);
  }
  return 0;
}

// Returns 1 when nothing is pending or the pending load has just been completed, and 0 while the
// read still runs. Completion unscrambles the image as XorImage does, including the table copy
// inside the image, and closes the file.
int ArchiveFinishLoad(ArchiveState* state) {
  if (state->loadPending == 0) return 1;
  if (PlainFileIsIdle(state->pendingFile) == 0) return 0;
  std::vector<DataRange> ranges;
  if (state->header.version == 5 && !CollectDataRanges(*state, &ranges)) ranges.clear();
  XorImage(state, ranges);
  PlainFileClose(state->pendingFile);
  state->pendingFile = nullptr;
  state->loadPending = 0;
  return 1;
}

// Returns null for an archive not held in memory; otherwise it first waits, yielding, for any
// pending load.
void* ArchiveGetImage(ArchiveState* state) {
  if (state->memoryImage == 0) return nullptr;
  while (ArchiveFinishLoad(state) == 0) Sleep(0);
  return state->image;
}

// The position is the low 32 bits of the data start plus the entry's data offset, an absolute
// offset in the archive. The size reported is the unpacked size. Returns -1 when no entry matches
// the path.
int ArchiveGetFileInfo(ArchiveState* state, const char* path, int64_t* position, int64_t* size) {
  auto entry = ArchiveFindFileEntry(state, path);
  if (!entry) return -1;
  if (position != nullptr) {
    *position = static_cast<int64_t>(static_cast<uint32_t>(state->header.dataStart)) + entry->dataOffset;
  }
  if (size != nullptr) *size = entry->unpackedSize;
  return 0;
}

// Closes and then resets the state, so it can be opened again.
int ArchiveTerminate(ArchiveState* state) {
  ArchiveClose(state);
  *state = ArchiveState{};
  return 0;
}
