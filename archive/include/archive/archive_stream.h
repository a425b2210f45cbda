// Read streams on files inside open archives, and the table of open archives that lets every
// file of one archive share its header, table block and key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive.h"

// The read cursor on one file inside an open archive.
struct ArchiveStream {
  ArchiveState* archive = nullptr;
  ArchiveFileEntry entry;
  uint8_t* decompressed = nullptr;  // compressed files: the whole contents
  uint8_t* stored = nullptr;        // held while a deferred read of the stored block is pending
  PlainFile* file = nullptr;        // the stream's own handle on the archive file
  uint32_t eof = 0;
  uint64_t position = 0;  // 0 to the unpacked size
  uint32_t async = 0;
  int32_t pendingKind = 0;  // 0 nothing, 1 the stored block, 2 file data into the caller's buffer
  uint64_t pendingOffset = 0;
  void* pendingDestination = nullptr;
  uint64_t pendingSize = 0;
  uint32_t failed = 0;  // a deferred decode failed: the stream delivers nothing
};

constexpr int kArchiveTableSize = 4096;

struct OpenArchiveSlot {
  int32_t refCount = 0;
  ArchiveState state;
  char path[256] = {};
};

int ArchiveStreamOpen(ArchiveStream* stream, ArchiveState* archive, const char* path, int async);
// The number of bytes delivered; the position advances by as many.
size_t ArchiveStreamRead(ArchiveStream* stream, void* buffer, size_t count);
int ArchiveStreamSeek(ArchiveStream* stream, long long offset, int origin);
long long ArchiveStreamTell(ArchiveStream* stream);
int ArchiveStreamEof(ArchiveStream* stream);
int ArchiveStreamIsIdle(ArchiveStream* stream);
int ArchiveStreamClose(ArchiveStream* stream);

// The index of the open archive at `path` (opening it when it is not open yet) with one more
// reference, or -1.
int ArchiveCacheOpen(int hint, const char* path, int memory, int async);
// Closes every open archive that nothing references.
void ArchiveReleaseUnused();
// Gives back one reference (never below 0).
void ArchiveGiveBack(int index);
// The live slot of an index, or null.
OpenArchiveSlot* ArchiveSlotAt(int index);
int ArchiveLiveCount();

int ArchiveModuleInit();
int ArchiveModuleEnd();

// The one lock of the reader. ArchiveLockEnsure creates it (releasing unused archives) when it
// does not exist yet.
void ArchiveLockEnsure();
void ArchiveLockEnter();
void ArchiveLockLeave();

// How many archives may be open at once (4096 unless a test lowers it; clamped to 1..4096).
void ArchiveSetArchiveLimit(int limit);
int ArchiveArchiveLimit();
// How many times an archive's header has been read, for tests that show an archive is reused.
uint64_t ArchiveOpenCount();
// Closes every archive, referenced or not, and restores the limit (tests).
void ArchiveTableReset();
