// Archive streams, the table of open archives and the reader's module start and end.
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "archive/archive_stream.h"

namespace {

// Reads single archive entries as streams and keeps a table of shared open archives, indexed by
// the handles it gives out. A stream on a stored entry reads straight from the memory image or
// from its own handle on the archive file, unscrambling as it goes. A compressed entry is decoded
// whole into a buffer at open. Async reads leave work pending in the stream, and the read, seek,
// tell, eof and close calls first wait for it and complete it. The table shares archives by path
// with reference counts and closes unreferenced ones only when ArchiveReleaseUnused runs; a lazily
// created platform lock and the module start and end wrap it.
OpenArchiveSlot* g_slots[kArchiveTableSize] = {};
// Number of non-null slots; the lookup scan stops once it has seen this many.
int g_liveCount = 0;
// Cap on live archives, kept between 1 and kArchiveTableSize.
int g_archiveLimit = kArchiveTableSize;
// Counts open attempts, failing ones included; relaxed ordering is enough, since it is only a
// tally.
std::atomic<uint64_t> g_archiveOpens{0};

PlatformLock g_lock;
// g_lock is created on first need; this flag and g_lockCreation keep creation and deletion to one
// thread at a time.
bool g_lockExists = false;
std::mutex g_lockCreation;

uint64_t DataStart(const ArchiveState& archive) { return static_cast<uint32_t>(archive.header.dataStart); }

// The key position of a byte of file data `offset` bytes into the entry's stored bytes.
int64_t DataKeyPosition(const ArchiveStream& stream, uint64_t offset) {
  // Version 5 data is keyed from the entry's unpacked size plus the offset into its stored bytes;
  // other versions pass kKeyPositionFromFile to ArchiveReadXor in place of a number.
  if (stream.archive->header.version == 5) return static_cast<int64_t>(stream.entry.unpackedSize + offset);
  return kKeyPositionFromFile;
}

// The pointers are cleared so that no freed buffer stays referenced.
void FreeBlocks(ArchiveStream* stream) {
  PlatformFree(stream->decompressed);
  PlatformFree(stream->stored);
  stream->decompressed = nullptr;
  stream->stored = nullptr;
}

// Unscrambles and decodes a stored block into the stream's copy.
bool DecodeStored(ArchiveStream* stream) {
  // The key position is the unpacked size for version 5, and otherwise the absolute archive offset
  // of the block.
  ArchiveXorBlock(stream->entry.packedSize, stream->stored,
                  stream->archive->header.version == 5 ? stream->entry.unpackedSize
                                                       : DataStart(*stream->archive) + stream->entry.dataOffset,
                  stream->archive->key);
  int64_t produced = ArchiveDecompress(stream->stored, stream->entry.packedSize, stream->decompressed,
                                       stream->entry.unpackedSize);
  // The stored copy is freed whether or not decoding worked; success means exactly the unpacked
  // size came out.
  PlatformFree(stream->stored);
  stream->stored = nullptr;
  return produced == static_cast<int64_t>(stream->entry.unpackedSize);
}

// pendingKind 1 is a compressed block still being read, which is decoded here; 2 is a plain read
// into the caller's buffer, which is unscrambled there. Sleeps between checks until the file is
// idle.
void CompletePending(ArchiveStream* stream) {
  if (stream->pendingKind == 0) return;
  while (PlainFileIsIdle(stream->file) == 0) Sleep(1);
  if (stream->pendingKind == 1) {
    // A failed decode marks the stream, so all later reads return 0.
    if (!DecodeStored(stream)) stream->failed = 1;
  } else {
    // Version 5 keys by the offset within the entry: with data start 512, data offset 1000 and a
    // read at 1600, the key position is the unpacked size plus 88. Older versions key by the
    // absolute offset.
    uint64_t keyPosition = stream->archive->header.version == 5
                               ? stream->entry.unpackedSize + (stream->pendingOffset - stream->entry.dataOffset -
                                                               DataStart(*stream->archive))
                               : stream->pendingOffset;
    ArchiveXorBlock(static_cast<size_t>(stream->pendingSize), stream->pendingDestination, keyPosition,
                    stream->archive->key);
  }
  stream->pendingKind = 0;
  stream->pendingDestination = nullptr;
}

void CloseSlot(int index) {
  OpenArchiveSlot* slot = g_slots[index];
  ArchiveClose(&slot->state);
  // The slot was built by placement new in PlatformAlloc memory, so it is destroyed by hand before
  // being freed.
  slot->~OpenArchiveSlot();
  PlatformFree(slot);
  g_slots[index] = nullptr;
  --g_liveCount;
}

}  // namespace

// --- Streams ----------------------------------------------------------------------------------

