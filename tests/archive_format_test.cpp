// The archive format: key, unscrambling, the name rule, decompression, opening every version
// with either key, and lookups.
#include <cstring>

#include "archive/archive_key.h"
#include "archive_fixture.h"

using testdata::ArchiveFile;
using testdata::ArchiveKeyChoice;
using testdata::ArchiveOptions;
using testdata::Storage;
using testdata::TokenWriter;

namespace {

// --- Key and unscrambling ---------------------------------------------------------------------

TEST(ArchiveKeyTest, KeysAreTheFormatsFixedBytes) {
  // Every archive ever packed depends on these bytes.
  const uint8_t primary[12] = {0xA5, 0x84, 0xD2, 0x66, 0x4B, 0x33, 0xB4, 0xBB, 0x36, 0x48, 0x5A, 0xA8};
  // A null and an empty key string must both give the same twelve primary bytes, and the fallback
  // key must be twelve bytes of 0xA7. A non-empty key string must give bytes that differ from the
  // primary key.
  ArchiveKey key;
  ArchiveMakeKey(nullptr, &key);
  EXPECT_EQ(0, std::memcmp(key.bytes, primary, 12));
  ArchiveMakeKey("", &key);
  EXPECT_EQ(0, std::memcmp(key.bytes, primary, 12));
  ArchiveMakeFallbackKey(&key);
  for (uint8_t b : key.bytes) EXPECT_EQ(b, 0xA7);
  ArchiveMakeKey("Zandrel", &key);
  EXPECT_NE(0, std::memcmp(key.bytes, primary, 12));
}

// ArchiveXorBlock must match a plain XOR in which byte i of the data takes key byte (position + i)
// % 12. For example, at position 13 the first data byte uses key byte 1.
TEST(ArchiveKeyTest, XorBlockMatchesTheBytewiseRule) {
  ArchiveKey key;
  ArchiveMakeKey(nullptr, &key);
  // 11, 12 and 13 sit on both sides of one key period, and 23 and 25 on both sides of the next.
  // The last three values check offsets near 2^31 and past 2^32, so the position must be used as a
  // full 64-bit value.
  const uint64_t positions[] = {0, 1, 5, 11, 12, 13, 23, 25, 0x7FFFFFFFull, 0x7FFFFFFEull, 0x1FFFFFFFFull};
  for (uint64_t position : positions) {
    for (size_t length = 0; length <= 61; ++length) {
      // The seed mixes length and position, so each case scrambles different bytes. The cast keeps
      // only the low 32 bits of the seed.
      std::vector<uint8_t> data = SampleBytes(length, static_cast<uint32_t>(length + position));
      std::vector<uint8_t> expected = data;
      // The reference result is built byte by byte before the call, so the block routine is
      // compared against the rule and not against itself.
      for (size_t i = 0; i < length; ++i) expected[i] ^= key.bytes[(position + i) % 12];
      ArchiveXorBlock(length, data.data(), position, key);
      ASSERT_EQ(data, expected) << "position " << position << " length " << length;
    }
  }
}

// --- Name rule --------------------------------------------------------------------------------

struct NameCase {
  // The component is passed as the whole string, separators included; only the part before the
  // first separator is expected in the search name.
  const char* component;
  // This is set on the archive before the search name is built. Class 1 treats 0x82 and 0x95 as
  // lead bytes and class 2 treats 0xB0 as one. Class 0 has no lead bytes in these cases.
  int charClass;
  std::string upper;  // the bytes before the zero padding
  // The length is in 4-byte words and takes the byte count / 4 + 1. So "IMAGE" (5 bytes) gives 2,
  // "TITLE.PNG" (9) gives 3, "SE" (2) gives 1 and the empty name gives 1.
  int length;         // L
  // This is the expected 16-bit sum of the upper bytes, or -1 where only the recomputed sum is
  // checked. For "IMAGE": 0x49 + 0x4D + 0x41 + 0x47 + 0x45 = 0x163.
  int parity;
};

// A component ends at '/' or '\\'; "data/image" gives DATA and "se\\x.wav" gives SE. Letters are
// upper-cased, but a byte that follows a lead byte of the archive's class is kept as it is.
TEST(ArchiveNameTest, SearchNamesFollowTheNameRule) {
  const NameCase cases[] = {
      {"image", 0, "IMAGE", 2, 0x0163},
      {"Title.png", 0, "TITLE.PNG", 3, 0x0295},
      {"data", 0, "DATA", 2, 0x011A},  // 4 bytes take L = 2: four zeros follow
      {"abcdefgh", 0, "ABCDEFGH", 3, -1},  // 8 bytes take 12
      {"data/image", 0, "DATA", 2, 0x011A},
      {"se\\x.wav", 0, "SE", 1, 0x0098},
      {"\x82" "a.txt", 1, "\x82" "a.TXT", 2, 0x0211},  // the trail byte 'a' stays
      {"\x95\x5C.png", 1, "\x95\x5C.PNG", 2, -1},  // 0x5C inside a character is no separator
      {"\xB0" "a", 2, "\xB0" "a", 1, -1},  // a lead byte in Korean
      {"\xB0" "a", 0, "\xB0" "A", 1, -1},  // not in Shift-JIS
      {"ab\x82", 1, "AB\x82", 1, -1},      // a lead byte before the end is a byte of its own
      {"", 0, "", 1, 0},
  };
  // Each case starts from a fresh ArchiveState, so only the character class set here affects the
  // result.
  for (const NameCase& c : cases) {
    ArchiveState archive;
    archive.charClass = c.charClass;
    ArchiveSearchName name;
    // The count starts at -1 so that a call which never writes it fails the check. The expected
    // count is the length of the component alone, without the separator.
    int count = -1;
    ASSERT_EQ(ArchiveMakeSearchName(c.component, &name, &archive, &count), 0) << c.component;
    EXPECT_EQ(count, static_cast<int>(c.upper.size())) << c.component;
    EXPECT_EQ(name.length, c.length) << c.component;
    uint16_t parity = 0;
    // The sum is recomputed from the expected bytes and wraps at 16 bits, so even the cases marked
    // -1 check the parity word.
    for (unsigned char ch : c.upper) parity = static_cast<uint16_t>(parity + ch);
    EXPECT_EQ(static_cast<uint16_t>(name.parity), parity) << c.component;
    if (c.parity >= 0) {
      EXPECT_EQ(static_cast<uint16_t>(name.parity), c.parity) << c.component;
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name.upper), c.upper.size()), c.upper) << c.component;
    // Every byte from the end of the name up to length * 4 must be zero, including the whole extra
    // word when the name fills its words exactly.
    for (int i = static_cast<int>(c.upper.size()); i < c.length * 4; ++i) EXPECT_EQ(name.upper[i], 0) << c.component;
  }
}

