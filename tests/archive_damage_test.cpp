// Damaged and truncated archives: opens fail or serve the bytes that are there, and nothing
// crashes, hangs or reads outside the file, the table block or the buffers. CI also runs this
// under AddressSanitizer and UndefinedBehaviorSanitizer.
#include <cstring>
#include <memory>
#include <unistd.h>

#include "archive_fixture.h"

using testdata::ArchiveFile;
using testdata::ArchiveKeyChoice;
using testdata::ArchiveOptions;
using testdata::PackedArchive;
using testdata::Storage;

namespace {

// Five of the six items are files and one is a folder, so an intact archive yields five readable
// entries. Between them they cover a nested path, one entry kept as stored, an empty file and a
// name made of high bytes.
std::vector<ArchiveFile> Files() {
  return {File("credit.png", SampleBytes(700, 1)),
          File("image/Title.png", SampleBytes(300, 2)),
          File("image/end/e.jpg", SampleBytes(90, 3), Storage::Stored),
          File("z.bin", {}),
          File("\x82" "a/\x95\x5C.wav", SampleBytes(60, 4)),
          Folder("empty")};
}

// Pairs a label, used only in failure traces, with the options the packers take.
struct Fixture {
  const char* name;
  ArchiveOptions options;
};

std::vector<Fixture> Fixtures() {
  std::vector<Fixture> out;
  // Sets only these four options; every other option keeps its default.
  auto add = [&](const char* name, int version, Storage storage, ArchiveKeyChoice key, bool tableFirst) {
    Fixture f{name, {}};
    f.options.version = version;
    f.options.storage = storage;
    f.options.key = key;
    f.options.tableFirst = tableFirst;
    out.push_back(f);
  };
  // The fixtures span versions 0, 2, 4 and 5, stored and compressed data, both key choices, and
  // the table block at either end.
  add("v0", 0, Storage::Stored, ArchiveKeyChoice::Primary, false);
  add("v2 compressed", 2, Storage::Compressed, ArchiveKeyChoice::Primary, true);
  add("v4 stored, fallback key", 4, Storage::Stored, ArchiveKeyChoice::Fallback, false);
  add("v5 compressed", 5, Storage::Compressed, ArchiveKeyChoice::Primary, false);
  add("v5 compressed, table first", 5, Storage::Compressed, ArchiveKeyChoice::Primary, true);
  return out;
}

// Paths that are odd in themselves, looked up in every damaged archive.
const char* const kOddPaths[] = {"..", ".", "/", "\\", "a//b", "image/", "//credit.png", "\x82", "image/\x82",
                                 "empty/x", "image/end/../e.jpg"};

class ArchiveDamageTest : public ArchiveTest {
 protected:
  // Opens the archive at `path` and reads every entry it can, in two ways that must agree.
  // With `intact`, whatever is served must be the original contents. Returns the number of
  // entries that could be read.
  int Exercise(const std::string& path, bool intact) {
    // A failed open must leave no file and no table block behind. The -1 result lets callers tell
    // a failed open from one that opened but served nothing.
    ArchiveState archive;
    if (ArchiveOpenFile(&archive, path.c_str(), nullptr) != 0) {
      EXPECT_EQ(archive.file, nullptr);
      EXPECT_EQ(archive.tableBlock, nullptr);
      return -1;
    }
    int readable = 0;
    // Folders are skipped because they have no stream. Without `intact`, the contents are not
    // compared, since damaged bytes may be served as they are.
    for (const ArchiveFile& f : Files()) {
      if (f.isDirectory) continue;
      readable += ReadEntry(&archive, f.path.c_str(), intact ? &f.contents : nullptr);
    }
    // The odd paths are looked up only to exercise the lookup, so whether they open is ignored.
    for (const char* odd : kOddPaths) ReadEntry(&archive, odd, nullptr);
    ListEverything(&archive);
    // Listing must not move the archive's current directory away from its root.
    EXPECT_EQ(archive.currentDir, archive.rootDir);
    ArchiveClose(&archive);
    return readable;
  }

