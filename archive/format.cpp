// The archive format: key, unscrambling, opening, the name rule, the directory walk and lookups.
#include <cstring>

#include "archive/archive.h"
#include "archive/archive_key.h"
#include "archive_internal.h"

namespace {

// All fields in the format are little-endian.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Load64(const uint8_t* p) { return Load32(p) | (static_cast<uint64_t>(Load32(p + 4)) << 32); }

// Inside an archive, both '\\' and '/' separate components.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Notes why an open failed, and fails.
bool Trouble(ArchiveTrouble trouble) {
  ArchiveNoteTrouble(trouble);
  return false;
}

// Each thread keeps the reason for its own latest failed open.
thread_local ArchiveTrouble g_trouble = ArchiveTrouble::None;

// Where the component that starts at `text` ends: the first zero or separator outside a
// double-byte character. A lead byte right before the end is a byte of its own.
const char* ComponentEnd(const char* text, int charClass) {
  const char* p = text;
  while (*p != '\0' && !IsSeparator(*p)) {
    if (IsLeadByte(static_cast<unsigned char>(*p), charClass) && p[1] != '\0') {
      p += 2;
    } else {
      p += 1;
    }
  }
  return p;
}

bool HasSeparator(const char* path, int charClass) {
  // The multibyte-aware search keeps a trail byte equal to '\\' or '/' from counting as a
  // separator.
  return MbStrChrClass(path, '\\', charClass) != nullptr || MbStrChrClass(path, '/', charClass) != nullptr;
}

}  // namespace

// --- Why an open failed ----------------------------------------------------------------------

ArchiveTrouble ArchiveLastTrouble() { return g_trouble; }
void ArchiveClearTrouble() { g_trouble = ArchiveTrouble::None; }
void ArchiveNoteTrouble(ArchiveTrouble trouble) { g_trouble = trouble; }

// --- Key and unscrambling ---------------------------------------------------------------------

void ArchiveMakeKey(const char* keyString, ArchiveKey* key) {
  // The key has 12 bytes in use, since ArchiveXorBlock indexes it modulo 12.
  auto bytes = archive_key::MakeKeyBytes(keyString);
  std::memcpy(key->bytes, bytes.data(), sizeof(key->bytes));
}

void ArchiveMakeFallbackKey(ArchiveKey* key) {
  std::memcpy(key->bytes, archive_key::kFallbackKey.data(), sizeof(key->bytes));
}

// The byte at file position pos is XORed with key.bytes[pos % 12], so the same call scrambles and
// unscrambles. For position 14 the phase is 2: the first 10 bytes use key bytes 2..11, and after
// that the key starts again at 0.
void ArchiveXorBlock(size_t count, void* buffer, uint64_t position, const ArchiveKey& key) {
  auto* p = static_cast<uint8_t*>(buffer);
  size_t phase = static_cast<size_t>(position % 12);
  size_t i = 0;
  // Byte by byte up to key position 0, then 24 bytes (two turns of the key) at a time.
  while (i < count && phase != 0) {
    p[i++] ^= key.bytes[phase];
    phase = phase == 11 ? 0 : phase + 1;
  }
  uint64_t words[3];
  // Two copies of the key back to back fill 24 bytes, so each 8-byte word lines up with key phase
  // 0 at every step.
  std::memcpy(words, key.bytes, 12);
  std::memcpy(reinterpret_cast<uint8_t*>(words) + 12, key.bytes, 12);
  while (count - i >= 24) {
    uint64_t block[3];
    std::memcpy(block, p + i, 24);
    block[0] ^= words[0];
    block[1] ^= words[1];
    block[2] ^= words[2];
    std::memcpy(p + i, block, 24);
    i += 24;
  }
  // This tail starts at key byte 0 because the first loop left the phase at 0, or else nothing is
  // left.
  for (size_t k = 0; i < count; ++i, ++k) p[i] ^= key.bytes[k % 12];
}