// The limit is on the component's byte count; the count pointer may be null here.
TEST(ArchiveNameTest, AComponentTooLongForTheSearchNameNamesNothing) {
  ArchiveState archive;
  ArchiveSearchName name;
  // 1020 bytes give 1020 / 4 + 1 = 256 words and are accepted. One more byte is refused with -1.
  std::string fits(1020, 'x');
  EXPECT_EQ(ArchiveMakeSearchName(fits.c_str(), &name, &archive, nullptr), 0);
  EXPECT_EQ(name.length, 256);
  std::string tooLong(1021, 'x');
  EXPECT_EQ(ArchiveMakeSearchName(tooLong.c_str(), &name, &archive, nullptr), -1);
}

// --- Decompression ----------------------------------------------------------------------------

std::vector<uint8_t> Decode(const std::vector<uint8_t>& block, size_t outputSize, int64_t* result) {
  // The buffer has one spare byte, filled with 0xCD, beyond the size handed to ArchiveDecompress.
  // Because the spare byte is beyond the size passed to ArchiveDecompress, a write past outputSize
  // lands in owned memory.
  std::vector<uint8_t> out(outputSize + 1, 0xCD);
  *result = ArchiveDecompress(block.data(), block.size(), out.data(), outputSize);
  // Dropping the spare byte means callers compare exactly outputSize bytes.
  out.resize(outputSize);
  return out;
}