int ArchiveStreamOpen(ArchiveStream* stream, ArchiveState* archive, const char* path, int async) {
  *stream = ArchiveStream{};
  while (ArchiveFinishLoad(archive) == 0) Sleep(0);
  // The archive's own load is finished first, since memory-mode streams read the image directly.
  // Each failure records its reason through ArchiveNoteTrouble and returns -1.
  auto trouble = [](ArchiveTrouble why) {
    ArchiveNoteTrouble(why);
    return -1;
  };
  auto entry = ArchiveFindFileEntry(archive, path);
  if (!entry) return trouble(ArchiveTrouble::NotInArchive);
  uint64_t start, length;
  if (!ArchiveDataRange(*archive, *entry, &start, &length)) return trouble(ArchiveTrouble::CutShort);
  bool compressed = ArchiveIsCompressed(*archive, *entry);
  // 2732 is 8194 / 3 rounded up, so a block of 12 stored bytes, 3 of them tokens, may claim at
  // most 8196 output bytes. This keeps the allocation below in proportion to the stored size.
  if (compressed) {
    // A block holds 9 header bytes, and no 3 token bytes give more than 8194 bytes of output.
    if (entry->packedSize < kCompressedBlockHeaderSize ||
        entry->unpackedSize > 2732ull * (entry->packedSize - kCompressedBlockHeaderSize)) {
      return trouble(ArchiveTrouble::EntryDamaged);
    }
  }
  PlainFile* file = nullptr;
  // A file-mode archive gives each stream its own handle, so streams keep separate file positions.
  if (archive->memoryImage == 0) {
    file = PlainFileOpen(archive->path, 0, 1, 0);
    if (file == nullptr) return trouble(ArchiveTrouble::Unreadable);
    // The path may name another file by now, or the file may have changed size: only the file
    // whose tables were read, as it was, will do.
    if (!PlainFileSameFile(file, archive->file) ||
        PlainFileSize(file) != static_cast<long long>(archive->dataLimit)) {
      PlainFileClose(file);
      return trouble(ArchiveTrouble::Changed);
    }
  }
  stream->archive = archive;
  stream->entry = *entry;
  stream->file = file;
  stream->async = async != 0 ? 1 : 0;
  // Stored entries need no buffers, because reads go to the image or file at the entry's offset.
  if (!compressed) return 0;
  // Undoes everything set up so far and leaves the stream zeroed.
  auto fail = [&](ArchiveTrouble why) {
    FreeBlocks(stream);
    if (file != nullptr) PlainFileClose(file);
    *stream = ArchiveStream{};
    return trouble(why);
  };
  stream->decompressed = static_cast<uint8_t*>(PlatformAlloc(entry->unpackedSize));
  if (stream->decompressed == nullptr) return fail(ArchiveTrouble::NoMemory);
  // A memory image is already unscrambled, so the block decodes straight from it.
  if (archive->memoryImage != 0) {
    int64_t produced = ArchiveDecompress(archive->image + start, static_cast<size_t>(length), stream->decompressed,
                                         entry->unpackedSize);
    if (produced != static_cast<int64_t>(entry->unpackedSize)) return fail(ArchiveTrouble::EntryDamaged);
    return 0;
  }
  stream->stored = static_cast<uint8_t*>(PlatformAlloc(entry->packedSize));
  if (stream->stored == nullptr) return fail(ArchiveTrouble::NoMemory);
  if (PlainFileSeek(file, static_cast<long long>(start), 0) != 0) return fail(ArchiveTrouble::Unreadable);
  size_t got = PlainFileRead(stream->stored, 1, entry->packedSize, file);
  if (got != entry->packedSize) return fail(ArchiveTrouble::Unreadable);
  // In async mode the read may still be running, and decoding waits for CompletePending on the
  // next stream call.
  if (stream->async != 0) {
    stream->pendingKind = 1;
    stream->pendingOffset = start;
    return 0;
  }
  while (PlainFileIsIdle(file) == 0) Sleep(1);
  // In synchronous mode the read has gone idle, so the block can be decoded now.
  if (!DecodeStored(stream)) return fail(ArchiveTrouble::EntryDamaged);
  return 0;
}