  // Returns 1 when the entry opens, even if its reads come up short, and 0 when it does not open.
  int ReadEntry(ArchiveState* archive, const char* path, const std::vector<uint8_t>* expected) {
    ArchiveStream whole;
    if (ArchiveStreamOpen(&whole, archive, path, 0) != 0) return 0;
    uint64_t size = whole.entry.unpackedSize;
    // The buffer is capped at 1 MiB plus 8 spare bytes, so a stream that serves more than its
    // stated size shows up in the check below. For example, a size of 700 gives 708 bytes.
    std::vector<uint8_t> all(static_cast<size_t>(std::min<uint64_t>(size, 1 << 20)) + 8);
    size_t got = ArchiveStreamRead(&whole, all.data(), all.size());
    EXPECT_LE(got, size) << path;
    EXPECT_LE(static_cast<uint64_t>(ArchiveStreamTell(&whole)), size) << path;
    all.resize(got);
    ArchiveStreamClose(&whole);
    ArchiveStream chunked;
    // The same path has just opened, so a second open must succeed too.
    EXPECT_EQ(ArchiveStreamOpen(&chunked, archive, path, 0), 0) << path;
    std::vector<uint8_t> pieces;
    uint8_t buffer[7];
    // The guard stops a stream that never reports its end after 2^20 reads. The 7-byte chunks make
    // reads end at many different offsets.
    for (int guard = 0; guard < (1 << 20); ++guard) {
      size_t n = ArchiveStreamRead(&chunked, buffer, sizeof(buffer));
      if (n == 0) break;
      pieces.insert(pieces.end(), buffer, buffer + n);
    }
    ArchiveStreamClose(&chunked);
    // Chunked reading must serve exactly what the single large read served.
    EXPECT_EQ(pieces, all) << path;
    if (expected != nullptr) {
      EXPECT_EQ(all, *expected) << path;
    }
    return 1;
  }

  // The patterns include upper-case folder names and a high-byte folder. A pattern whose first
  // lookup fails is simply skipped.
  void ListEverything(ArchiveState* archive) {
    for (const char* pattern : {"*", "image/*", "IMAGE/END/*", "empty/*", "\x82" "a/*"}) {
      ArchiveFindState find;
      FileFindInfo info;
      if (ArchiveFindFirstEntry(archive, pattern, &find, &info) != 0) continue;
      int guard = 0;
      // The guard bounds a listing that never ends. The check after the loop requires that the
      // loop stopped because FindNext failed.
      while (ArchiveFindNextEntry(&find, &info) == 0 && ++guard < 100000) {
        // Every returned name must be NUL-terminated inside its fixed buffer.
        EXPECT_LT(std::strlen(info.name), sizeof(info.name));
      }
      EXPECT_LT(guard, 100000);
    }
  }
};

// Each intact fixture must open and serve all five files with their original bytes.
TEST_F(ArchiveDamageTest, TheIntactFixturesReadWhole) {
  for (const Fixture& f : Fixtures()) {
    std::string path = WriteArchive("d.dat", Files(), f.options);
    EXPECT_EQ(Exercise(path, true), 5) << f.name;
  }
}

// The archive is packed once and then shortened in place, one byte at a time, from one byte short
// of full length down to zero.
TEST_F(ArchiveDamageTest, AnArchiveCutAtEveryLength) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    PackedArchive packed = testdata::PackArchive(Files(), f.options);
    std::string path = Write("cut.dat", packed.bytes);
    int opened = 0;
    // `length-- > 0` runs from size-1 down to 0, so the full-length file is never tested here.
    for (size_t length = packed.bytes.size(); length-- > 0;) {
      ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(length)), 0);
      // Cutting changes no byte: anything served must be the original.
      if (Exercise(path, true) >= 0) ++opened;
    }
    // With the table block at the end, no shorter file opens.
    if (!f.options.tableFirst) {
      // Any length that opened would mean tables were read from a file that ends before its table
      // block.
      EXPECT_EQ(opened, 0);
    }
  }
}