// Each case builds a token stream with TokenWriter for its escape byte. Decoding the block must
// return the writer's output size and reproduce its output byte for byte.
TEST(ArchiveDecompressTest, EveryTokenFormDecodes) {
  struct Case {
    const char* name;
    uint8_t escape;
    void (*build)(TokenWriter*);
  };
  // In the first case the escape is 'A', so each literal 'A' in "xAyAAz" has to be written
  // escaped. The next two cases encode the same copy once with an escape below its code byte and
  // once with one above it.
  const Case cases[] = {
      {"literals and the escaped escape", 0x41,
       [](TokenWriter* w) { w->Literals(Bytes("xAyAAz")); }},
      {"b above E means k = b - 1", 0x05,
       [](TokenWriter* w) {
         w->Literals(Bytes("0123456789"));
         // A copy of length 8 at distance 10 repeats "01234567", so the output is
         // "012345678901234567".
         w->Copy(8, 10, TokenWriter::Distance::OneByte);  // k = 32 > E
       }},
      {"b below E means k = b", 0xF0,
       [](TokenWriter* w) {
         w->Literals(Bytes("0123456789"));
         w->Copy(8, 10, TokenWriter::Distance::OneByte);
       }},
      {"length 10 at distance 1 repeats one byte", 0x00,
       [](TokenWriter* w) {
         w->Literal('q');
         // Distance 1 copies the byte just written over and over, so 'q' plus length 10 gives
         // eleven q's.
         w->Copy(10, 1);
       }},
      {"overlapping copy repeats the last bytes", 0x00,
       [](TokenWriter* w) {
         w->Literals(Bytes("abc"));
         // The source overlaps the bytes being written, so 100 bytes continue the "abc" cycle and
         // the output is 103 bytes long.
         w->Copy(100, 3, TokenWriter::Distance::OneByte);
       }},
      {"reuse after distance 5 copies from 6, then 7", 0xFF,
       [](TokenWriter* w) {
         w->Literals(SampleBytes(40, 7));
         w->Copy(4, 5, TokenWriter::Distance::OneByte);
         // A Reuse token carries no distance of its own. The writer is given the distance the
         // decoder will derive, which is one more than the previous copy's.
         w->Copy(5, 6, TokenWriter::Distance::Reuse);
         w->Copy(6, 7, TokenWriter::Distance::Reuse);
       }},
      {"a first reuse has distance 1", 0xFF,
       [](TokenWriter* w) {
         w->Literal('z');
         // With no earlier copy, a first reuse takes distance 1, so the output is eight z's.
         w->Copy(7, 1, TokenWriter::Distance::Reuse);
       }},
      {"two-byte and three-byte distances", 0x01,
       [](TokenWriter* w) {
         // 70000 literals come first so that distances up to 65537 still point inside the output.
         w->Literals(SampleBytes(70000, 3));
         w->Copy(30, 300, TokenWriter::Distance::TwoBytes);
         // Both 300 and 65536 are written in two bytes, while 65537 needs three. Distance 3 shows
         // that a short distance may also be spelled with three bytes.
         w->Copy(40, 65536, TokenWriter::Distance::TwoBytes);
         w->Copy(50, 65537, TokenWriter::Distance::ThreeBytes);
         w->Copy(9, 3, TokenWriter::Distance::ThreeBytes);
       }},
      {"long lengths with the extra byte, x = 0 included", 0x80,
       [](TokenWriter* w) {
         w->Literals(SampleBytes(300, 9));
         // The last argument forces the extra length byte even when its value is 0.
         w->Copy(20, 100, TokenWriter::Distance::OneByte, true);  // x = 0
         w->Copy(36, 200);
         // 8195 is the longest copy, the same length the hand-made block later uses. The following
         // reuse's distance is 250 + 1 = 251.
         w->Copy(8195, 250);
         w->Copy(8194, 251, TokenWriter::Distance::Reuse);
         w->Copy(4 + 31 + 32, 252);  // a reuse with this length has no code: spelled out
       }},
  };
  for (const Case& c : cases) {
    TokenWriter w(c.escape);
    // The writer records both the tokens and the bytes they stand for, so each case's expected
    // output comes from the same calls.
    c.build(&w);
    int64_t result = 0;
    std::vector<uint8_t> out = Decode(w.Block(), w.Output().size(), &result);
    EXPECT_EQ(result, static_cast<int64_t>(w.Output().size())) << c.name;
    EXPECT_EQ(out, w.Output()) << c.name;
  }
}

TEST(ArchiveDecompressTest, TheSpelledOutExamplesGiveTheirBytes) {
  // Length 10 at distance 1 after "q": eleven q's.
  TokenWriter w(0x00);
  w.Literal('q');
  w.Copy(10, 1);
  EXPECT_EQ(w.Output(), Bytes("qqqqqqqqqqq"));
  int64_t result;
  // The hand-written string and the decoder must agree, and not only the writer and the decoder.
  EXPECT_EQ(Decode(w.Block(), 11, &result), Bytes("qqqqqqqqqqq"));
  // After "abcdefgh", a copy at distance 5 gives "defg", a reuse (distance 6) "ghde" and a second
  // reuse (distance 7) "efgg".
  TokenWriter r(0xFF);
  r.Literals(Bytes("abcdefgh"));
  r.Copy(4, 5, TokenWriter::Distance::OneByte);
  r.Copy(4, 6, TokenWriter::Distance::Reuse);
  r.Copy(4, 7, TokenWriter::Distance::Reuse);
  // After eight literals, distance 5 starts at index 3 ("defg"), distance 6 starts at index 6 of
  // the 12-byte output ("ghde"), and distance 7 starts at index 9 of the 16-byte output ("efgg").
  EXPECT_EQ(r.Output(), Bytes("abcdefghdefgghdeefgg"));
  EXPECT_EQ(Decode(r.Block(), r.Output().size(), &result), r.Output());
}

