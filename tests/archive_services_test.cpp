// The operating-system services under the archive reader: plain files, the directory search, memory,
// the lock, the character-set helpers and the date conversion.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "archive_fixture.h"
#include "os/services.h"

namespace {

TEST(CharacterSetTest, LeadBytesByClass) {
  struct Case {
    int charClass;
    unsigned char byte;
    int lead;
  };
  // The lead ranges of class 0 are probed at both ends. Classes 1 to 4 get spot checks. The UTF-8
  // class reports no lead byte for either 0xE3 or 0x82.
  const Case cases[] = {{0, 0x80, 0}, {0, 0x81, 1}, {0, 0x9F, 1}, {0, 0xA0, 0}, {0, 0xDF, 0}, {0, 0xE0, 1},
                        {0, 0xFC, 1}, {0, 0xFD, 0}, {1, 0x82, 1}, {1, 0xB0, 0}, {2, 0x80, 1}, {2, 0xB0, 1},
                        {3, 0xFF, 1}, {4, 0x7F, 0}, {CHAR_CODE_CLASS_UTF8, 0xE3, 0}, {CHAR_CODE_CLASS_UTF8, 0x82, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsLeadByte(c.byte, c.charClass), c.lead) << c.charClass << " " << int{c.byte};
  // Code page 932 maps to class 1, 949 to class 2, 950 to class 3 and 936 to class 4; 1252 falls
  // back to class 0.
  EXPECT_EQ(CharCodeClassFromCodePage(932, 0), 1);
  EXPECT_EQ(CharCodeClassFromCodePage(949, 0), 2);
  EXPECT_EQ(CharCodeClassFromCodePage(950, 0), 3);
  EXPECT_EQ(CharCodeClassFromCodePage(936, 0), 4);
  EXPECT_EQ(CharCodeClassFromCodePage(1252, 0), 0);
  // The process runs with the UTF-8 class, which MbStrUpr below relies on.
  EXPECT_EQ(GetCharCodeClass(), CHAR_CODE_CLASS_UTF8);
}

// The text is five bytes: 'a', 0x82, 0x61, 'b', 0x82. Results are 0 for a single byte, 1 for a
// lead byte, 2 for its second byte and -1 at the terminator or beyond.
TEST(CharacterSetTest, DoubleByteCharactersInText) {
  const char* text = "a\x82\x61" "b\x82";
  EXPECT_EQ(IsDoubleByteChar(text, 0, 1), 0);
  EXPECT_EQ(IsDoubleByteChar(text, 1, 1), 1);
  EXPECT_EQ(IsDoubleByteChar(text, 2, 1), 2);
  EXPECT_EQ(IsDoubleByteChar(text, 3, 1), 0);
  EXPECT_EQ(IsDoubleByteChar(text, 4, 1), 0);  // a lead byte before the end is a byte of its own
  EXPECT_EQ(IsDoubleByteChar(text, 5, 1), -1);
  EXPECT_EQ(IsDoubleByteChar(text, 9, 1), -1);
  // In the UTF-8 class, 0x61 after 0x82 is a byte of its own.
  EXPECT_EQ(IsDoubleByteChar(text, 2, CHAR_CODE_CLASS_UTF8), 0);
}

TEST(CharacterSetTest, StringHelpersStepOverDoubleByteCharacters) {
  char text[] = "ab\x82\x61z\x82";
  // With class 1, 0x61 after the lead 0x82 stays lowercase as a second byte, while a, b and z are
  // raised; the lone final 0x82 is left as it is.
  MbStrUprClass(text, 1);
  EXPECT_STREQ(text, "AB\x82\x61Z\x82");
  char plain[] = "ab\x82\x61z";
  // Under the UTF-8 class the same 0x61 counts as a letter and becomes 0x41.
  MbStrUpr(plain);  // the system's class has no double-byte characters
  EXPECT_STREQ(plain, "AB\x82\x41Z");
  // 0x95 is a lead byte in classes 0 and 1, so the backslash after it is its second byte and the
  // first separator found is at offset 3. The UTF-8 class finds it at offset 1.
  const char* path = "\x95\\x\\y";
  EXPECT_EQ(MbStrChrClass(path, '\\', 1), path + 3);
  EXPECT_EQ(MbStrChrClass(path, '\\', 0), path + 3);
  EXPECT_EQ(MbStrChrClass(path, '\\', CHAR_CODE_CLASS_UTF8), path + 1);
  EXPECT_EQ(MbStrChr("abc", 'z'), nullptr);
  EXPECT_EQ(MbStrCmp("abc", "abc"), 0);
  EXPECT_NE(MbStrCmp("abc", "abd"), 0);
  // Only the first n bytes are compared: with 3 the differing fourth byte is ignored.
  EXPECT_EQ(MbStrNCmp("abcX", "abcY", 3), 0);
  EXPECT_NE(MbStrNCmp("abcX", "abcY", 4), 0);
  char copy[8];
  EXPECT_STREQ(MbStrCopy(copy, "copy"), "copy");
}

TEST(DateTest, FileTimesBecomeLocalDates) {
  // TZ is fixed to UTC so the local date is predictable; tzset makes the change take effect.
  setenv("TZ", "UTC", 1);
  tzset();
  FileDate date;
  EXPECT_EQ(FileTimeToLocalDate(116444736000000000ull, &date), 0);  // 1970-01-01 00:00:00
  EXPECT_EQ(date.year, 1970);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 1);
  // Adds 59 seconds in 100-nanosecond units, 10,000,000 per second, to give 21:20:59 UTC.
  EXPECT_EQ(FileTimeToLocalDate(133500000000000000ull + 59 * 10000000ull, &date), 0);
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 17);
  EXPECT_EQ(date.hour, 21);
  EXPECT_EQ(date.minute, 20);
  EXPECT_EQ(date.second, 59);
  // Nine hours ahead of 21:20 on the 17th is 06:20 on the 18th.
  setenv("TZ", "JST-9", 1);
  tzset();
  EXPECT_EQ(FileTimeToLocalDate(133500000000000000ull, &date), 0);
  EXPECT_EQ(date.day, 18);
  EXPECT_EQ(date.hour, 6);
  // A moment no calendar can hold gives a zero date.
  EXPECT_EQ(FileTimeToLocalDate(0xFFFFFFFFFFFFFFFFull, &date), -1);
  EXPECT_EQ(date.year, 0);
  // Puts UTC back for later tests in the same process.
  setenv("TZ", "UTC", 1);
  tzset();
}