// kKeyPositionFromFile takes the file's current offset as the key position; any other negative
// position reads nothing. Only the bytes actually read are unscrambled.
size_t ArchiveReadXor(int64_t keyPosition, PlainFile* file, void* buffer, size_t count,
                      const ArchiveKey& key) {
  uint64_t position;
  if (keyPosition == kKeyPositionFromFile) {
    long long at = PlainFileTell(file);
    if (at < 0) return 0;
    position = static_cast<uint64_t>(at);
  } else if (keyPosition < 0) {
    return 0;
  } else {
    position = static_cast<uint64_t>(keyPosition);
  }
  size_t got = count == 0 ? 0 : PlainFileRead(buffer, 1, count, file);
  while (PlainFileIsIdle(file) == 0) Sleep(1);
  ArchiveXorBlock(got, buffer, position, key);
  return got;
}

// --- Header -----------------------------------------------------------------------------------

namespace archive_internal {

// From version 4 on, a 4-byte code page follows at offset 24.
size_t HeaderSize(uint16_t version) { return version >= 4 ? 28 : 24; }
// From version 2 on, a 4-byte packed size follows at offset 40.
size_t FileEntrySize(uint16_t version) { return version >= 2 ? 44 : 40; }

bool DecodeMagic(const uint8_t* scrambled8, const ArchiveKey& key, uint16_t* version) {
  uint8_t plain[8];
  // Works on a copy, so the scrambled bytes can be tried again with the fallback key.
  std::memcpy(plain, scrambled8, 8);
  ArchiveXorBlock(8, plain, 0, key);
  if (Load16(plain) != kArchiveMagic) return false;
  *version = Load16(plain + 2);
  return true;
}

void ParseHeader(const uint8_t* plain, uint16_t version, ArchiveHeader* header) {
  header->magic = static_cast<int16_t>(Load16(plain));
  header->version = Load16(plain + 2);
  header->tableSize = Load32(plain + 4);
  header->dataStart = static_cast<int32_t>(Load32(plain + 8));
  header->tableOffset = static_cast<int32_t>(Load32(plain + 12));
  header->fileTableOffset = static_cast<int32_t>(Load32(plain + 16));
  header->dirTableOffset = static_cast<int32_t>(Load32(plain + 20));
  header->codePage = version >= 4 ? Load32(plain + 24) : 0;
}

bool HeaderFits(const ArchiveHeader& header, uint64_t limit) {
  // The signed fields are read as 32-bit unsigned values and summed in 64 bits, so neither a
  // negative offset nor a large sum can wrap past the checks. The file and directory table offsets
  // count from the start of the table block.
  uint64_t tableOffset = static_cast<uint32_t>(header.tableOffset);
  uint64_t tableSize = header.tableSize;
  uint64_t fileTable = static_cast<uint32_t>(header.fileTableOffset);
  uint64_t dirTable = static_cast<uint32_t>(header.dirTableOffset);
  if (tableOffset + tableSize > limit) return false;
  // The root directory must lie inside the block; the file table must start inside it.
  if (dirTable + kArchiveDirEntrySize > tableSize) return false;
  if (fileTable > tableSize) return false;
  return true;
}

void SetTables(ArchiveState* state) {
  // Versions before 4 carry no code page and use character class 0.
  state->charClass = state->header.version >= 4 ? CharCodeClassFromCodePage(state->header.codePage, 0) : 0;
  // Names count from the start of the table block, the root is directory-table position 0, and the
  // current directory starts at the root.
  state->nameTable = 0;
  state->fileTable = static_cast<uint32_t>(state->header.fileTableOffset);
  state->rootDir = 0;
  state->currentDir = 0;
}

// Reads and checks the header through the state's plain file, trying the fallback key when the
// first key does not decode the magic. Leaves the key that did in the state.
bool ReadHeader(ArchiveState* state, PlainFile* file, const char* keyString, uint64_t fileSize) {
  uint8_t raw[28];
  // The key is made before any check, so the state holds a key whichever way this ends.
  ArchiveMakeKey(keyString, &state->key);
  // Fewer than 8 bytes cannot say whether they begin an archive: they are not one.
  if (fileSize < 8) return Trouble(ArchiveTrouble::NotAnArchive);
  if (PlainFileSeek(file, 0, 0) != 0 || PlainFileRead(raw, 1, 8, file) != 8) {
    return Trouble(ArchiveTrouble::Unreadable);
  }
  uint16_t version = 0;
  if (!DecodeMagic(raw, state->key, &version)) {
    ArchiveMakeFallbackKey(&state->key);
    if (!DecodeMagic(raw, state->key, &version)) return Trouble(ArchiveTrouble::NotAnArchive);
  }
  if (version > kArchiveMaxVersion) return Trouble(ArchiveTrouble::NewerVersion);
  size_t headerSize = HeaderSize(version);
  if (fileSize < headerSize) return Trouble(ArchiveTrouble::CutShort);
  if (PlainFileRead(raw + 8, 1, headerSize - 8, file) != headerSize - 8) return Trouble(ArchiveTrouble::Unreadable);
  // `raw` still holds the first 8 bytes scrambled, because DecodeMagic worked on a copy; the whole
  // header is unscrambled here in one pass from key position 0.
  ArchiveXorBlock(headerSize, raw, 0, state->key);
  ParseHeader(raw, version, &state->header);
  if (HeaderFits(state->header, fileSize)) return true;
  const uint64_t tableEnd = static_cast<uint64_t>(static_cast<uint32_t>(state->header.tableOffset)) +
                            state->header.tableSize;
  // A table block running past the end of the file is CutShort; otherwise a directory or file
  // table offset lies outside the block.
  return Trouble(tableEnd > fileSize ? ArchiveTrouble::CutShort : ArchiveTrouble::TablesDamaged);
}

// Reads and unscrambles the table block into a new block.
uint8_t* ReadTableBlock(const ArchiveState& state, PlainFile* file) {
  const ArchiveHeader& header = state.header;
  auto* block = static_cast<uint8_t*>(PlatformAlloc(header.tableSize));
  if (block == nullptr) {
    ArchiveNoteTrouble(ArchiveTrouble::NoMemory);
    return nullptr;
  }
  // Version 5 tables are unscrambled from key position 0; other versions use the table's own
  // offset in the file.
  int64_t keyPosition = header.version == 5 ? 0 : kKeyPositionFromFile;
  if (PlainFileSeek(file, static_cast<uint32_t>(header.tableOffset), 0) != 0 ||
      ArchiveReadXor(keyPosition, file, block, header.tableSize, state.key) != header.tableSize) {
    ArchiveNoteTrouble(ArchiveTrouble::Unreadable);
    PlatformFree(block);
    return nullptr;
  }
  return block;
}

// The directory walk on a cursor of the caller's.
int EnterSubDir(const ArchiveState& archive, uint32_t* cursor, const ArchiveSearchName& name) {
  ArchiveDirEntry dir;
  if (!ArchiveReadDirEntry(archive, *cursor, &dir)) return -1;
  ArchiveFileEntry entry;
  for (uint64_t i = 0; ArchiveReadDirMember(archive, dir, i, &entry); ++i) {
    if ((entry.attributes & kArchiveDirectoryAttribute) == 0) continue;
    if (!NameMatches(archive, entry.nameOffset, name)) continue;
    ArchiveDirEntry child;
    if (!ArchiveReadDirEntry(archive, entry.dataOffset, &child)) return -1;
    *cursor = entry.dataOffset;
    return 0;
  }
  return -1;
}

// A name record holds a 2-byte length in 4-byte units, a 2-byte parity, and then the padded
// upper-case bytes. Length and parity are compared first, and the bytes only when both agree.
bool NameMatches(const ArchiveState& archive, uint32_t nameOffset, const ArchiveSearchName& name) {
  uint64_t at = static_cast<uint64_t>(archive.nameTable) + nameOffset;
  if (at + 4 > archive.header.tableSize) return false;
  const uint8_t* entry = archive.tableBlock + at;
  uint16_t length = Load16(entry);
  if (length != name.length) return false;
  if (static_cast<int16_t>(Load16(entry + 2)) != name.parity) return false;
  uint64_t bytes = static_cast<uint64_t>(length) * 4;
  if (at + 4 + bytes > archive.header.tableSize) return false;
  return std::memcmp(entry + 4, name.upper, static_cast<size_t>(bytes)) == 0;
}

// ".", a lone separator and ".." are handled as whole paths; ".." fails at the root. Otherwise
// each component moves the cursor one level, so a failure partway leaves the cursor on the last
// directory reached. `out` receives the last name tried.
int ChangeDir(const ArchiveState& archive, uint32_t* cursor, const char* path, ArchiveSearchName* out) {
  if (std::strcmp(path, ".") == 0) return 0;
  if (std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0) {
    *cursor = archive.rootDir;
    return 0;
  }
  if (std::strcmp(path, "..") == 0) {
    ArchiveDirEntry dir;
    if (!ArchiveReadDirEntry(archive, *cursor, &dir) || dir.parent == kArchiveNoParent) return -1;
    ArchiveDirEntry parent;
    if (!ArchiveReadDirEntry(archive, dir.parent, &parent)) return -1;
    *cursor = dir.parent;
    return 0;
  }
  ArchiveSearchName name;
  if (!HasSeparator(path, archive.charClass)) {
    if (ArchiveMakeSearchName(path, &name, &archive, nullptr) != 0 || EnterSubDir(archive, cursor, name) != 0) {
      if (out != nullptr) *out = name;
      return -1;
    }
    if (out != nullptr) *out = name;
    return 0;
  }
  const char* p = path;
  while (true) {
    const char* end = ComponentEnd(p, archive.charClass);
    if (end == p) {
      // An empty component: a separator at the start or right after another one.
      *cursor = archive.rootDir;
      if (*end == '\0') {
        name = ArchiveSearchName{};
        ArchiveMakeSearchName("", &name, &archive, nullptr);
        if (out != nullptr) *out = name;
        return 0;
      }
      p = end + 1;
      continue;
    }
    bool made = ArchiveMakeSearchName(p, &name, &archive, nullptr) == 0;
    if (!made || EnterSubDir(archive, cursor, name) != 0) {
      if (out != nullptr) *out = name;
      return -1;
    }
    // A single trailing separator ends the walk successfully: "a/" enters a.
    if (*end == '\0' || end[1] == '\0') {
      if (out != nullptr) *out = name;
      return 0;
    }
    p = end + 1;
  }
}

// Every component but the last is walked from `start`; the last is then looked up as a file in the
// directory reached. A path without separators walks nothing and skips the subdirectory check.
std::optional<ArchiveFileEntry> FindFileEntry(const ArchiveState& archive, uint32_t start, const char* path) {
  if (path == nullptr) return std::nullopt;
  uint32_t cursor = start;
  const char* last = path;
  bool walked = HasSeparator(path, archive.charClass);
  if (walked) {
    const char* p = path;
    while (true) {
      const char* end = ComponentEnd(p, archive.charClass);
      if (*end == '\0') {
        last = p;
        break;
      }
      if (end == p) {
        cursor = archive.rootDir;
      } else {
        ArchiveSearchName dirName;
        if (ArchiveMakeSearchName(p, &dirName, &archive, nullptr) != 0 ||
            EnterSubDir(archive, &cursor, dirName) != 0) {
          return std::nullopt;
        }
      }
      p = end + 1;
    }
    if (*last == '\0') return std::nullopt;  // ends with a separator
  }
  ArchiveSearchName name;
  if (ArchiveMakeSearchName(last, &name, &archive, nullptr) != 0) return std::nullopt;
  ArchiveDirEntry dir;
  if (!ArchiveReadDirEntry(archive, cursor, &dir)) return std::nullopt;
  ArchiveFileEntry entry;
  if (walked) {
    // A last component that names a subdirectory names no file, whatever else lies there.
    for (uint64_t i = 0; ArchiveReadDirMember(archive, dir, i, &entry); ++i) {
      if ((entry.attributes & kArchiveDirectoryAttribute) != 0 && NameMatches(archive, entry.nameOffset, name)) {
        return std::nullopt;
      }
    }
  }
  // The first file member with a matching name is returned.
  for (uint64_t i = 0; ArchiveReadDirMember(archive, dir, i, &entry); ++i) {
    if ((entry.attributes & kArchiveDirectoryAttribute) == 0 && NameMatches(archive, entry.nameOffset, name)) {
      return entry;
    }
  }
  return std::nullopt;
}

}  // namespace archive_internal