TEST(ArchiveDecompressTest, CorruptBlocksFail) {
  // This valid block of 11 bytes ("hello" followed by a copy of 6 at distance 5) is the base for
  // the size-field cases.
  TokenWriter good(0x00);
  good.Literals(Bytes("hello"));
  good.Copy(6, 5);
  const size_t size = good.Output().size();
  // This writes "hello" as literals and then the raw token bytes given. The stored block size is
  // the token bytes plus 9, which is the nine-byte minimum the first case goes below.
  auto withRaw = [](std::vector<uint8_t> raw, uint32_t unpacked) {
    TokenWriter w(0x00);
    w.Literals(Bytes("hello"));
    w.Raw(raw);
    return w.Block(unpacked, static_cast<uint32_t>(w.Tokens().size() + 9));
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    size_t outputSize;
  };
  std::vector<uint8_t> goodBlock = good.Block();
  std::vector<uint8_t> cut = goodBlock;
  // Each block is broken in one way: a size field, a token stream cut short, a distance reaching
  // before the output, or an output size that disagrees with the block.
  const Case cases[] = {
      {"block size below 9", good.Block(static_cast<uint32_t>(size), 8), size},
      {"block size beyond the stored bytes",
       good.Block(static_cast<uint32_t>(size), static_cast<uint32_t>(goodBlock.size() + 1)), size},
      {"stream ends after the escape", withRaw({0x00}, 5), 5},
      {"stream ends after b with k & 4", withRaw({0x00, 0x05}, 5), 64},
      {"stream ends inside a two-byte distance", withRaw({0x00, 0x02, 0x01}, 5), 64},
      {"stream ends inside a three-byte distance", withRaw({0x00, 0x03, 0x01, 0x00}, 5), 64},
      {"copy from before the start", withRaw({0x00, 0x01, 0x05}, 11), 11},
      {"output past the buffer", goodBlock, size - 1},
      {"fewer bytes than the block says", good.Block(static_cast<uint32_t>(size + 1),
                                                     static_cast<uint32_t>(goodBlock.size())), size + 1},
      {"more bytes than the block says", good.Block(static_cast<uint32_t>(size - 1),
                                                    static_cast<uint32_t>(goodBlock.size())), size + 5},
      {"fewer than 9 stored bytes", std::vector<uint8_t>(goodBlock.begin(), goodBlock.begin() + 8), size},
  };
  // Every corrupt case must give -1, whatever it may have written into the buffer.
  for (const Case& c : cases) {
    int64_t result = 0;
    Decode(c.block, c.outputSize, &result);
    EXPECT_EQ(result, -1) << c.name;
  }
  // Without an output buffer only the unpacked size is asked for.
  EXPECT_EQ(ArchiveDecompress(goodBlock.data(), goodBlock.size(), nullptr, 0), static_cast<int64_t>(size));
}

// Blocks from the fixture's compressor must decode to their input for every size, including zero,
// with each escape argument.
TEST(ArchiveDecompressTest, CompressorOutputRoundTrips) {
  const size_t sizes[] = {0, 1, 4, 100, 5000, 200000};
  const int escapes[] = {-1, 0x00, 0xFF, 0x20};
  for (size_t size : sizes) {
    for (int escape : escapes) {
      // The escape value is part of the seed (escape + 2, so -1 adds 1), so each pairing decodes
      // different data.
      std::vector<uint8_t> data = SampleBytes(size, static_cast<uint32_t>(size * 7 + escape + 2));
      // With escape 0x20, every 0x21 becomes 0x20, so the escape byte occurs about twice as often
      // among the literals.
      if (escape == 0x20) std::replace(data.begin(), data.end(), uint8_t{0x21}, uint8_t{0x20});
      std::vector<uint8_t> block = testdata::CompressBlock(data, escape);
      int64_t result = 0;
      std::vector<uint8_t> out = Decode(block, size, &result);
      ASSERT_EQ(result, static_cast<int64_t>(size)) << size << " " << escape;
      ASSERT_EQ(out, data) << size << " " << escape;
    }
  }
}

// --- Opening every version with either key ----------------------------------------------------

class ArchiveOpenTest : public ArchiveTest {};

// The file set mixes nested paths, an empty folder, a zero-length file and a 140000-byte file
// across every version in the matrix.
std::vector<ArchiveFile> MatrixFiles() {
  std::vector<ArchiveFile> files = {
      File("credit.png", SampleBytes(3000, 1)),
      File("image/Title.png", SampleBytes(100, 2)),
      File("image/end/end1.jpg", SampleBytes(20000, 3)),
      File("image/Chara_Select/x.png", Bytes("chara")),
      Folder("empty"),
      File("zero.bin", {}),
      File("big.bin", SampleBytes(140000, 4)),
  };
  // A long run and a repeat from further back than 65,536 bytes.
  std::vector<uint8_t> far = SampleBytes(70000, 5);
  // The first 3000 bytes are appended again at offset 70000, more than 65536 bytes back, followed
  // by a 9000-byte run of 0x42. far.bin ends up 82000 bytes long.
  std::vector<uint8_t> head(far.begin(), far.begin() + 3000);
  far.insert(far.end(), head.begin(), head.end());
  far.insert(far.end(), 9000, 0x42);
  files.push_back(File("far.bin", far));
  return files;
}