TEST(MemoryTest, BlocksFillsCopiesAndTheLock) {
  // A zero-byte request still gives a pointer that can be freed; freeing null is accepted.
  void* empty = PlatformAlloc(0);
  EXPECT_NE(empty, nullptr);
  PlatformFree(empty);
  PlatformFree(nullptr);
  auto* block = static_cast<uint8_t*>(PlatformAlloc(16));
  PlatformMemFill(block, 0xAB, 16);
  EXPECT_EQ(block[15], 0xAB);
  for (int i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(i);
  // Ten bytes move two places up over themselves, as with memmove: block[2] takes the old 0 and
  // block[11] the old 9.
  PlatformMemCopy(block + 2, block, 10);  // overlapping
  EXPECT_EQ(block[2], 0);
  EXPECT_EQ(block[11], 9);
  PlatformFree(block);
  PlatformLock lock;
  PlatformLockInit(&lock);
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      PlatformLockEnter(&lock);
      PlatformLockEnter(&lock);  // it may be entered again by its holder
      ++counter;
      PlatformLockLeave(&lock);
      PlatformLockLeave(&lock);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  // Two threads of 10,000 increments each: 20,000 shows that none were lost under the lock.
  EXPECT_EQ(counter, 20000);
  PlatformLockDelete(&lock);
}

class PlainFileTest : public ArchiveTest {};

TEST_F(PlainFileTest, ReadSeekTellAndEnd) {
  Write("f.bin", SampleBytes(30, 1));
  PlainFile* f = PlainFileOpen("f.bin", 0, 1, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PlainFileSize(f), 30);
  uint8_t buffer[64];
  // Five 4-byte elements from a 30-byte file read 20 bytes, leaving the position at 20.
  EXPECT_EQ(PlainFileRead(buffer, 4, 5, f), 5u);
  EXPECT_EQ(PlainFileTell(f), 20);
  EXPECT_EQ(PlainFileEof(f), 0);
  // Ten bytes remain: two whole elements are counted, and the position moves to 30, so the two
  // extra bytes are consumed too.
  EXPECT_EQ(PlainFileRead(buffer, 4, 5, f), 2u);  // two whole elements, the partial one consumed
  EXPECT_EQ(PlainFileTell(f), 30);
  EXPECT_EQ(PlainFileEof(f), -1);
  // Origin 2 is the end: 30 - 5 gives 25, and the seek clears the end flag.
  EXPECT_EQ(PlainFileSeek(f, -5, 2), 0);
  EXPECT_EQ(PlainFileEof(f), 0);
  EXPECT_EQ(PlainFileTell(f), 25);
  // A seek before the start fails and leaves the position at 25.
  EXPECT_EQ(PlainFileSeek(f, -100, 1), -1);
  EXPECT_EQ(PlainFileTell(f), 25);
  EXPECT_EQ(PlainFileRead(buffer, 0, 5, f), 0u);
  EXPECT_EQ(PlainFileIsIdle(f), 1);
  // The relative name and the absolute one reach the same file, as PlainFileSameFile shows.
  PlainFile* g = PlainFileOpen((dir / "f.bin").c_str(), 0, 1, 1);
  EXPECT_TRUE(PlainFileSameFile(f, g));
  EXPECT_EQ(PlainFileClose(g), 0);
  EXPECT_EQ(PlainFileClose(f), 0);
}

TEST_F(PlainFileTest, OnlyRegularFilesOpen) {
  std::filesystem::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(PlainFileOpen("folder", 0, 1, 0), nullptr);
  EXPECT_EQ(PlainFileOpen("fifo", 0, 1, 0), nullptr);  // and it did not wait for a writer
  EXPECT_EQ(PlainFileOpen("missing", 0, 1, 0), nullptr);
  EXPECT_EQ(PlainFileOpen("", 0, 1, 0), nullptr);
  EXPECT_EQ(PlainFileOpen(nullptr, 0, 1, 0), nullptr);
}

TEST_F(PlainFileTest, NamesMatchExactlyFirstThenWithoutRegardToCase) {
  Write("Folder/DATA.DAT", Bytes("x"));
  char out[256];
  // With no exact match, the only case-insensitive match is returned in its real spelling.
  ASSERT_EQ(PlainFileMatchName((dir / "Folder/data.dat").c_str(), out, sizeof(out)), 0);
  EXPECT_EQ(std::string(out), dir / "Folder/DATA.DAT");
  Write("Folder/Data.dat", Bytes("x"));
  ASSERT_EQ(PlainFileMatchName((dir / "Folder/data.dat").c_str(), out, sizeof(out)), 0);
  // 'A' (0x41) sorts before 'a' (0x61), so DATA.DAT wins over Data.dat.
  EXPECT_EQ(std::string(out), dir / "Folder/DATA.DAT");  // the first in byte order
  Write("Folder/data.dat", Bytes("x"));
  ASSERT_EQ(PlainFileMatchName((dir / "Folder/data.dat").c_str(), out, sizeof(out)), 0);
  // Once an exact match exists, it is preferred.
  EXPECT_EQ(std::string(out), dir / "Folder/data.dat");
  EXPECT_EQ(PlainFileMatchName((dir / "folder/data.dat").c_str(), out, sizeof(out)), -1);  // folders are not folded
  EXPECT_EQ(PlainFileMatchName((dir / "Folder/none.dat").c_str(), out, sizeof(out)), -1);
  Write("Folder/\xC3\xA9.dat", Bytes("x"));
  EXPECT_EQ(PlainFileMatchName((dir / "Folder/\xC3\x89.DAT").c_str(), out, sizeof(out)), -1);  // only a to z fold
  // An out buffer of 4 bytes cannot hold the name, so the call fails.
  EXPECT_EQ(PlainFileMatchName((dir / "Folder/data.dat").c_str(), out, 4), -1);
}

TEST_F(PlainFileTest, OnlyARegularFileMatches) {
  // A folder of the exact name does not hide a regular file that differs only in case, and a
  // folder is never the case-insensitive match.
  std::filesystem::create_directories(dir / "Folder/data.dat");
  std::filesystem::create_directories(dir / "Folder/BBB.DAT");
  char out[256];
  // The folder with the exact name is no match, and there is no regular file yet.
  EXPECT_EQ(PlainFileMatchName((dir / "Folder/data.dat").c_str(), out, sizeof(out)), -1);
  Write("Folder/DATA.DAT", Bytes("x"));
  ASSERT_EQ(PlainFileMatchName((dir / "Folder/data.dat").c_str(), out, sizeof(out)), 0);
  EXPECT_EQ(std::string(out), dir / "Folder/DATA.DAT");
  Write("Folder/bbb.dat", Bytes("x"));
  // The folder BBB.DAT is passed over for the regular file bbb.dat.
  ASSERT_EQ(PlainFileMatchName((dir / "Folder/Bbb.dat").c_str(), out, sizeof(out)), 0);
  EXPECT_EQ(std::string(out), dir / "Folder/bbb.dat");
}

TEST_F(PlainFileTest, TheDirectorySearch) {
  Write("d/b.txt", Bytes("bb"));
  Write("d/a.txt", Bytes("a"));
  Write("d/c.bin", Bytes("c"));
  FileFindInfo info;
  // Results come in name order: a.txt first although b.txt was written first. c.bin is left out by
  // the pattern.
  int search = PlainFileFindFirst("d/*.txt", &info);
  ASSERT_GE(search, 0);
  EXPECT_STREQ(info.name, "a.txt");
  EXPECT_EQ(info.sizeLow, 1u);
  EXPECT_EQ(info.isDirectory, 0);
  EXPECT_NE(info.lastWriteDate.year, 0);
  EXPECT_EQ(PlainFileFindNext(search, &info), 0);
  EXPECT_STREQ(info.name, "b.txt");
  EXPECT_EQ(PlainFileFindNext(search, &info), -1);
  EXPECT_EQ(PlainFileFindClose(search), 0);
  // A handle already closed fails both a second close and a further search.
  EXPECT_EQ(PlainFileFindClose(search), -1);
  EXPECT_EQ(PlainFileFindNext(search, &info), -1);
  EXPECT_EQ(PlainFileFindFirst("d/*.none", &info), -1);
  EXPECT_EQ(PlainFileFindFirst("missing/*", &info), -1);
  // An absolute pattern with '?' matches one character.
  search = PlainFileFindFirst((dir / "d/?.bin").c_str(), &info);
  ASSERT_GE(search, 0);
  EXPECT_STREQ(info.name, "c.bin");
  PlainFileFindClose(search);
}

}  // namespace