using namespace archive_internal;

// --- Opening and closing ----------------------------------------------------------------------

int ArchiveOpenFile(ArchiveState* state, const char* path, const char* keyString) {
  // The state must be closed: one still holding a file or image is refused. After the plain file
  // opens, any failure closes it and resets the whole state.
  if (state->file != nullptr || state->image != nullptr) return -1;
  state->header = ArchiveHeader{};
  if (path == nullptr || std::strlen(path) >= kArchivePathSize) return -1;
  PlainFile* file = PlainFileOpen(path, 0, 1, 0);
  if (file == nullptr) {
    ArchiveNoteTrouble(ArchiveTrouble::Unreadable);
    return -1;
  }
  std::memcpy(state->path, path, std::strlen(path) + 1);
  long long size = PlainFileSize(file);
  if (size < 0) ArchiveNoteTrouble(ArchiveTrouble::Unreadable);
  uint8_t* block = nullptr;
  // `block` is read only when the header checks pass.
  if (size < 0 || !ReadHeader(state, file, keyString, static_cast<uint64_t>(size)) ||
      (block = ReadTableBlock(*state, file)) == nullptr) {
    PlainFileClose(file);
    *state = ArchiveState{};
    return -1;
  }
  state->file = file;
  state->tableBlock = block;
  // The file size bounds every data range ArchiveDataRange hands out.
  state->dataLimit = static_cast<uint64_t>(size);
  state->memoryImage = 0;
  SetTables(state);
  return 0;
}