// Opens from memory instead of from a file, for every prefix length from 0 up to one byte short of
// the full length.
TEST_F(ArchiveDamageTest, AnImageCutAtEveryLength) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    PackedArchive packed = testdata::PackArchive(Files(), f.options);
    for (size_t length = 0; length < packed.bytes.size(); ++length) {
      // A block of exactly this size, so that a read past it is caught.
      std::unique_ptr<uint8_t[]> image(new uint8_t[length == 0 ? 1 : length]);
      std::memcpy(image.get(), packed.bytes.data(), length);
      ArchiveState archive;
      // Whether the open fails or succeeds, the image must still match the packed bytes, so
      // opening never writes into the caller's buffer.
      if (ArchiveOpenMemory(&archive, image.get(), length, nullptr) != 0) {
        EXPECT_EQ(0, std::memcmp(image.get(), packed.bytes.data(), length));
        continue;
      }
      for (const ArchiveFile& file : Files()) {
        if (file.isDirectory) continue;
        ArchiveStream stream;
        if (ArchiveStreamOpen(&stream, &archive, file.path.c_str(), 0) != 0) continue;
        // Cutting changes no byte, so any entry that opens must read back as its original
        // contents.
        EXPECT_EQ(ReadAll(&stream), file.contents);
        ArchiveStreamClose(&stream);
      }
      ArchiveClose(&archive);
      EXPECT_EQ(0, std::memcmp(image.get(), packed.bytes.data(), length));
    }
  }
}

// Every field an archive holds, set to hostile values one at a time.
TEST_F(ArchiveDamageTest, SingleCorruptedFields) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    PackedArchive packed = testdata::PackArchive(Files(), f.options);
    const testdata::ArchiveLayout& layout = packed.layout;
    struct Field {
      size_t at;
      int width;
    };
    std::vector<Field> fields;
    // Header fields start at offset 2. There is one 2-byte field at 2, then 4-byte fields at 4, 8,
    // 12 and so on, up to headerSize.
    for (size_t at = 2; at < layout.headerSize; at += at < 4 ? 2 : 4) fields.push_back({at, at < 4 ? 2 : 4});
    // The directory table is read as 16-byte records up to the end of the table block. Each record
    // contributes three 4-byte fields, at 4, 8 and 12.
    for (size_t d = layout.dirTable; d < layout.tableOffset + layout.tableSize; d += 16) {
      for (size_t k = 4; k < 16; k += 4) fields.push_back({d + k, 4});
    }
    // For each entry, this covers the name entry's two 2-byte fields and the file entry's 4-byte
    // fields at 0, 4, 32 and 36 (plus 40 from version 2). For compressed entries it also covers
    // the block's leading fields at 0, 4 and 8.
    for (const auto& e : layout.entries) {
      fields.push_back({e.nameEntry, 2});
      fields.push_back({e.nameEntry + 2, 2});
      for (size_t k : {0, 4, 32, 36}) fields.push_back({e.fileEntry + k, 4});
      if (layout.version >= 2) fields.push_back({e.fileEntry + 40, 4});
      if (e.compressed) {
        fields.push_back({e.data, 4});
        fields.push_back({e.data + 4, 4});
        fields.push_back({e.data + 8, 1});
      }
    }
    const uint64_t size = packed.plain.size();
    int runs = 0;
    for (const Field& field : fields) {
      uint64_t original = 0;
      // Reads the field's current value, so the list below can include values just beside it.
      std::memcpy(&original, packed.plain.data() + field.at, static_cast<size_t>(field.width));
      // Mixes fixed boundary values with values tied to this archive: its size, the table size,
      // and neighbours of the original. `original - 1` wraps around when the original is 0.
      const uint64_t values[] = {0, 1, 3, 9, 16, 0x10, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF0, 0xFFFFFFFF,
                                 size - 1, size, size + 1, layout.tableSize, original + 1, original - 1,
                                 original * 2, original + 12};
      for (uint64_t value : values) {
        std::vector<uint8_t> plain = packed.plain;
        std::memcpy(plain.data() + field.at, &value, static_cast<size_t>(field.width));
        // A value equal to the original would test nothing, so it is skipped. Each counted run
        // differs from the intact archive.
        if (plain == packed.plain) continue;
        // The patch is made on the unscrambled bytes and scrambled again, so it reaches the reader
        // as a change to a real field, not as scrambling noise.
        Write("f.dat", testdata::ScrambleArchive(plain, layout));
        Exercise(dir / "f.dat", false);
        ++runs;
      }
    }
    // More than 100 changed runs shows that the field list was built and actually applied.
    EXPECT_GT(runs, 100);
  }
}