// Six versions, two keys and two storage modes make 24 archives. Each one must open, report its
// version and key, and stream every file back intact.
TEST_F(ArchiveOpenTest, EveryVersionOpensWithEitherKeyStoredOrCompressed) {
  const std::vector<ArchiveFile> files = MatrixFiles();
  for (int version = 0; version <= 5; ++version) {
    for (ArchiveKeyChoice key : {ArchiveKeyChoice::Primary, ArchiveKeyChoice::Fallback}) {
      for (Storage storage : {Storage::Stored, Storage::Compressed}) {
        SCOPED_TRACE("version " + std::to_string(version) + (key == ArchiveKeyChoice::Primary ? " primary" : " fallback") +
                     (storage == Storage::Stored ? " stored" : " compressed"));
        ArchiveOptions options;
        options.version = version;
        options.key = key;
        options.storage = storage;
        // Even versions place the table first and each version adds version * 5 padding bytes, so
        // the offsets differ from one archive to the next.
        options.tableFirst = version % 2 == 0;
        options.padding = static_cast<uint32_t>(version * 5);
        testdata::PackedArchive packed = testdata::PackArchive(files, options);
        std::string path = Write("m.dat", packed.bytes);
        ArchiveState archive;
        // No key string is given, so the open must work out which of the two fixed keys scrambles
        // the file. The key check below shows which one it chose.
        ASSERT_EQ(ArchiveOpenFile(&archive, path.c_str(), nullptr), 0);
        EXPECT_EQ(archive.header.version, version);
        ArchiveKey expectedKey;
        if (key == ArchiveKeyChoice::Primary) {
          ArchiveMakeKey(nullptr, &expectedKey);
        } else {
          ArchiveMakeFallbackKey(&expectedKey);
        }
        EXPECT_EQ(0, std::memcmp(archive.key.bytes, expectedKey.bytes, 12));
        for (const ArchiveFile& f : files) {
          if (f.isDirectory) continue;
          auto entry = ArchiveFindFileEntry(&archive, f.path.c_str());
          ASSERT_TRUE(entry.has_value()) << f.path;
          // Only versions 2 and above store compressed entries. In versions 0 and 1 a request for
          // compression still gives stored entries.
          EXPECT_EQ(ArchiveIsCompressed(archive, *entry), version >= 2 && storage == Storage::Compressed) << f.path;
          ArchiveStream stream;
          ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, f.path.c_str(), 0), 0) << f.path;
          EXPECT_EQ(ReadAll(&stream), f.contents) << f.path;
          ArchiveStreamClose(&stream);
        }
        // Lookups and stream opens must leave the current directory at the root.
        EXPECT_EQ(archive.currentDir, archive.rootDir);
        EXPECT_EQ(ArchiveClose(&archive), 0);
        // Closing clears the file handle; a second close on that cleared state still returns 0.
        EXPECT_EQ(archive.file, nullptr);
        EXPECT_EQ(ArchiveClose(&archive), 0);  // a cleared state is left alone
      }
    }
  }
}

// A state that already holds an open archive refuses a second open with -1 and keeps its file
// handle.
TEST_F(ArchiveOpenTest, OpeningAStateThatHoldsAnArchiveFails) {
  std::string path = WriteArchive("a.dat", {File("x", Bytes("x"))});
  ArchiveState archive;
  ASSERT_EQ(ArchiveOpenFile(&archive, path.c_str(), nullptr), 0);
  EXPECT_EQ(ArchiveOpenFile(&archive, path.c_str(), nullptr), -1);
  EXPECT_NE(archive.file, nullptr);
  ArchiveClose(&archive);
}

TEST_F(ArchiveOpenTest, WhatIsNotAnArchiveDoesNotOpen) {
  std::vector<ArchiveFile> files = {File("x", Bytes("x"))};
  ArchiveOptions otherKey;
  // A raw key of bytes 1 to 12 is neither the primary nor the fallback key, so detecting the key
  // must fail.
  otherKey.key = ArchiveKeyChoice::Raw;
  otherKey.rawKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  testdata::PackedArchive six = testdata::PackArchive(files, {});
  // Byte 2 of the unscrambled file is the version field. Setting it to 6 and scrambling again
  // gives an otherwise valid archive.
  six.plain[2] = 6;
  std::vector<uint8_t> versionSix = testdata::ScrambleArchive(six.plain, six.layout);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"version 6", versionSix},
      {"a third key", testdata::PackArchive(files, otherKey).bytes},
      {"plain text", Bytes("DX is not enough to be an archive")},
      {"empty", {}},
      {"the magic only", std::vector<uint8_t>(six.bytes.begin(), six.bytes.begin() + 8)},
  };
  for (const Case& c : cases) {
    std::string path = Write("n.dat", c.bytes);
    ArchiveState archive;
    EXPECT_EQ(ArchiveOpenFile(&archive, path.c_str(), nullptr), -1) << c.name;
    // A failed open must leave neither a file handle nor a table block behind in the state.
    EXPECT_EQ(archive.file, nullptr) << c.name;
    EXPECT_EQ(archive.tableBlock, nullptr) << c.name;
  }
  ArchiveState archive;
  // A missing path and a folder path are both refused.
  EXPECT_EQ(ArchiveOpenFile(&archive, (dir / "missing.dat").c_str(), nullptr), -1);
  EXPECT_EQ(ArchiveOpenFile(&archive, dir.path().c_str(), nullptr), -1);  // a folder
}