int ArchiveClose(ArchiveState* state) {
  if (state->file == nullptr && state->image == nullptr) return 0;
  while (ArchiveFinishLoad(state) == 0) Sleep(0);
  if (state->memoryImage != 0) {
    CloseImage(state);
  } else {
    PlainFileClose(state->file);
    PlatformFree(state->tableBlock);
  }
  *state = ArchiveState{};
  return 0;
}

// --- Names and lookups ------------------------------------------------------------------------

int ArchiveMakeSearchName(const char* component, ArchiveSearchName* out, const ArchiveState* archive,
                          int* byteCount) {
  // Letters a-z are upper-cased; double-byte pairs and other bytes are copied unchanged. Parity is
  // the 16-bit sum of the stored bytes, and the length counts 4-byte units as n / 4 + 1, so zero
  // padding always follows. For "ab": "AB", parity 0x41 + 0x42 = 0x83, and length 1. The byte
  // count excludes the padding.
  int charClass = archive != nullptr ? archive->charClass : 0;
  std::memset(out->upper, 0, sizeof(out->upper));
  out->parity = 0;
  out->length = 0;
  uint16_t parity = 0;
  size_t n = 0;
  const char* p = component;
  // At least one zero byte follows the name inside the buffer.
  const size_t room = kArchiveSearchNameSize - 4;
  while (*p != '\0' && !IsSeparator(*p)) {
    auto c = static_cast<unsigned char>(*p);
    if (IsLeadByte(c, charClass) && p[1] != '\0') {
      // A name that would not fit fails with -1 and leaves length 0.
      if (n + 2 > room) return -1;
      out->upper[n++] = c;
      out->upper[n++] = static_cast<unsigned char>(p[1]);
      parity = static_cast<uint16_t>(parity + c + static_cast<unsigned char>(p[1]));
      p += 2;
      continue;
    }
    if (n + 1 > room) return -1;
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    out->upper[n++] = c;
    parity = static_cast<uint16_t>(parity + c);
    p += 1;
  }
  out->length = static_cast<uint16_t>(n / 4 + 1);
  out->parity = static_cast<int16_t>(parity);
  if (byteCount != nullptr) *byteCount = static_cast<int>(n);
  return 0;
}

