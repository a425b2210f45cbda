// Archive streams and the table of open archives.
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "archive_fixture.h"
#include "testdata.h"

using testdata::ArchiveFile;
using testdata::ArchiveOptions;
using testdata::Storage;

namespace {

class ArchiveStreamTest : public ArchiveTest {
 protected:
  // An archive with a 100-byte file, stored or compressed, of a version.
  std::string Hundred(int version, Storage storage) {
    ArchiveOptions options;
    options.version = version;
    options.storage = storage;
    // The name holds the version and storage, so each variant writes its own archive; h.bin is
    // packed after a 77-byte file.
    return WriteArchive("s" + std::to_string(version) + (storage == Storage::Stored ? "s" : "c") + ".dat",
                        {File("pad.bin", SampleBytes(77, 1)), File("h.bin", SampleBytes(100, 2))}, options);
  }
};

struct Variant {
  int version;
  Storage storage;
};
// Six variants: versions 0, 2, 4 and 5 stored, and versions 2 and 5 compressed.
const Variant kVariants[] = {{0, Storage::Stored}, {2, Storage::Stored}, {2, Storage::Compressed},
                             {4, Storage::Stored}, {5, Storage::Stored}, {5, Storage::Compressed}};

TEST_F(ArchiveStreamTest, ReadsCutAtTheEndAndEofFollowsOnlyAReadThere) {
  const std::vector<uint8_t> expected = SampleBytes(100, 2);
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.version);
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, Hundred(v.version, v.storage).c_str(), nullptr), 0);
    ArchiveStream stream;
    ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "h.bin", 0), 0);
    std::vector<uint8_t> got(64);
    EXPECT_EQ(ArchiveStreamRead(&stream, got.data(), 64), 64u);
    EXPECT_EQ(ArchiveStreamEof(&stream), 0);
    got.resize(128);
    // 64 of the 100 bytes are already read, so the second read stops at 36.
    EXPECT_EQ(ArchiveStreamRead(&stream, got.data() + 64, 64), 36u);
    EXPECT_EQ(ArchiveStreamEof(&stream), 0);  // reading up to the last byte is not the end yet
    EXPECT_EQ(ArchiveStreamTell(&stream), 100);
    // Only a read that finds no bytes sets the end flag.
    EXPECT_EQ(ArchiveStreamRead(&stream, got.data(), 64), 0u);
    EXPECT_EQ(ArchiveStreamEof(&stream), -1);
    got.resize(100);
    EXPECT_EQ(got, expected);
    ArchiveStreamClose(&stream);
    ArchiveClose(&archive);
  }
}

TEST_F(ArchiveStreamTest, SeeksAreClampedAndClearTheEnd) {
  const std::vector<uint8_t> expected = SampleBytes(100, 2);
  struct Seek {
    long long offset;
    int origin;
    long long position;
  };
  // Each from position 30.
  const Seek seeks[] = {{150, 0, 100}, {-5, 0, 0}, {30, 7, 30}, {10, 1, 40}, {-50, 1, 0},
                        {-10, 2, 90}, {5, 2, 100}, {-1000, 2, 0}, {0x7FFFFFFFFFFFFFFFll, 1, 100},
                        {-0x7FFFFFFFFFFFFFFFll, 2, 0}, {57, -3, 57}};
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.version);
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, Hundred(v.version, v.storage).c_str(), nullptr), 0);
    ArchiveStream stream;
    ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "h.bin", 0), 0);
    for (const Seek& s : seeks) {
      uint8_t byte = 0;
      // Each case first reads past the end to set the end flag, so the seek to 30 can show that it
      // clears it.
      ArchiveStreamSeek(&stream, 0, 2);
      ArchiveStreamRead(&stream, &byte, 1);
      ASSERT_EQ(ArchiveStreamEof(&stream), -1);
      EXPECT_EQ(ArchiveStreamSeek(&stream, 30, 0), 0);
      EXPECT_EQ(ArchiveStreamEof(&stream), 0);  // every seek clears the end
      EXPECT_EQ(ArchiveStreamSeek(&stream, s.offset, s.origin), 0);
      EXPECT_EQ(ArchiveStreamTell(&stream), s.position) << s.offset << " from " << s.origin;
      // A read from the middle gives the bytes from there (version 5: unscrambled from the
      // key position unpacked size + position).
      if (s.position < 100) {
        // Each position inside the file reads back its own byte; 100 is the end and has none.
        EXPECT_EQ(ArchiveStreamRead(&stream, &byte, 1), 1u);
        EXPECT_EQ(byte, expected[static_cast<size_t>(s.position)]);
      }
    }
    ArchiveStreamClose(&stream);
    ArchiveClose(&archive);
  }
}