TEST_F(ArchiveOpenTest, VersionThreeReadsExactlyLikeVersionTwo) {
  std::vector<ArchiveFile> files = MatrixFiles();
  ArchiveOptions two;
  two.version = 2;
  ArchiveOptions three = two;
  three.version = 3;
  testdata::PackedArchive a = testdata::PackArchive(files, two);
  testdata::PackedArchive b = testdata::PackArchive(files, three);
  // The same file but for the version field.
  std::vector<uint8_t> plain = b.plain;
  // Apart from the version field at byte 2, versions 2 and 3 must write identical bytes for the
  // same files and options.
  plain[2] = 2;
  EXPECT_EQ(plain, a.plain);
  ArchiveState x, y;
  ASSERT_EQ(ArchiveOpenFile(&x, Write("2.dat", a.bytes).c_str(), nullptr), 0);
  ASSERT_EQ(ArchiveOpenFile(&y, Write("3.dat", b.bytes).c_str(), nullptr), 0);
  // No code page is set in these options, so both archives get class 0.
  EXPECT_EQ(x.charClass, 0);
  EXPECT_EQ(y.charClass, 0);
  for (const ArchiveFile& f : files) {
    if (f.isDirectory) continue;
    ArchiveStream s, t;
    ASSERT_EQ(ArchiveStreamOpen(&s, &x, f.path.c_str(), 0), 0);
    ASSERT_EQ(ArchiveStreamOpen(&t, &y, f.path.c_str(), 0), 0);
    EXPECT_EQ(ReadAll(&s), ReadAll(&t));
    ArchiveStreamClose(&s);
    ArchiveStreamClose(&t);
  }
  ArchiveClose(&x);
  ArchiveClose(&y);
}

TEST_F(ArchiveOpenTest, VersionsZeroAndOneHaveFortyByteEntriesAndNoCompression) {
  for (int version : {0, 1}) {
    ArchiveOptions options;
    options.version = version;
    options.storage = Storage::Compressed;  // asked for, but these versions cannot
    testdata::PackedArchive packed = testdata::PackArchive({File("a", SampleBytes(50, 1)), File("b", Bytes("bb"))}, options);
    // In versions 0 and 1, consecutive file entries lie 40 bytes apart in the table.
    EXPECT_EQ(packed.layout.entries[1].fileEntry - packed.layout.entries[0].fileEntry, 40u);
    EXPECT_FALSE(packed.layout.entries[0].compressed);
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, Write("v.dat", packed.bytes).c_str(), nullptr), 0);
    ArchiveStream stream;
    ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "b", 0), 0);
    EXPECT_EQ(ReadAll(&stream), Bytes("bb"));
    ArchiveStreamClose(&stream);
    ArchiveClose(&archive);
  }
}

TEST_F(ArchiveOpenTest, TheCodePageSetsTheArchivesCharacterClass) {
  struct Case {
    int version;
    uint32_t codePage;
    int charClass;
  };
  // Code pages 932, 949, 950 and 936 give classes 1 to 4 at versions 4 and 5, and 1252 gives 0. At
  // version 3 the same 949 gives class 0.
  const Case cases[] = {{5, 932, 1}, {5, 949, 2}, {4, 950, 3}, {4, 936, 4}, {5, 1252, 0}, {3, 949, 0}};
  for (const Case& c : cases) {
    ArchiveOptions options;
    options.version = c.version;
    options.codePage = c.codePage;
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, WriteArchive("cp.dat", {File("\xB0" "a", Bytes("k"))}, options).c_str(), nullptr), 0);
    EXPECT_EQ(archive.charClass, c.charClass) << c.codePage;
    // Where 0xB0 leads a character (classes 2 to 4) the trail byte 'a' is kept; elsewhere it is a letter and folds.
    EXPECT_EQ(ArchiveFindFileEntry(&archive, "\xB0" "A").has_value(), c.charClass <= 1) << c.codePage;
    // The name exactly as stored is always found. In class 0 or 1 the query folds the same way the
    // stored name did.
    EXPECT_TRUE(ArchiveFindFileEntry(&archive, "\xB0" "a").has_value()) << c.codePage;
    ArchiveClose(&archive);
  }
}

// --- Lookups ----------------------------------------------------------------------------------

class ArchiveLookupTest : public ArchiveTest {
 protected:
  // Code page 932 gives the archive class 1, so 0x82 and 0x95 act as lead bytes. The set includes
  // names that differ only in case, and a folder and a file sharing a name in both orders.
  void SetUp() override {
    ArchiveTest::SetUp();
    ArchiveFile bFile = File("a/b", Bytes("b is a file"));
    std::vector<ArchiveFile> files = {
        File("image/Title.png", Bytes("title")),
        File("credit.png", Bytes("credit")),
        Folder("both"),            // a folder, then a file of the same name
        File("both", Bytes("file after folder")),
        File("both/inner.txt", Bytes("inner")),
        File("same", Bytes("file before folder")),
        Folder("same"),
        File("same/inner.txt", Bytes("inner2")),
        File("Dup.txt", Bytes("first")),
        File("DUP.TXT", Bytes("second")),
        bFile,
        File("\x82" "a.txt", Bytes("lead a")),
        File("\x95\x5C.png", Bytes("lead backslash")),
        File("deep/er/est/x.bin", Bytes("deep")),
    };
    ArchiveOptions options;
    options.codePage = 932;
    ASSERT_EQ(ArchiveOpenFile(&archive, WriteArchive("l.dat", files, options).c_str(), nullptr), 0);
  }
  void TearDown() override {
    ArchiveClose(&archive);
    ArchiveTest::TearDown();
  }
  std::string Contents(const char* path) {
    auto entry = ArchiveFindFileEntry(&archive, path);
    EXPECT_EQ(archive.currentDir, archive.rootDir);
    if (!entry) return "<none>";
    ArchiveStream stream;
    if (ArchiveStreamOpen(&stream, &archive, path, 0) != 0) return "<unreadable>";
    std::vector<uint8_t> bytes = ReadAll(&stream);
    ArchiveStreamClose(&stream);
    return std::string(bytes.begin(), bytes.end());
  }
  ArchiveState archive;
};