// Copies up to count bytes from the current position, clamped to what is left. It sets eof only
// when a read starts at or past the end, so reading exactly to the end leaves the flag clear. A
// failed stream, a null buffer or a failed seek gives 0 without setting eof.
size_t ArchiveStreamRead(ArchiveStream* stream, void* buffer, size_t count) {
  CompletePending(stream);
  if (stream->failed != 0) return 0;
  if (stream->eof != 0) return 0;
  uint64_t size = stream->entry.unpackedSize;
  if (stream->position >= size) {
    stream->eof = 1;
    return 0;
  }
  uint64_t left = size - stream->position;
  size_t n = count < left ? count : static_cast<size_t>(left);
  if (n != 0 && buffer == nullptr) return 0;
  const ArchiveState& archive = *stream->archive;
  size_t delivered = n;
  // There are three sources, in this order: the decoded copy of a compressed entry, the
  // unscrambled memory image, or the file.
  if (stream->decompressed != nullptr) {
    PlatformMemCopy(buffer, stream->decompressed + stream->position, n);
  } else if (archive.memoryImage != 0) {
    uint64_t at = DataStart(archive) + stream->entry.dataOffset + stream->position;
    PlatformMemCopy(buffer, archive.image + at, n);
  } else if (n != 0) {
    uint64_t at = DataStart(archive) + stream->entry.dataOffset + stream->position;
    // Seeks only when the file is not already at that offset, so sequential reads skip the seek.
    if (PlainFileTell(stream->file) != static_cast<long long>(at) &&
        PlainFileSeek(stream->file, static_cast<long long>(at), 0) != 0) {
      return 0;
    }
    // The position advances by the count PlainFileRead reports, even though the bytes may not have
    // landed yet. The destination is remembered so that CompletePending unscrambles it on the next
    // stream call, and the buffer is not usable before then.
    if (stream->async != 0) {
      delivered = PlainFileRead(buffer, 1, n, stream->file);
      stream->pendingKind = 2;
      stream->pendingOffset = at;
      stream->pendingDestination = buffer;
      stream->pendingSize = delivered;
    } else {
      // The count ArchiveReadXor returns, not n, advances the position.
      delivered = ArchiveReadXor(DataKeyPosition(*stream, stream->position), stream->file, buffer, n, archive.key);
    }
  }
  stream->position += delivered;
  // Any read that gets past the end check clears eof.
  stream->eof = 0;
  return delivered;
}

// origin 0 counts from the start, 1 from the current position and 2 from the end. The target is
// clamped to the range 0 to size, and an overflowing sum saturates, so the call always returns 0.
// With size 100, position 40 and offset -60 from the current position, the target is -20, clamped
// to 0.
int ArchiveStreamSeek(ArchiveStream* stream, long long offset, int origin) {
  CompletePending(stream);
  long long size = stream->entry.unpackedSize;
  long long base = origin == 1 ? static_cast<long long>(stream->position) : origin == 2 ? size : 0;
  long long target;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
  if (target > size) target = size;
  if (target < 0) target = 0;
  stream->position = static_cast<uint64_t>(target);
  stream->eof = 0;
  return 0;
}

long long ArchiveStreamTell(ArchiveStream* stream) {
  CompletePending(stream);
  return static_cast<long long>(stream->position);
}

// Returns -1 once a read has hit the end, and 0 otherwise.
int ArchiveStreamEof(ArchiveStream* stream) {
  CompletePending(stream);
  return stream->eof != 0 ? -1 : 0;
}

// Checks without blocking: returns 0 while the file read still runs, and completes the pending
// work once the file is idle.
int ArchiveStreamIsIdle(ArchiveStream* stream) {
  if (stream->pendingKind == 0) return 1;
  if (PlainFileIsIdle(stream->file) == 0) return 0;
  CompletePending(stream);
  return 1;
}

// Pending work is finished first, so no read is still writing into a buffer about to be freed.
int ArchiveStreamClose(ArchiveStream* stream) {
  CompletePending(stream);
  FreeBlocks(stream);
  if (stream->file != nullptr) PlainFileClose(stream->file);
  *stream = ArchiveStream{};
  return 0;
}

// --- The table of open archives ---------------------------------------------------------------