TEST_F(ArchiveStreamTest, ChunkedReadsGiveTheWholeFile) {
  const std::vector<uint8_t> contents = SampleBytes(20000, 5);
  for (const Variant& v : kVariants) {
    ArchiveOptions options;
    options.version = v.version;
    options.storage = v.storage;
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, WriteArchive("c.dat", {File("x", contents)}, options).c_str(), nullptr), 0);
    // 20,000 bytes in chunks of 1, 7, 12 and 4096; the last 4096 chunk is short, since 20,000 is 4
    // × 4096 + 3616.
    for (size_t chunk : {1u, 7u, 12u, 4096u}) {
      ArchiveStream stream;
      ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "x", 0), 0);
      std::vector<uint8_t> got;
      std::vector<uint8_t> buffer(chunk);
      while (size_t n = ArchiveStreamRead(&stream, buffer.data(), chunk)) got.insert(got.end(), buffer.begin(), buffer.begin() + n);
      EXPECT_EQ(got, contents) << v.version << " chunk " << chunk;
      ArchiveStreamClose(&stream);
    }
    ArchiveClose(&archive);
  }
}

TEST_F(ArchiveStreamTest, DeferredReadsFinishBeforeTheBytesAreUsed) {
  const std::vector<uint8_t> contents = SampleBytes(3000, 8);
  for (const Variant& v : kVariants) {
    ArchiveOptions options;
    options.version = v.version;
    options.storage = v.storage;
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, WriteArchive("d.dat", {File("x", contents)}, options).c_str(), nullptr), 0);
    ArchiveStream stream;
    // The last argument 1 asks for deferred reads.
    ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "x", 1), 0);
    std::vector<uint8_t> got(3000);
    ArchiveStreamSeek(&stream, 1000, 0);
    EXPECT_EQ(ArchiveStreamRead(&stream, got.data(), 2000), 2000u);
    // Once Read returns, no read is left pending and the buffer already holds the bytes from
    // offset 1000 to the end.
    EXPECT_EQ(ArchiveStreamIsIdle(&stream), 1);
    EXPECT_EQ(stream.pendingKind, 0);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 2000),
              std::vector<uint8_t>(contents.begin() + 1000, contents.end()))
        << v.version;
    ArchiveStreamClose(&stream);
    ArchiveClose(&archive);
  }
}

TEST_F(ArchiveStreamTest, AZeroSizeFileOpensAndIsAtItsEnd) {
  for (const Variant& v : kVariants) {
    ArchiveOptions options;
    options.version = v.version;
    options.storage = v.storage;
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, WriteArchive("z.dat", {File("z", {})}, options).c_str(), nullptr), 0);
    ArchiveStream stream;
    ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "z", 0), 0);
    uint8_t byte;
    // A size-zero file gives nothing on the first read, which already sets the end flag.
    EXPECT_EQ(ArchiveStreamRead(&stream, &byte, 1), 0u);
    EXPECT_EQ(ArchiveStreamEof(&stream), -1);
    ArchiveStreamClose(&stream);
    ArchiveClose(&archive);
  }
}

TEST_F(ArchiveStreamTest, AShortReadDeliversAndAdvancesByWhatWasRead) {
  // The archive shrinks under an open stream of a stored file: the read gives the bytes that
  // are there, and no others.
  std::string path = Hundred(5, Storage::Stored);
  ArchiveState archive;
  ASSERT_EQ(ArchiveOpenFile(&archive, path.c_str(), nullptr), 0);
  ArchiveStream stream;
  ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "h.bin", 0), 0);
  uint64_t start, length;
  // start is where h.bin's data begins in the file; truncating at start + 40 keeps only its first
  // 40 bytes.
  ASSERT_TRUE(ArchiveDataRange(archive, stream.entry, &start, &length));
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(start + 40)), 0);
  std::vector<uint8_t> got(100, 0xEE);
  // The read returns the 40 bytes that remain, and the position moves by 40 only.
  EXPECT_EQ(ArchiveStreamRead(&stream, got.data(), 100), 40u);
  EXPECT_EQ(ArchiveStreamTell(&stream), 40);
  const std::vector<uint8_t> expected = SampleBytes(100, 2);
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 40), std::vector<uint8_t>(expected.begin(), expected.begin() + 40));
  ArchiveStreamClose(&stream);
  // A new stream sees a file that is no longer the one whose tables were read.
  EXPECT_EQ(ArchiveStreamOpen(&stream, &archive, "h.bin", 0), -1);
  ArchiveClose(&archive);
}