TEST_F(ArchiveLookupTest, PathsFindTheirEntries) {
  struct Case {
    const char* path;
    const char* contents;
  };
  // Matching ignores case and accepts either separator. A doubled separator goes back to the root,
  // which is why "image//image/Title.png" is found again.
  const Case cases[] = {
      {"image/Title.png", "title"},
      {"IMAGE\\TITLE.PNG", "title"},
      {"image/title.PNG", "title"},
      {"Image\\Title.png", "title"},
      {"/image/Title.png", "title"},    // an empty first component is the root
      {"image//Title.png", "<none>"},   // and so is one after another separator
      {"image//image/Title.png", "title"},
      {"credit.png", "credit"},
      {"CREDIT.PNG", "credit"},
      {"image", "<none>"},              // a folder is not a file
      {"image/", "<none>"},
      {"image/Title.png/", "<none>"},
      {"a/b/c.png", "<none>"},          // b is a file, not a folder
      {"a/b", "b is a file"},
      {"missing/Title.png", "<none>"},
      {"./credit.png", "<none>"},       // "." is special only as a whole path
      {"image/../credit.png", "<none>"},
      {".", "<none>"},
      {"..", "<none>"},
      {"both/inner.txt", "inner"},
      {"same/inner.txt", "inner2"},
      // A last component that names a folder names no file when the path has a separator...
      {"/both", "<none>"},
      {"/same", "<none>"},
      // ...while a path of one component looks only at the files of the current directory.
      {"both", "file after folder"},
      {"same", "file before folder"},
      {"dup.txt", "first"},             // the first of two equal names
      {"\x82" "a.txt", "lead a"},
      {"\x82" "A.txt", "<none>"},       // a trail byte must match exactly
      {"\x95\x5C.png", "lead backslash"},  // 0x5C inside a character is not a separator
      {"deep/ER/est/X.BIN", "deep"},
  };
  // Each path goes through both ArchiveFindFileEntry and ArchiveStreamOpen via Contents.
  for (const Case& c : cases) EXPECT_EQ(Contents(c.path), c.contents) << c.path;
}

TEST_F(ArchiveLookupTest, ChangeDirWalksAndRestores) {
  ArchiveSearchName out;
  // The third argument is the restore flag. There is no parent above the root, so ".." fails.
  EXPECT_EQ(ArchiveChangeDir(&archive, "..", 1, nullptr), -1);  // at the root
  // A successful walk ends in deep/er and gives out the search name of the last component.
  EXPECT_EQ(ArchiveChangeDir(&archive, "deep/er", 1, &out), 0);
  uint32_t er = archive.currentDir;
  EXPECT_NE(er, archive.rootDir);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.upper)), "ER");
  EXPECT_EQ(ArchiveChangeDir(&archive, ".", 1, nullptr), 0);
  EXPECT_EQ(archive.currentDir, er);
  // Lookups are relative to the current directory and leave it where it is.
  EXPECT_TRUE(ArchiveFindFileEntry(&archive, "est/x.bin").has_value());
  EXPECT_EQ(archive.currentDir, er);
  // ".." steps up from er into deep, which is not er.
  EXPECT_EQ(ArchiveChangeDir(&archive, "..", 1, nullptr), 0);
  EXPECT_NE(archive.currentDir, er);
  EXPECT_EQ(ArchiveChangeDir(&archive, "/", 1, nullptr), 0);
  EXPECT_EQ(archive.currentDir, archive.rootDir);
  // A stopped walk reports the failing name; it goes back only when asked to.
  EXPECT_EQ(ArchiveChangeDir(&archive, "deep/nope/est", 1, &out), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.upper)), "NOPE");
  EXPECT_EQ(archive.currentDir, archive.rootDir);
  // With the flag 0, a failed walk stays in the last directory it reached, here deep.
  EXPECT_EQ(ArchiveChangeDir(&archive, "deep/nope/est", 0, &out), -1);
  EXPECT_NE(archive.currentDir, archive.rootDir);  // stays in deep
  EXPECT_EQ(ArchiveChangeDir(&archive, "\\", 1, nullptr), 0);
  ArchiveSearchName image;
  ArchiveMakeSearchName("image", &image, &archive, nullptr);
  // Entering works one component at a time from the current directory. The second call is made
  // from inside image and so fails.
  EXPECT_EQ(ArchiveEnterSubDir(&archive, image), 0);
  EXPECT_EQ(ArchiveEnterSubDir(&archive, image), -1);  // no image inside image
  // ArchiveEnterSubDir left the current directory inside image, so it is put back to the root
  // directly.
  archive.currentDir = archive.rootDir;
}

