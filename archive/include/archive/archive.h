// The packed-archive file format: opening and closing an archive, the scrambling key, the name
// rule, the directory walk, the file lookup and the decompression of stored blocks.
//
// Every byte of an archive is stored XORed with a 12-byte key. The header (24 bytes in versions
// 0 to 3, 28 in 4 and 5) locates a table block holding the name, file and directory tables; each
// file's data lies at data start + its data offset, stored as is or as one compressed block.
//
// Nothing read from an archive is trusted: every offset, size, count, name length and directory
// link is checked against the table block and the file before it is used, in 64-bit arithmetic.
// A check that fails makes the lookup find nothing or the open fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "os/services.h"

constexpr uint16_t kArchiveMagic = 0x5844;  // the bytes 0x44 0x58
constexpr uint16_t kArchiveMaxVersion = 5;
constexpr uint32_t kArchiveDirectoryAttribute = 0x10;
constexpr uint32_t kArchiveStoredSize = 0xFFFFFFFFu;  // packed size of a file stored as is
constexpr uint32_t kArchiveNoParent = 0xFFFFFFFFu;
constexpr size_t kArchiveDirEntrySize = 16;
constexpr size_t kCompressedBlockHeaderSize = 9;
constexpr size_t kArchivePathSize = 1024;     // the archive path held by a state, with its zero
constexpr size_t kArchiveSearchNameSize = 1024;
// A key position that means "the byte's offset in the file".
constexpr int64_t kKeyPositionFromFile = -1;

struct ArchiveKey {
  uint8_t bytes[12] = {};
};

struct ArchiveHeader {
  int16_t magic = 0;
  uint16_t version = 0;
  uint32_t tableSize = 0;
  int32_t dataStart = 0;
  int32_t tableOffset = 0;
  int32_t fileTableOffset = 0;  // inside the table block
  int32_t dirTableOffset = 0;   // inside the table block
  uint32_t codePage = 0;        // versions 4 and 5
};

// A file table entry, decoded. `position` is where it lies in the file table.
struct ArchiveFileEntry {
  uint32_t nameOffset = 0;
  uint32_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t accessTime = 0;
  uint64_t lastWriteTime = 0;
  uint32_t dataOffset = 0;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = kArchiveStoredSize;
  uint32_t position = 0;
};

// A directory table entry, decoded. `position` is where it lies in the directory table.
struct ArchiveDirEntry {
  uint32_t reserved = 0;
  uint32_t parent = kArchiveNoParent;
  uint32_t count = 0;
  uint32_t firstEntry = 0;
  uint32_t position = 0;
};

// The lookup key of one path component.
struct ArchiveSearchName {
  uint8_t upper[kArchiveSearchNameSize] = {};
  int16_t parity = 0;
  uint16_t length = 0;  // in units of 4 bytes
};

// One open archive.
struct ArchiveState {
  ArchiveHeader header;
  int32_t charClass = 0;
  PlainFile* file = nullptr;      // file mode
  uint8_t* image = nullptr;       // memory-image mode
  uint8_t* tableBlock = nullptr;  // owned, except for an image the caller owns
  uint32_t fileTable = 0;         // positions inside the table block
  uint32_t rootDir = 0;
  uint32_t nameTable = 0;
  uint32_t currentDir = 0;        // a directory-table offset; the root after opening
  char path[kArchivePathSize] = {};
  ArchiveKey key;
  uint32_t memoryImage = 0;
  uint32_t callerOwnsImage = 0;
  uint64_t imageSize = 0;
  uint32_t loadPending = 0;
  PlainFile* pendingFile = nullptr;
  // The size of the archive file (file mode) or of the image: the bound of every data range.
  uint64_t dataLimit = 0;
};

// Why an archive, or a file inside one, could not be had. The opens report only that they
// failed; the reader keeps the reason of the last failure on each thread, for the messages the
// platform gives the player.
enum class ArchiveTrouble {
  None,
  Unreadable,      // the archive file cannot be opened or read
  NotAnArchive,    // its first bytes are no archive header with either key
  NewerVersion,    // a version above 5
  CutShort,        // the file ends before its header, its tables or an entry's data
  TablesDamaged,   // its header places the tables inconsistently
  NoMemory,
  TooManyArchives, // every slot of the table of open archives is in use
  NotInArchive,    // the archive holds no such file
  EntryDamaged,    // the entry's sizes are impossible, or its compressed block does not decode
  Changed,         // the archive file was replaced or changed since its tables were read
};
// The reason of the last archive open or stream open on this thread that failed. Each failure
// sets it; ArchiveClearTrouble starts afresh.
ArchiveTrouble ArchiveLastTrouble();
void ArchiveClearTrouble();
void ArchiveNoteTrouble(ArchiveTrouble trouble);