int ArchiveEnterSubDir(ArchiveState* archive, const ArchiveSearchName& name) {
  // Unlike ArchiveFindFileEntry, this moves the archive's own current directory.
  return EnterSubDir(*archive, &archive->currentDir, name);
}

int ArchiveChangeDir(ArchiveState* archive, const char* path, int restore, ArchiveSearchName* out) {
  if (path == nullptr) return -1;
  uint32_t before = archive->currentDir;
  int result = ChangeDir(*archive, &archive->currentDir, path, out);
  // Only a restore of exactly 1 undoes a failed change; with any other value the cursor stays
  // where the walk stopped.
  if (result != 0 && restore == 1) archive->currentDir = before;
  return result;
}

std::optional<ArchiveFileEntry> ArchiveFindFileEntry(ArchiveState* archive, const char* path) {
  while (ArchiveFinishLoad(archive) == 0) Sleep(0);
  // The walk runs on a cursor of its own, so the archive's current directory never moves.
  return FindFileEntry(*archive, archive->currentDir, path);
}

bool ArchiveReadDirEntry(const ArchiveState& archive, uint64_t position, ArchiveDirEntry* out) {
  if (archive.tableBlock == nullptr) return false;
  // `position` counts from the start of the directory table.
  uint64_t at = static_cast<uint64_t>(static_cast<uint32_t>(archive.header.dirTableOffset)) + position;
  if (at + kArchiveDirEntrySize > archive.header.tableSize) return false;
  const uint8_t* p = archive.tableBlock + at;
  out->reserved = Load32(p);
  out->parent = Load32(p + 4);
  out->count = Load32(p + 8);
  out->firstEntry = Load32(p + 12);
  out->position = static_cast<uint32_t>(position);
  return true;
}

