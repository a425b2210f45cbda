// Writes packed archives (versions 0 to 5): the game's data.dat, and the fixtures of the tests.
// It shares nothing with the reader but the key constants, so each side checks the other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testdata {

enum class ArchiveKeyChoice { Primary, Fallback, Raw };
enum class Storage { Auto, Stored, Compressed };

// One entry of an archive. Paths use '/' and are raw bytes (lead bytes allowed).
struct ArchiveFile {
  std::string path;
  bool isDirectory = false;
  std::vector<uint8_t> contents;
  Storage storage = Storage::Auto;  // Auto: the archive's choice
  // When not empty, stored as this entry's compressed block as it stands (versions 2 to 5),
  // with `contents.size()` as the unpacked size.
  std::vector<uint8_t> block;
  uint64_t creationTime = 0;  // Windows FILETIMEs
  uint64_t accessTime = 0;
  uint64_t lastWriteTime = 0;
};

struct ArchiveOptions {
  int version = 5;
  ArchiveKeyChoice key = ArchiveKeyChoice::Primary;
  std::array<uint8_t, 12> rawKey{};
  uint32_t codePage = 932;      // versions 4 and 5
  Storage storage = Storage::Compressed;  // for entries that leave it to the archive
  bool tableFirst = false;      // the table block before the file data, else after it
  uint32_t padding = 0;         // bytes of zeros after the header
  int escapeByte = -1;          // -1: the least frequent byte of each file
};

// Where everything lies in the written file (offsets from the start of the file).
struct ArchiveEntryLayout {
  std::string path;
  bool isDirectory = false;
  bool compressed = false;
  size_t fileEntry = 0;  // its file-table entry
  size_t nameEntry = 0;  // its name entry
  size_t dirEntry = 0;   // directories: its directory-table entry
  size_t data = 0;       // files: its stored bytes
  size_t storedSize = 0;
  uint32_t unpackedSize = 0;
};
struct ArchiveLayout {
  int version = 5;
  std::array<uint8_t, 12> key{};
  size_t headerSize = 0;
  size_t tableOffset = 0;
  size_t tableSize = 0;
  size_t dataStart = 0;
  size_t fileTable = 0;  // offsets from the start of the file
  size_t dirTable = 0;
  size_t rootDirEntry = 0;
  std::vector<ArchiveEntryLayout> entries;
};

struct PackedArchive {
  std::vector<uint8_t> bytes;  // as written to disk
  std::vector<uint8_t> plain;  // the same, unscrambled
  ArchiveLayout layout;
};

PackedArchive PackArchive(const std::vector<ArchiveFile>& files, const ArchiveOptions& options);
// Scrambles an unscrambled image the way the layout says (used after patching `plain`).
std::vector<uint8_t> ScrambleArchive(const std::vector<uint8_t>& plain, const ArchiveLayout& layout);

// Every file and folder below `folder`, in byte order of names, with their times.
std::vector<ArchiveFile> ReadFolder(const std::string& folder);
// Packs a folder into an archive file. False (with a message) on failure.
bool PackFolder(const std::string& folder, const std::string& output, const ArchiveOptions& options,
                std::string* error);

// The upper-case form of a name by the name rule, with the lead bytes of a character-set class
// (0 or 1 Shift-JIS, 2 to 4 every byte from 0x80).
std::string ArchiveUpperName(const std::string& name, int charClass);

// A compressed block of `data` (header included). Matches are found greedily; a match at the
// previous distance + 1 is written in its short form.
std::vector<uint8_t> CompressBlock(const std::vector<uint8_t>& data, int escapeByte = -1);

// Token-by-token writing of a compressed block, for tests that need each form of token. It keeps
// the output the tokens stand for.
class TokenWriter {
 public:
  enum class Distance { Auto, OneByte, TwoBytes, ThreeBytes, Reuse };
  explicit TokenWriter(uint8_t escape) : escape_(escape) {}
  void Literal(uint8_t byte);
  void Literals(const std::vector<uint8_t>& bytes);
  // A copy of `length` (4 to 8195) bytes from `distance` back. `extended` writes the length
  // byte x even when the length would fit without it. The Reuse form copies from the previous
  // distance + 1, whatever `distance` says.
  void Copy(size_t length, uint64_t distance, Distance form = Distance::Auto, bool extended = false);
  // Bytes appended to the token stream as they are (damaged streams).
  void Raw(const std::vector<uint8_t>& bytes);
  // The block: header (unpacked size as given, or the output's size) and tokens.
  std::vector<uint8_t> Block() const;
  std::vector<uint8_t> Block(uint32_t unpackedSize, uint32_t blockSize) const;
  const std::vector<uint8_t>& Output() const { return output_; }
  const std::vector<uint8_t>& Tokens() const { return tokens_; }

 private:
  uint8_t escape_;
  uint64_t lastDistance_ = 0;
  std::vector<uint8_t> tokens_;
  std::vector<uint8_t> output_;
};

}  // namespace testdata
