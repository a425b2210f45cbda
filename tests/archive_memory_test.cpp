// Memory-image mode: archives held whole in memory.
#include <cstring>

#include "archive_fixture.h"

using testdata::ArchiveFile;
using testdata::ArchiveKeyChoice;
using testdata::ArchiveOptions;
using testdata::Storage;

namespace {

// Adds nothing to ArchiveTest, so these cases share its setup and helpers under their own name.
class ArchiveMemoryTest : public ArchiveTest {};

// Sizes of 2000, 300, 0 and 9000 bytes at three folder depths, plus a folder with no files, so
// each pass meets an empty file and an entry with no data.
std::vector<ArchiveFile> Files() {
  return {File("credit.png", SampleBytes(2000, 1)), File("image/Title.png", SampleBytes(300, 2)),
          File("image/end/zero.bin", {}), File("se/a.wav", SampleBytes(9000, 3)), Folder("empty")};
}

TEST_F(ArchiveMemoryTest, EveryVersionOpensFromMemoryAndClosesBackToTheImage) {
  const std::vector<ArchiveFile> files = Files();
  // Six versions times two keys times two storages make 24 packed archives, each opened from
  // memory in turn.
  for (int version = 0; version <= 5; ++version) {
    for (ArchiveKeyChoice key : {ArchiveKeyChoice::Primary, ArchiveKeyChoice::Fallback}) {
      for (Storage storage : {Storage::Stored, Storage::Compressed}) {
        SCOPED_TRACE(version);
        ArchiveOptions options;
        options.version = version;
        options.key = key;
        options.storage = storage;
        testdata::PackedArchive packed = testdata::PackArchive(files, options);
        // A working copy: opening from memory changes these bytes in place, while packed.bytes
        // keeps the packed form for the comparison after close.
        std::vector<uint8_t> image = packed.bytes;
        ArchiveState archive;
        ArchiveInit(&archive);
        // The image is used where it lies: the archive hands back the caller's pointer and marks
        // the buffer as the caller's, not its own.
        ASSERT_EQ(ArchiveOpenMemory(&archive, image.data(), image.size(), nullptr), 0);
        EXPECT_EQ(ArchiveGetImage(&archive), image.data());
        EXPECT_EQ(archive.memoryImage, 1u);
        EXPECT_EQ(archive.callerOwnsImage, 1u);
        for (const ArchiveFile& f : files) {
          if (f.isDirectory) continue;
          // Set to -1 first so that a call that returned 0 without writing them would fail the
          // size check.
          int64_t position = -1, size = -1;
          ASSERT_EQ(ArchiveGetFileInfo(&archive, f.path.c_str(), &position, &size), 0) << f.path;
          EXPECT_EQ(size, static_cast<int64_t>(f.contents.size()));
          ArchiveStream stream;
          ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, f.path.c_str(), 0), 0) << f.path;
          EXPECT_EQ(stream.file, nullptr);  // reads come from the image
          EXPECT_EQ(ReadAll(&stream), f.contents) << f.path;
          // After the stream was read to its end, a seek to offset 1 from the start must let the
          // next read return the second byte; files of 0 or 1 byte have none to compare.
          ArchiveStreamSeek(&stream, 1, 0);
          uint8_t byte = 0;
          if (f.contents.size() > 1) {
            EXPECT_EQ(ArchiveStreamRead(&stream, &byte, 1), 1u);
            EXPECT_EQ(byte, f.contents[1]);
          }
          ArchiveStreamClose(&stream);
          // Stored files lie unscrambled in the image at the position reported.
          if (!ArchiveIsCompressed(archive, *ArchiveFindFileEntry(&archive, f.path.c_str())) && size > 0) {
            EXPECT_EQ(0, std::memcmp(image.data() + position, f.contents.data(), f.contents.size())) << f.path;
          }
        }
        // A missing path gives -1 even with both out-pointers null.
        EXPECT_EQ(ArchiveGetFileInfo(&archive, "image/none.png", nullptr, nullptr), -1);
        EXPECT_EQ(ArchiveClose(&archive), 0);
        EXPECT_EQ(image, packed.bytes);  // scrambled back, byte for byte
        EXPECT_EQ(ArchiveGetImage(&archive), nullptr);
      }
    }
  }
}