// --- Key and unscrambling ---------------------------------------------------------------------

// The key from a key string, or from the filler when there is none (as every caller does).
void ArchiveMakeKey(const char* keyString, ArchiveKey* key);
void ArchiveMakeFallbackKey(ArchiveKey* key);
// XORs byte i of the buffer with key byte (position + i) mod 12.
void ArchiveXorBlock(size_t count, void* buffer, uint64_t position, const ArchiveKey& key);
// Reads count bytes at the file's position and unscrambles them from the key position
// (kKeyPositionFromFile: their offsets in the file). Returns the bytes actually read; only
// those are unscrambled.
size_t ArchiveReadXor(int64_t keyPosition, PlainFile* file, void* buffer, size_t count,
                      const ArchiveKey& key);

// --- Opening and closing ----------------------------------------------------------------------

// 0, or -1 (holding nothing) when the path does not open as an archive.
int ArchiveOpenFile(ArchiveState* state, const char* path, const char* keyString);
// Releases what the state holds and clears it; 0.
int ArchiveClose(ArchiveState* state);

// --- Names, directories and lookups -----------------------------------------------------------

// The search name of the first component of `component` by the archive's class. 0, or -1 when
// the component is too long for a search name (it then names nothing).
int ArchiveMakeSearchName(const char* component, ArchiveSearchName* out, const ArchiveState* archive,
                          int* byteCount);
int ArchiveEnterSubDir(ArchiveState* archive, const ArchiveSearchName& name);
int ArchiveChangeDir(ArchiveState* archive, const char* path, int restore, ArchiveSearchName* out);
std::optional<ArchiveFileEntry> ArchiveFindFileEntry(ArchiveState* archive, const char* path);

// Checked access to the tables. Each returns false when the entry does not lie wholly inside
// the table block.
bool ArchiveReadDirEntry(const ArchiveState& archive, uint64_t position, ArchiveDirEntry* out);
// Entry `index` of a directory; false also when index >= the directory's count.
bool ArchiveReadDirMember(const ArchiveState& archive, const ArchiveDirEntry& dir, uint64_t index,
                          ArchiveFileEntry* out);
// The upper-case form (4 x L bytes) of a name entry.
bool ArchiveNameUpper(const ArchiveState& archive, uint32_t nameOffset, const uint8_t** upper,
                      size_t* bytes);
// The name as written, cut at the table block's end; its length without the zero.
bool ArchiveNameWritten(const ArchiveState& archive, uint32_t nameOffset, const char** name,
                        size_t* length);
bool ArchiveIsCompressed(const ArchiveState& archive, const ArchiveFileEntry& entry);
// The file offset of the entry's data and the number of stored bytes, when they lie inside the
// archive; false otherwise.
bool ArchiveDataRange(const ArchiveState& archive, const ArchiveFileEntry& entry, uint64_t* start,
                      uint64_t* length);

// --- Decompression ----------------------------------------------------------------------------

// Decodes a compressed block of which `storedBytes` bytes are handed over. Without an output
// buffer it returns the block's unpacked size. With one, it returns the unpacked size once
// exactly that many bytes were produced, or -1 for a corrupt block (too short, a token cut off,
// a copy from before the start, more output than the buffer holds, or fewer bytes than it says).
int64_t ArchiveDecompress(const uint8_t* block, size_t storedBytes, uint8_t* output,
                          size_t outputSize);

// --- Memory-image mode ------------------------------------------------------------------------

void ArchiveInit(ArchiveState* state);
// Opens an archive image the caller owns, unscrambling it in place; ArchiveClose scrambles it
// back. 0 or -1.
int ArchiveOpenMemory(ArchiveState* state, void* image, size_t imageSize, const char* keyString);
// Unscrambles (or scrambles back) every file's stored bytes of a version 5 image. 0, or -1 when
// the directory tree is damaged (nothing is then changed).
int ArchiveXorAllData(ArchiveState* state);
// Reads a whole archive file into a block of its own. 0 or -1.
int ArchiveOpenFileToMemory(ArchiveState* state, const char* path, const char* keyString, int async);
// 1 when no whole-file load is pending (finishing one that has completed), 0 while one is.
int ArchiveFinishLoad(ArchiveState* state);
void* ArchiveGetImage(ArchiveState* state);
// The absolute data position and the unpacked size of a file; 0, or -1 when there is none.
int ArchiveGetFileInfo(ArchiveState* state, const char* path, int64_t* position, int64_t* size);
int ArchiveTerminate(ArchiveState* state);