// A name entry matches only when its stored parity word agrees too: an entry whose parity word is
// off is passed over even where its name bytes are those searched for.
TEST_F(ArchiveTest, ANameWhoseParityWordDiffersIsNoMatch) {
  // Two names that fold to the same search name let a changed parity word pass the lookup on to
  // the second entry.
  const std::vector<ArchiveFile> files = {
      File("Dup.txt", Bytes("first")),
      File("DUP.TXT", Bytes("second")),
      File("dir/x.bin", Bytes("inside")),
  };
  struct Case {
    std::vector<std::string> offParity;  // entries whose parity word is changed
    const char* path;
    const char* contents;
  };
  // Changing Dup.txt makes the lookup fall through to DUP.TXT, and changing both leaves no match.
  // Changing the folder "dir" breaks the path to its file as well.
  const Case cases[] = {
      {{}, "dup.txt", "first"},
      {{"Dup.txt"}, "dup.txt", "second"},
      {{"Dup.txt", "DUP.TXT"}, "dup.txt", "<none>"},
      {{}, "dir/x.bin", "inside"},
      {{"dir/x.bin"}, "dir/x.bin", "<none>"},
      {{"dir"}, "dir/x.bin", "<none>"},  // a folder's name too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + std::string(" with ") + std::to_string(c.offParity.size()) + " changed");
    testdata::PackedArchive packed = testdata::PackArchive(files, {});
    for (const std::string& off : c.offParity) {
      bool found = false;
      for (const testdata::ArchiveEntryLayout& entry : packed.layout.entries) {
        if (entry.path != off) continue;
        // The parity word follows the name's length word.
        packed.plain[entry.nameEntry + 2] ^= 0x01;
        found = true;
      }
      ASSERT_TRUE(found) << off;
    }
    // The edits are made to the unscrambled bytes, so the archive is scrambled again with the same
    // layout before it is written.
    const std::string path = Write("p.dat", testdata::ScrambleArchive(packed.plain, packed.layout));
    ArchiveState archive;
    ASSERT_EQ(ArchiveOpenFile(&archive, path.c_str(), nullptr), 0);
    std::string got = "<none>";
    ArchiveStream stream;
    if (ArchiveStreamOpen(&stream, &archive, c.path, 0) == 0) {
      const std::vector<uint8_t> bytes = ReadAll(&stream);
      got.assign(bytes.begin(), bytes.end());
      ArchiveStreamClose(&stream);
    }
    EXPECT_EQ(got, c.contents);
    // The lookup result must agree with whether the stream opened.
    EXPECT_EQ(ArchiveFindFileEntry(&archive, c.path).has_value(), std::string(c.contents) != "<none>");
    ArchiveClose(&archive);
  }
}

}  // namespace

namespace {

// Entries whose blocks hold every form of token, in every version that compresses, with either
// key, read through streams.
TEST_F(ArchiveOpenTest, HandMadeBlocksWithEveryTokenFormReadBack) {
  // The escape is 0x3D, and 70000 literals come first so that distance 69000 stays inside the
  // output.
  TokenWriter w(0x3D);
  w.Literals(SampleBytes(70000, 21));
  w.Literal(0x3D);                                        // the escaped escape byte
  w.Copy(5, 3, TokenWriter::Distance::OneByte);           // overlapping, short length and distance
  w.Copy(6, 4, TokenWriter::Distance::Reuse);             // reuse twice in a row: 4, then 5
  w.Copy(7, 5, TokenWriter::Distance::Reuse);
  w.Copy(300, 1000, TokenWriter::Distance::TwoBytes);     // long length, two-byte distance
  w.Copy(40, 69000, TokenWriter::Distance::ThreeBytes);   // three-byte distance
  // Length 8195 at distance 2 overlaps, so the copy repeats the last two bytes.
  w.Copy(8195, 2, TokenWriter::Distance::OneByte);        // the longest copy, overlapping
  w.Literals(Bytes("end"));
  ArchiveFile f = File("blocks/all.bin", w.Output());
  // The entry carries this hand-built block, so the archive holds exactly these tokens.
  f.block = w.Block();
  // Only versions 2 to 5 store compressed entries, so versions 0 and 1 are left out.
  for (int version = 2; version <= 5; ++version) {
    for (ArchiveKeyChoice key : {ArchiveKeyChoice::Primary, ArchiveKeyChoice::Fallback}) {
      ArchiveOptions options;
      options.version = version;
      options.key = key;
      ArchiveState archive;
      // A 33-byte file is packed ahead of the block, which moves the block's offset within the
      // scrambled file.
      ASSERT_EQ(ArchiveOpenFile(&archive, WriteArchive("t.dat", {File("pad", SampleBytes(33, 1)), f}, options).c_str(), nullptr), 0);
      ArchiveStream stream;
      ASSERT_EQ(ArchiveStreamOpen(&stream, &archive, "blocks/all.bin", 0), 0) << version;
      EXPECT_EQ(ReadAll(&stream), w.Output()) << version;
      ArchiveStreamClose(&stream);
      ArchiveClose(&archive);
    }
  }
}

}  // namespace