TEST_F(ArchiveStreamTest, AReplacedArchiveFileIsNotRead) {
  std::string path = Hundred(2, Storage::Stored);
  ArchiveState archive;
  ASSERT_EQ(ArchiveOpenFile(&archive, path.c_str(), nullptr), 0);
  // Another archive takes the name: it must not be read with the first one's tables.
  std::string other = WriteArchive("other.dat", {File("h.bin", Bytes("other"))});
  // rename puts the other archive under the same name while the first is still open.
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  ArchiveStream stream;
  EXPECT_EQ(ArchiveStreamOpen(&stream, &archive, "h.bin", 0), -1);
  ArchiveClose(&archive);
}

TEST_F(ArchiveStreamTest, AMissingEntryDoesNotOpen) {
  ArchiveState archive;
  ASSERT_EQ(ArchiveOpenFile(&archive, Hundred(5, Storage::Compressed).c_str(), nullptr), 0);
  ArchiveStream stream;
  EXPECT_EQ(ArchiveStreamOpen(&stream, &archive, "nope.bin", 0), -1);
  // A failed open leaves the stream with no file.
  EXPECT_EQ(stream.file, nullptr);
  ArchiveClose(&archive);
}

// --- The table of open archives ---------------------------------------------------------------

class ArchiveTableTest : public ArchiveTest {};

TEST_F(ArchiveTableTest, FilesOfOneArchiveShareItsSlot) {
  std::string path = WriteArchive("data.dat", {File("a", Bytes("a")), File("b", Bytes("b"))});
  uint64_t opens = ArchiveOpenCount();
  int first = ArchiveCacheOpen(-1, path.c_str(), 0, 0);
  ASSERT_GE(first, 0);
  // A repeat open, with or without the slot as a hint, returns the same slot and adds a reference:
  // three in all. The file is opened once.
  EXPECT_EQ(ArchiveCacheOpen(-1, path.c_str(), 0, 0), first);
  EXPECT_EQ(ArchiveCacheOpen(first, path.c_str(), 0, 0), first);
  EXPECT_EQ(ArchiveSlotAt(first)->refCount, 3);
  EXPECT_EQ(ArchiveOpenCount(), opens + 1);
  for (int i = 0; i < 4; ++i) ArchiveGiveBack(first);  // never below 0
  EXPECT_EQ(ArchiveSlotAt(first)->refCount, 0);
  // Unreferenced, it stays open and is found again without reading its header.
  EXPECT_EQ(ArchiveCacheOpen(-1, path.c_str(), 0, 0), first);
  EXPECT_EQ(ArchiveOpenCount(), opens + 1);
  ArchiveGiveBack(first);
  // A slot with no references stays open until ArchiveReleaseUnused, which empties it.
  ArchiveReleaseUnused();
  EXPECT_EQ(ArchiveSlotAt(first), nullptr);
  EXPECT_EQ(ArchiveLiveCount(), 0);
  // A hint that names another archive's slot is not taken.
  std::string other = WriteArchive("other.dat", {File("c", Bytes("c"))});
  int a = ArchiveCacheOpen(-1, path.c_str(), 0, 0);
  // The hint names the slot of path, not of other, so other gets a new slot with one reference.
  int b = ArchiveCacheOpen(a, other.c_str(), 0, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(ArchiveSlotAt(b)->refCount, 1);
}

TEST_F(ArchiveTableTest, AFullTableReleasesUnusedArchivesOrRefuses) {
  // The limit of 3 fills slots 0 to 2; a fourth archive is refused while all are referenced.
  ArchiveSetArchiveLimit(3);
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) paths.push_back(WriteArchive("a" + std::to_string(i) + ".dat", {File("x", Bytes("x"))}));
  std::vector<int> indices;
  for (int i = 0; i < 3; ++i) indices.push_back(ArchiveCacheOpen(-1, paths[i].c_str(), 0, 0));
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ArchiveCacheOpen(-1, paths[3].c_str(), 0, 0), -1);  // all referenced
  ArchiveGiveBack(1);
  // Slot 1 lost its last reference, so it is released to make room for the new archive.
  EXPECT_EQ(ArchiveCacheOpen(-1, paths[3].c_str(), 0, 0), 1);  // slot 1 was released and reused
  EXPECT_EQ(ArchiveLiveCount(), 3);
  // The path that did not open takes no slot.
  EXPECT_EQ(ArchiveCacheOpen(-1, (dir / "missing.dat").c_str(), 0, 0), -1);
  EXPECT_EQ(ArchiveLiveCount(), 3);
}