TEST_F(ArchiveMemoryTest, AVersionFiveFileOfSizeZeroHasNothingToUnscramble) {
  ArchiveOptions options;
  options.version = 5;
  options.storage = Storage::Stored;
  // With sizes 0 and 3, every changed data byte must belong to "a", so the expected count outside
  // the table is exactly 3.
  testdata::PackedArchive packed = testdata::PackArchive({File("z", {}), File("a", Bytes("abc"))}, options);
  std::vector<uint8_t> image = packed.bytes;
  ArchiveState archive;
  ASSERT_EQ(ArchiveOpenMemory(&archive, image.data(), image.size(), nullptr), 0);
  // Only the table block and the 3 bytes of "a" changed; the header stays scrambled.
  size_t changed = 0;
  // Counts every byte that opening changed; the table block's share is subtracted below.
  for (size_t i = 0; i < image.size(); ++i) changed += image[i] != packed.bytes[i];
  size_t tableChanged = 0;
  for (size_t i = packed.layout.tableOffset; i < packed.layout.tableOffset + packed.layout.tableSize; ++i) {
    tableChanged += image[i] != packed.bytes[i];
  }
  EXPECT_EQ(changed - tableChanged, 3u);
  EXPECT_EQ(0, std::memcmp(image.data(), packed.bytes.data(), 28));
  ArchiveClose(&archive);
  // Closing restores the image in full, the table block included.
  EXPECT_EQ(image, packed.bytes);
}

TEST_F(ArchiveMemoryTest, ADamagedVersionFiveTreeIsRefusedAndTheImageLeftAlone) {
  ArchiveOptions options;
  options.version = 5;
  testdata::PackedArchive packed = testdata::PackArchive(
      {File("a/x", SampleBytes(100, 1)), File("b/y", SampleBytes(100, 2))}, options);
  // plain is the unscrambled image with one field damaged; opens is whether the open is expected
  // to succeed.
  struct Case {
    const char* name;
    std::vector<uint8_t> plain;
    bool opens;  // walking it once is harmless
  };
  std::vector<Case> cases;
  // Entries are taken in the order a, b, x, y; only x and y are checked by the assertions below.
  const auto& a = packed.layout.entries[0];
  const auto& b = packed.layout.entries[1];
  const auto& x = packed.layout.entries[2];
  const auto& y = packed.layout.entries[3];
  ASSERT_EQ(x.path, "a/x");
  ASSERT_EQ(y.path, "b/y");
  {
    // Directory b lists directory a's entries.
    std::vector<uint8_t> plain = packed.plain;
    // Copies a's 4-byte field at offset 12 into b's, so both directories point at one list.
    std::memcpy(plain.data() + b.dirEntry + 12, plain.data() + a.dirEntry + 12, 4);
    cases.push_back({"shared entries", plain, true});
  }
  {
    // Directory a lists the root's entries, itself among them.
    std::vector<uint8_t> plain = packed.plain;
    std::memcpy(plain.data() + a.dirEntry + 12, plain.data() + packed.layout.rootDirEntry + 12, 4);
    // Expected to open, so the walk from the root must end even though a leads back to the root.
    cases.push_back({"a cycle", plain, true});
  }
  {
    // Two files on the same data: it would be unscrambled twice.
    std::vector<uint8_t> plain = packed.plain;
    std::memcpy(plain.data() + y.fileEntry + 32, plain.data() + x.fileEntry + 32, 4);
    cases.push_back({"shared data", plain, false});
  }
  {
    std::vector<uint8_t> plain = packed.plain;
    // A data offset far beyond the end of any image this small.
    uint32_t offset = 0x7FFFFFF0u;
    std::memcpy(plain.data() + x.fileEntry + 32, &offset, 4);
    cases.push_back({"data outside the image", plain, false});
  }
  {
    // File data over the table block.
    std::vector<uint8_t> plain = packed.plain;
    // Data offsets count from dataStart, so this value points x's data at the first byte of the
    // table block.
    uint32_t offset = static_cast<uint32_t>(packed.layout.tableOffset - packed.layout.dataStart);
    std::memcpy(plain.data() + x.fileEntry + 32, &offset, 4);
    cases.push_back({"data over the tables", plain, false});
  }
  {
    std::vector<uint8_t> plain = packed.plain;
    // A directory claiming 0x10000000 entries must be refused, not walked.
    uint32_t count = 0x10000000u;
    std::memcpy(plain.data() + a.dirEntry + 8, &count, 4);
    cases.push_back({"a huge count", plain, false});
  }
  for (const Case& c : cases) {
    // Scrambled with the same layout as the intact archive, so the damaged field is the only
    // difference.
    std::vector<uint8_t> scrambled = testdata::ScrambleArchive(c.plain, packed.layout);
    std::vector<uint8_t> image = scrambled;
    ArchiveState archive;
    int result = ArchiveOpenMemory(&archive, image.data(), image.size(), nullptr);
    EXPECT_EQ(result == 0, c.opens) << c.name;
    if (result == 0) {
      ArchiveClose(&archive);
    } else {
      EXPECT_EQ(archive.image, nullptr) << c.name;
    }
    EXPECT_EQ(image, scrambled) << c.name;
  }
}