// Applies three masks to each byte of the scrambled file.
TEST_F(ArchiveDamageTest, EveryByteFlipped) {
  ArchiveOptions options;
  options.version = 5;
  PackedArchive packed = testdata::PackArchive({File("a/b.png", SampleBytes(200, 9)), File("c", SampleBytes(40, 8), Storage::Stored)}, options);
  std::string path = Write("flip.dat", packed.bytes);
  for (size_t at = 0; at < packed.bytes.size(); ++at) {
    std::vector<uint8_t> bytes = packed.bytes;
    for (uint8_t mask : {0x01, 0x80, 0xFF}) {
      // The byte is rebuilt from the original for each mask, so exactly one byte differs on every
      // run.
      bytes[at] = static_cast<uint8_t>(packed.bytes[at] ^ mask);
      Write("flip.dat", bytes);
      ArchiveState archive;
      if (ArchiveOpenFile(&archive, path.c_str(), nullptr) != 0) continue;
      for (const char* name : {"a/b.png", "c"}) {
        ArchiveStream stream;
        if (ArchiveStreamOpen(&stream, &archive, name, 0) != 0) continue;
        std::vector<uint8_t> got = ReadAll(&stream);
        // A damaged entry may serve wrong bytes, but never more or fewer than its stated unpacked
        // size.
        EXPECT_EQ(got.size(), stream.entry.unpackedSize);
        ArchiveStreamClose(&stream);
      }
      ArchiveClose(&archive);
    }
  }
}

// Damages only the compressed bytes after the 9-byte block header, so the tables and the entry's
// sizes stay intact.
TEST_F(ArchiveDamageTest, DamagedTokenStreamsFailOrFillExactlyTheEntry) {
  ArchiveOptions options;
  options.version = 2;
  std::vector<uint8_t> contents = SampleBytes(400, 11);
  PackedArchive packed = testdata::PackArchive({File("x", contents)}, options);
  const auto& e = packed.layout.entries[0];
  ASSERT_TRUE(e.compressed);
  for (size_t at = e.data + 9; at < e.data + e.storedSize; ++at) {
    // The last value is whatever the block holds at offset 8, so the list also tries that byte in
    // the token area.
    for (uint8_t value : std::vector<uint8_t>{0x00, 0x07, 0x80, 0xFF, packed.plain[e.data + 8]}) {
      std::vector<uint8_t> plain = packed.plain;
      plain[at] = value;
      if (plain == packed.plain) continue;
      Write("t.dat", testdata::ScrambleArchive(plain, packed.layout));
      ArchiveState archive;
      // The tables are untouched, so the archive itself must still open.
      ASSERT_EQ(ArchiveOpenFile(&archive, (dir / "t.dat").c_str(), nullptr), 0);
      ArchiveStream stream;
      if (ArchiveStreamOpen(&stream, &archive, "x", 0) == 0) {
        // The stream either refuses to open or fills exactly the entry's size.
        EXPECT_EQ(ReadAll(&stream).size(), contents.size());
        ArchiveStreamClose(&stream);
      }
      ArchiveClose(&archive);
    }
  }
}

TEST_F(ArchiveDamageTest, ADamagedDataDatMakesOpensFailThroughTheTable) {
  PackedArchive packed = testdata::PackArchive({File("image/Title.png", SampleBytes(300, 2))}, {});
  std::vector<uint8_t> plain = packed.plain;
  uint32_t huge = 0xFFFFFF00u;
  // Only entries[1] gets the huge size; the tables themselves stay consistent.
  std::memcpy(plain.data() + packed.layout.entries[1].fileEntry + 36, &huge, 4);  // unpacked size
  Write("data.dat", testdata::ScrambleArchive(plain, packed.layout));
  Write("data/image/Title.png", Bytes("plain"));
  std::vector<uint8_t> bytes;
  // The read fails even though a plain file exists at that path, because the archive serves the
  // data folder and hides it.
  EXPECT_FALSE(ReadThroughTable("data/image/Title.png", &bytes));
}

}  // namespace