int ArchiveCacheOpen(int hint, const char* path, int memory, int async) {
  // The length bound keeps the path and its terminator within the slot's buffer.
  if (path == nullptr || std::strlen(path) >= sizeof(OpenArchiveSlot::path)) return -1;
  // The hint is an earlier index; if it still holds the same path, its count is raised without a
  // scan.
  if (hint >= 0 && hint < kArchiveTableSize && g_slots[hint] != nullptr &&
      std::strcmp(g_slots[hint]->path, path) == 0) {
    ++g_slots[hint]->refCount;
    return hint;
  }
  int remembered = -1;
  // Scans until every live slot has been seen, remembering the last free slot passed on the way; a
  // slot with a matching path is shared and gains a reference.
  for (int i = 0, seen = 0; i < kArchiveTableSize && seen < g_liveCount; ++i) {
    if (g_slots[i] == nullptr) {
      remembered = i;
      continue;
    }
    ++seen;
    if (std::strcmp(g_slots[i]->path, path) == 0) {
      ++g_slots[i]->refCount;
      return i;
    }
  }
  // At the limit, unreferenced archives are closed before giving up.
  if (g_liveCount >= g_archiveLimit) {
    ArchiveReleaseUnused();
    if (g_liveCount >= g_archiveLimit) {
      ArchiveNoteTrouble(ArchiveTrouble::TooManyArchives);
      return -1;
    }
  }
  int index = remembered;
  // If the scan passed no free slot, the first free index below the limit is taken.
  if (index < 0 || g_slots[index] != nullptr) {
    index = -1;
    for (int i = 0; i < g_archiveLimit; ++i) {
      if (g_slots[i] == nullptr) {
        index = i;
        break;
      }
    }
    if (index < 0) {
      ArchiveNoteTrouble(ArchiveTrouble::TooManyArchives);
      return -1;
    }
  }
  ArchiveState state;
  // Counted before the open, so failed opens are counted too.
  g_archiveOpens.fetch_add(1, std::memory_order_relaxed);
  // Memory mode loads the whole file, possibly finishing later when async is set; both opens pass
  // no key string.
  int opened = memory != 0 ? ArchiveOpenFileToMemory(&state, path, nullptr, async)
                           : ArchiveOpenFile(&state, path, nullptr);
  if (opened != 0) return -1;
  void* block = PlatformAlloc(sizeof(OpenArchiveSlot));
  if (block == nullptr) {
    ArchiveClose(&state);
    ArchiveNoteTrouble(ArchiveTrouble::NoMemory);
    return -1;
  }
  // Constructed in place in platform memory, matched by the destructor call in CloseSlot.
  auto* slot = new (block) OpenArchiveSlot;
  slot->state = state;
  // The caller that opened the archive holds the first reference.
  slot->refCount = 1;
  std::memcpy(slot->path, path, std::strlen(path) + 1);
  g_slots[index] = slot;
  ++g_liveCount;
  return index;
}

// Closes every slot whose count is zero or below; giving an archive back never closes it by
// itself.
void ArchiveReleaseUnused() {
  for (int i = 0; i < kArchiveTableSize; ++i) {
    if (g_slots[i] != nullptr && g_slots[i]->refCount <= 0) CloseSlot(i);
  }
}

// Drops one reference, never below zero, and never closes; out-of-range or empty indices are
// ignored.
void ArchiveGiveBack(int index) {
  if (index < 0 || index >= kArchiveTableSize || g_slots[index] == nullptr) return;
  if (g_slots[index]->refCount > 0) --g_slots[index]->refCount;
}

// Returns null for out-of-range or empty indices.
OpenArchiveSlot* ArchiveSlotAt(int index) {
  if (index < 0 || index >= kArchiveTableSize) return nullptr;
  return g_slots[index];
}

int ArchiveLiveCount() { return g_liveCount; }

void ArchiveSetArchiveLimit(int limit) {
  // Clamps to the range 1 to kArchiveTableSize, so 0 becomes 1. Lowering the limit closes nothing;
  // it only refuses new opens once the live count reaches it.
  g_archiveLimit = limit < 1 ? 1 : limit > kArchiveTableSize ? kArchiveTableSize : limit;
}
int ArchiveArchiveLimit() { return g_archiveLimit; }
uint64_t ArchiveOpenCount() { return g_archiveOpens.load(std::memory_order_relaxed); }

// Closes every archive whatever its count, then restores the default limit.
void ArchiveTableReset() {
  for (int i = 0; i < kArchiveTableSize; ++i) {
    if (g_slots[i] != nullptr) CloseSlot(i);
  }
  g_archiveLimit = kArchiveTableSize;
}

// --- Module and lock --------------------------------------------------------------------------

void ArchiveLockEnsure() {
  // Creates the lock once, under the mutex; the first creation also closes unreferenced archives.
  std::lock_guard<std::mutex> guard(g_lockCreation);
  if (g_lockExists) return;
  PlatformLockInit(&g_lock);
  g_lockExists = true;
  ArchiveReleaseUnused();
}

void ArchiveLockEnter() {
  ArchiveLockEnsure();
  PlatformLockEnter(&g_lock);
}
void ArchiveLockLeave() { PlatformLockLeave(&g_lock); }

// Fails with -1 if the lock already exists, whether from an earlier init or from
// ArchiveLockEnsure.
int ArchiveModuleInit() {
  std::lock_guard<std::mutex> guard(g_lockCreation);
  if (g_lockExists) return -1;
  PlatformLockInit(&g_lock);
  g_lockExists = true;
  ArchiveReleaseUnused();
  return 0;
}

// Closes unreferenced archives under the lock before deleting it, and archives still referenced
// stay open. Returns -1 if the lock was never created.
int ArchiveModuleEnd() {
  std::lock_guard<std::mutex> guard(g_lockCreation);
  if (!g_lockExists) return -1;
  PlatformLockEnter(&g_lock);
  ArchiveReleaseUnused();
  PlatformLockLeave(&g_lock);
  PlatformLockDelete(&g_lock);
  g_lockExists = false;
  return 0;
}