TEST_F(ArchiveMemoryTest, AnArchiveFileReadWholeIntoMemory) {
  const std::vector<ArchiveFile> files = Files();
  for (int version : {2, 5}) {
    for (int async : {0, 1}) {
      ArchiveOptions options;
      options.version = version;
      std::string path = WriteArchive("m.dat", files, options);
      ArchiveState archive;
      ASSERT_EQ(ArchiveOpenFileToMemory(&archive, path.c_str(), nullptr, async), 0);
      // Right after the open, loadPending equals the async flag: 1 while the read is still
      // pending, 0 when it already finished.
      EXPECT_EQ(archive.loadPending, static_cast<uint32_t>(async));
      EXPECT_EQ(ArchiveFinishLoad(&archive), 1);
      EXPECT_EQ(archive.loadPending, 0u);
      // The buffer was read from the file, so the archive owns it; ArchiveTerminate frees it and
      // leaves image null.
      EXPECT_EQ(archive.callerOwnsImage, 0u);
      for (const ArchiveFile& f : files) {
        if (f.isDirectory) continue;
        ArchiveStream stream;
        ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, f.path.c_str(), 0), 0);
        EXPECT_EQ(ReadAll(&stream), f.contents) << version << " " << f.path;
        ArchiveStreamClose(&stream);
      }
      EXPECT_EQ(ArchiveTerminate(&archive), 0);
      EXPECT_EQ(archive.image, nullptr);
    }
  }
  // The table of open archives can hold such an archive too.
  std::string path = WriteArchive("t.dat", files);
  // The third argument 1 gives a slot whose state is a memory image, as the next two checks show.
  int index = ArchiveCacheOpen(-1, path.c_str(), 1, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(ArchiveSlotAt(index)->state.memoryImage, 1u);
  EXPECT_EQ(ArchiveGetImage(&ArchiveSlotAt(index)->state) != nullptr, true);
}

TEST_F(ArchiveMemoryTest, ImagesThatAreNotArchivesAreRefused) {
  std::vector<uint8_t> text = Bytes("not an archive at all, not even close");
  std::vector<uint8_t> copy = text;
  ArchiveState archive;
  EXPECT_EQ(ArchiveOpenMemory(&archive, copy.data(), copy.size(), nullptr), -1);
  EXPECT_EQ(copy, text);
  // The same text cut to 7 bytes, then a null buffer: each is refused.
  EXPECT_EQ(ArchiveOpenMemory(&archive, copy.data(), 7, nullptr), -1);
  EXPECT_EQ(ArchiveOpenMemory(&archive, nullptr, 100, nullptr), -1);
  std::vector<uint8_t> image = testdata::PackArchive(Files(), {}).bytes;
  ASSERT_EQ(ArchiveOpenMemory(&archive, image.data(), image.size(), nullptr), 0);
  std::vector<uint8_t> other = image;
  // An archive that already holds an image refuses a second one until it is closed.
  EXPECT_EQ(ArchiveOpenMemory(&archive, other.data(), other.size(), nullptr), -1);  // already holds one
  ArchiveClose(&archive);
}

}  // namespace