TEST_F(ArchiveTableTest, ANewArchiveTakesTheLastFreeSlotBeforeTheLastLiveOne) {
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(WriteArchive("b" + std::to_string(i) + ".dat", {File("x", Bytes("x"))}));
  // Slots are given out in order 0 to 4 while none are free.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(ArchiveCacheOpen(-1, paths[i].c_str(), 0, 0), i);
  ArchiveGiveBack(1);
  ArchiveGiveBack(3);
  ArchiveReleaseUnused();
  // Live: 0, 2, 4. The walk passes the free slots 1 and 3 and remembers the last of them.
  EXPECT_EQ(ArchiveCacheOpen(-1, paths[5].c_str(), 0, 0), 3);
}

TEST_F(ArchiveTableTest, TheFullTableHolds4096Archives) {
  // Every open archive holds a descriptor; the rest of the process needs a few more.
  DescriptorRoom room(4096 + 64);
  if (!room.ready()) GTEST_SKIP() << room.why();
  std::vector<uint8_t> bytes = testdata::PackArchive({File("x", Bytes("x"))}, {}).bytes;
  std::filesystem::create_directories(dir / "many");
  for (int i = 0; i <= 4096; ++i) {
    std::string path = dir / ("many/" + std::to_string(i) + ".dat");
    ASSERT_TRUE(testdata::WriteFile(path, bytes));
    int index = ArchiveCacheOpen(-1, path.c_str(), 0, 0);
    // Slots 0 to 4095 fill in order. The 4097th archive is refused until slot 4000 gives up its
    // reference, and then it takes that slot.
    if (i < 4096) {
      ASSERT_EQ(index, i);
    } else {
      EXPECT_EQ(index, -1);
      ArchiveGiveBack(4000);
      EXPECT_EQ(ArchiveCacheOpen(-1, path.c_str(), 0, 0), 4000);
    }
  }
}

TEST_F(ArchiveTableTest, ModuleStartAndEndReleaseUnusedArchives) {
  std::string used = WriteArchive("u.dat", {File("x", Bytes("x"))});
  std::string unused = WriteArchive("n.dat", {File("x", Bytes("x"))});
  ArchiveModuleEnd();  // whatever an earlier test left
  // A second end, with the module not started, returns -1; so does a second start.
  EXPECT_EQ(ArchiveModuleEnd(), -1);
  EXPECT_EQ(ArchiveModuleInit(), 0);
  EXPECT_EQ(ArchiveModuleInit(), -1);
  int u = ArchiveCacheOpen(-1, used.c_str(), 0, 0);
  int n = ArchiveCacheOpen(-1, unused.c_str(), 0, 0);
  ArchiveGiveBack(n);
  // Ending the module keeps u open while it is referenced and releases n, which is not.
  EXPECT_EQ(ArchiveModuleEnd(), 0);
  EXPECT_NE(ArchiveSlotAt(u), nullptr);  // still referenced: stays open
  EXPECT_EQ(ArchiveSlotAt(n), nullptr);
  ArchiveGiveBack(u);
  // The first open creates the lock when the module was not started, and releases too.
  EXPECT_EQ(FileAccessOpen("nothing-here", 0, 1, 0), 0);
  EXPECT_EQ(ArchiveSlotAt(u), nullptr);
  // After that open, the module counts as started, so a start is refused and an end succeeds.
  EXPECT_EQ(ArchiveModuleInit(), -1);
  EXPECT_EQ(ArchiveModuleEnd(), 0);
}

}  // namespace