bool ArchiveReadDirMember(const ArchiveState& archive, const ArchiveDirEntry& dir, uint64_t index,
                          ArchiveFileEntry* out) {
  if (archive.tableBlock == nullptr || index >= dir.count) return false;
  uint64_t size = FileEntrySize(archive.header.version);
  // firstEntry is a byte offset in the file table; member i lies at firstEntry + i * size. For
  // version 2 with firstEntry 88, member 2 is at 88 + 2 * 44 = 176.
  uint64_t position = static_cast<uint64_t>(dir.firstEntry) + index * size;
  uint64_t at = static_cast<uint64_t>(archive.fileTable) + position;
  if (at + size > archive.header.tableSize) return false;
  const uint8_t* p = archive.tableBlock + at;
  out->nameOffset = Load32(p);
  out->attributes = Load32(p + 4);
  out->creationTime = Load64(p + 8);
  out->accessTime = Load64(p + 16);
  out->lastWriteTime = Load64(p + 24);
  out->dataOffset = Load32(p + 32);
  out->unpackedSize = Load32(p + 36);
  // Entries without a packed-size field are marked as stored.
  out->packedSize = size == 44 ? Load32(p + 40) : kArchiveStoredSize;
  out->position = static_cast<uint32_t>(position);
  return true;
}

// Hands back a pointer into the table block to the padded upper-case bytes, with their byte count.
bool ArchiveNameUpper(const ArchiveState& archive, uint32_t nameOffset, const uint8_t** upper, size_t* bytes) {
  uint64_t at = static_cast<uint64_t>(archive.nameTable) + nameOffset;
  if (archive.tableBlock == nullptr || at + 4 > archive.header.tableSize) return false;
  uint64_t length = static_cast<uint64_t>(Load16(archive.tableBlock + at)) * 4;
  if (at + 4 + length > archive.header.tableSize) return false;
  *upper = archive.tableBlock + at + 4;
  *bytes = static_cast<size_t>(length);
  return true;
}

bool ArchiveNameWritten(const ArchiveState& archive, uint32_t nameOffset, const char** name, size_t* length) {
  const uint8_t* upper;
  size_t bytes;
  if (!ArchiveNameUpper(archive, nameOffset, &upper, &bytes)) return false;
  // The name as written follows the upper-case bytes and runs to the next zero or to the end of
  // the block, so it may lack a terminator; `length` excludes the zero.
  const uint8_t* start = upper + bytes;
  const uint8_t* end = archive.tableBlock + archive.header.tableSize;
  const void* zero = std::memchr(start, 0, static_cast<size_t>(end - start));
  *name = reinterpret_cast<const char*>(start);
  *length = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start)
                            : static_cast<size_t>(end - start);
  return true;
}

bool ArchiveIsCompressed(const ArchiveState& archive, const ArchiveFileEntry& entry) {
  // Version 1 archives hold no compressed files.
  return archive.header.version >= 2 && entry.packedSize != kArchiveStoredSize;
}

bool ArchiveDataRange(const ArchiveState& archive, const ArchiveFileEntry& entry, uint64_t* start,
                      uint64_t* length) {
  // dataOffset counts from dataStart, and the range must end within the file.
  uint64_t at = static_cast<uint64_t>(static_cast<uint32_t>(archive.header.dataStart)) + entry.dataOffset;
  uint64_t size = ArchiveIsCompressed(archive, entry) ? entry.packedSize : entry.unpackedSize;
  if (at + size > archive.dataLimit) return false;
  *start = at;
  *length = size;
  return true;
}
