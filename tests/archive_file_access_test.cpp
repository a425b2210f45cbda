// The file-access table: handles, absolute paths, the search for an archive along a path, the
// lookup cache, the folder-or-archive decision and listings.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "archive_fixture.h"
#include "os/services.h"
#include "testdata.h"

using testdata::ArchiveFile;
using testdata::ArchiveOptions;

namespace {

// Test fixture that adds two helpers: a read through the file-access table, and a way to get the
// current directory.
class FileAccessTest : public ArchiveTest {
 protected:
  // Returns "<fails>" as a marker, so expectations can compare contents and failure in one string.
  std::string Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadThroughTable(path, &bytes)) return "<fails>";
    return std::string(bytes.begin(), bytes.end());
  }
  // Returns an empty string if getcwd fails.
  std::string Cwd() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
  }
};

// --- Table, dispatchers and handles -----------------------------------------------------------

int g_recordedOpens = 0;
// Counts its calls and returns a value no real open would give, so a dispatched call can be
// recognised.
int RecordingOpen(const char*, int, int, int) {
  ++g_recordedOpens;
  return 0x12345;
}

// The default table is the archive-aware one. Installing a copy redirects FileAccessOpen, and
// installing nullptr restores the default.
TEST_F(FileAccessTest, TheArchiveAwareSetIsInstalledAndDispatchedTo) {
  const FileAccessTable* table = GetFileAccessTable();
  EXPECT_EQ(table->open, ArchiveFileOpen);
  EXPECT_EQ(table->findClose, ArchiveFileFindClose);
  FileAccessTable other = *table;
  other.open = RecordingOpen;
  InstallFileAccessTable(&other);
  g_recordedOpens = 0;
  EXPECT_EQ(FileAccessOpen("x", 0, 1, 0), 0x12345);
  EXPECT_EQ(g_recordedOpens, 1);
  InstallFileAccessTable(nullptr);
  EXPECT_EQ(GetFileAccessTable()->open, ArchiveFileOpen);
  // The reader table points straight at the FileAccess functions.
  const FileReaderTable* reader = GetFileReaderTable();
  EXPECT_EQ(reader->tell, FileAccessTell);
  EXPECT_EQ(reader->seek, FileAccessSeek);
  EXPECT_EQ(reader->read, FileAccessRead);
  EXPECT_EQ(reader->eof, FileAccessEof);
  EXPECT_EQ(reader->isIdle, FileAccessIsIdle);
  EXPECT_EQ(reader->close, FileAccessClose);
}

// A handle is 0xF0000000 plus a slot number. The first two opens take slots 0 and 1, and closing a
// handle twice fails the second time.
TEST_F(FileAccessTest, HandlesAreTaggedSlotsAndOnlyNameOpenFiles) {
  Write("plain.txt", Bytes("plain"));
  int first = FileAccessOpen("plain.txt", 0, 1, 0);
  EXPECT_EQ(static_cast<uint32_t>(first), 0xF0000000u);
  int second = FileAccessOpen("plain.txt", 0, 1, 0);
  EXPECT_EQ(static_cast<uint32_t>(second), 0xF0000001u);
  EXPECT_EQ(FileAccessClose(first), 0);
  EXPECT_EQ(FileAccessClose(first), -1);
  // The lowest free slot is handed out again.
  EXPECT_EQ(static_cast<uint32_t>(FileAccessOpen("plain.txt", 0, 1, 0)), 0xF0000000u);
  // Neither 0 (what a failed open gives) nor any untagged number names a file.
  for (int bad : {0, 1, static_cast<int>(0xF0000005u), static_cast<int>(0x70000000u), -1}) {
    char buffer[4];
    EXPECT_EQ(FileAccessClose(bad), -1) << bad;
    EXPECT_EQ(FileAccessTell(bad), -1) << bad;
    EXPECT_EQ(FileAccessSeek(bad, 0, 0), -1) << bad;
    EXPECT_EQ(FileAccessRead(buffer, 1, 4, bad), 0u) << bad;
    EXPECT_EQ(FileAccessEof(bad), -1) << bad;
    EXPECT_EQ(FileAccessIsIdle(bad), -1) << bad;
  }
  // Two files stay open: slot 1, and slot 0 opened again.
  EXPECT_EQ(ArchiveOpenFileCount(), 2);
}

// Each path is read both from inside the archive and as a plain file, and both must behave the
// same.
TEST_F(FileAccessTest, ReadsCountWholeElements) {
  // 30 bytes read as 10 elements of 4: 7 whole ones, and the position is at the end.
  std::vector<uint8_t> thirty = SampleBytes(30, 3);
  Write("plain.bin", thirty);
  WriteArchive("data.dat", {File("x.bin", thirty)});
  for (const char* path : {"data/x.bin", "plain.bin"}) {
    int h = FileAccessOpen(path, 0, 1, 0);
    ASSERT_NE(h, 0) << path;
    std::vector<uint8_t> buffer(40);
    // The count is in whole elements, 30 / 4 = 7, yet all 30 bytes are copied and the position
    // moves to 30.
    EXPECT_EQ(FileAccessRead(buffer.data(), 4, 10, h), 7u) << path;
    EXPECT_EQ(FileAccessTell(h), 30) << path;
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 30), thirty) << path;
    // An element size of 0 reads nothing. After the seek back to 0, the position must still be 0.
    EXPECT_EQ(FileAccessRead(buffer.data(), 0, 10, h), 0u) << path;  // element size 0
    FileAccessSeek(h, 0, 0);
    EXPECT_EQ(FileAccessRead(buffer.data(), 0, 10, h), 0u) << path;
    EXPECT_EQ(FileAccessTell(h), 0) << path;
    // The byte count SIZE_MAX / 2 * 3 would not fit in size_t. The read must return 0 instead of
    // reading a wrapped-around count.
    EXPECT_EQ(FileAccessRead(buffer.data(), SIZE_MAX / 2, 3, h), 0u) << path;  // no overflow
    FileAccessClose(h);
  }
}

// Seek origins 0, 1 and 2 are used as start, current and end. Seeking to the end reports the
// unpacked size, not the stored size.
TEST_F(FileAccessTest, ArchivedFilesTellTheirUnpackedSize) {
  std::vector<uint8_t> contents = SampleBytes(5000, 4);
  WriteArchive("data.dat", {File("image/x.png", contents)});
  int h = FileAccessOpen("data/image/x.png", 0, 1, 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(FileAccessSeek(h, 0, 2), 0);
  EXPECT_EQ(FileAccessTell(h), 5000);
  // A handle opened without the async flag reports idle.
  EXPECT_EQ(FileAccessIsIdle(h), 1);
  EXPECT_EQ(FileAccessSeek(h, -10, 1), 0);
  std::vector<uint8_t> tail(20);
  EXPECT_EQ(FileAccessRead(tail.data(), 1, 20, h), 10u);
  EXPECT_EQ(std::vector<uint8_t>(tail.begin(), tail.begin() + 10), std::vector<uint8_t>(contents.end() - 10, contents.end()));
  // Reading up to the end does not yet set end-of-file. Only the following read that gets nothing
  // makes Eof report -1.
  EXPECT_EQ(FileAccessEof(h), 0);
  EXPECT_EQ(FileAccessRead(tail.data(), 1, 20, h), 0u);
  EXPECT_EQ(FileAccessEof(h), -1);
  FileAccessClose(h);
}

// With a limit of 4, the fifth open returns 0 and writes one line to Log.txt in the test folder.
TEST_F(FileAccessTest, TheOpenFileLimitRefusesAndLogs) {
  Write("f.txt", Bytes("f"));
  ArchiveSetOpenFileLimit(4);
  std::vector<int> handles;
  for (int i = 0; i < 4; ++i) handles.push_back(FileAccessOpen("f.txt", 0, 1, 0));
  for (int h : handles) EXPECT_NE(h, 0);
  EXPECT_EQ(FileAccessOpen("f.txt", 0, 1, 0), 0);
  std::ifstream log(dir / "Log.txt");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "同時に開けるファイルの数が限界を超えました\n");
  // Closing any file makes room again.
  FileAccessClose(handles[2]);
  // The freed slot 2 is the lowest free slot and is handed out again.
  EXPECT_EQ(static_cast<uint32_t>(FileAccessOpen("f.txt", 0, 1, 0)), 0xF0000002u);
  // With the log off (as the game has it) nothing is written.
  SetPlatformLogEnabled(0);
  std::filesystem::remove(dir / "Log.txt");
  EXPECT_EQ(FileAccessOpen("f.txt", 0, 1, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "Log.txt"));
}

// Slots run from 0 to 32767. Once all are taken the next open fails, and any freed slot, here
// 12345, is reused.
TEST_F(FileAccessTest, The32768thOpenFileIsTheLast) {
  // Every open file holds a descriptor; the rest of the process needs a few more.
  DescriptorRoom room(32768 + 64);
  // DescriptorRoom must raise the process's descriptor limit; if it cannot, the test is skipped
  // with its reason.
  if (!room.ready()) GTEST_SKIP() << room.why();
  Write("f.txt", Bytes("f"));
  for (int i = 0; i < 32768; ++i) ASSERT_NE(FileAccessOpen("f.txt", 0, 1, 0), 0) << i;
  EXPECT_EQ(FileAccessOpen("f.txt", 0, 1, 0), 0);
  FileAccessClose(static_cast<int>(0xF0000000u | 12345u));
  EXPECT_EQ(static_cast<uint32_t>(FileAccessOpen("f.txt", 0, 1, 0)), 0xF0000000u | 12345u);
}

// Getting the current directory matches getcwd. Setting it changes the process's directory.
TEST_F(FileAccessTest, TheCurrentDirectoryOperations) {
  std::filesystem::create_directories(dir / "sub");
  char buffer[256];
  EXPECT_EQ(FileAccessGetCurrentDir(buffer), 0);
  EXPECT_EQ(std::string(buffer), Cwd());
  EXPECT_EQ(FileAccessSetCurrentDir((dir / "sub").c_str()), 0);
  EXPECT_EQ(Cwd(), dir / "sub");
  // A missing directory still returns 0, yet the directory stays where it was.
  EXPECT_EQ(FileAccessSetCurrentDir((dir / "missing").c_str()), 0);  // reported as done
  EXPECT_EQ(Cwd(), dir / "sub");
}

// --- Extension --------------------------------------------------------------------------------

TEST_F(FileAccessTest, TheExtensionIsUsedAsSetOrFallsBackToArc) {
  // Three archives are present, each holding "x" with distinct contents, so the contents show
  // which extension was used.
  WriteArchive("data.ARC", {File("x", Bytes("arc"))});
  WriteArchive("data.dat", {File("x", Bytes("dat"))});
  std::string e63(63, 'e');
  std::string e64(64, 'e');
  WriteArchive("data." + e63, {File("x", Bytes("63"))});
  struct Case {
    const char* extension;
    const char* contents;
  };
  // A null or empty extension falls back to the ARC archive. 63 characters are used as given, but
  // 64 are too many and also fall back.
  const Case cases[] = {{"dat", "dat"}, {nullptr, "arc"}, {"", "arc"}, {e63.c_str(), "63"}, {e64.c_str(), "arc"}};
  for (const Case& c : cases) {
    ArchiveResetForTests();  // forget the cached archive
    EXPECT_EQ(SetArchiveExtension(c.extension), 0);
    // The trace prints the extension's length rather than the 63- or 64-character string.
    EXPECT_EQ(Read("data/x"), c.contents) << (c.extension ? std::strlen(c.extension) : 0);
  }
}

// --- Absolute paths ---------------------------------------------------------------------------

TEST_F(FileAccessTest, AbsolutePathsOnPosix) {
  // Each case maps a path to the absolute form expected from the current directory.
  std::string cwd = Cwd();
  struct Case {
    const char* path;
    std::string full;
  };
  const Case cases[] = {
      {"data/image/Title.png", cwd + "/data/image/Title.png"},  // case kept
      {"../x/./y.png", std::filesystem::path(cwd).parent_path().string() + "/x/y.png"},
      {"/abs//p.png", "/abs/p.png"},
      {"//srv/x", "/srv/x"},
      {"/../../a", "/a"},
      {"data/..", cwd + "/data/.."},  // the last component stands as it is
      {"data/.", cwd + "/data/."},
      {"data/", cwd + "/data/"},
      {"c:x.png", cwd + "/c:x.png"},  // no drive letters
      {"a\\b.png", cwd + "/a\\b.png"},  // a backslash is a byte of the name
      {"/", "/"},
  };
  for (const Case& c : cases) {
    char out[256];
    ASSERT_EQ(ArchiveFullPath(out, c.path), 0) << c.path;
    EXPECT_EQ(std::string(out), c.full) << c.path;
  }
  char out[256];
  // A null path gives the current directory itself.
  ASSERT_EQ(ArchiveFullPath(out, nullptr), 0);
  EXPECT_EQ(std::string(out), cwd);
  // A result of 256 bytes is refused; 255 bytes is the longest accepted.
  std::string longName(255 - cwd.size(), 'n');  // cwd + "/" + name: 256 bytes
  EXPECT_EQ(ArchiveFullPath(out, longName.c_str()), -1);
  longName.pop_back();
  EXPECT_EQ(ArchiveFullPath(out, longName.c_str()), 0);
  EXPECT_EQ(std::strlen(out), 255u);
  // From the root, a relative path gains one slash, not two.
  ASSERT_EQ(chdir("/"), 0);
  ASSERT_EQ(ArchiveFullPath(out, "a/b"), 0);
  EXPECT_EQ(std::string(out), "/a/b");
  // Restores the test folder as the current directory, which later steps and cleanup depend on.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

// The 255-byte limit on absolute paths also applies to a plain file that exists on disk.
TEST_F(FileAccessTest, APathTooLongFailsTheOpenEvenForAPlainFile) {
  std::string cwd = Cwd();
  std::string name(255 - cwd.size(), 'n');  // "/" + name makes 256 bytes
  std::ofstream(dir / name) << "x";
  ASSERT_TRUE(std::filesystem::exists(dir / name));
  EXPECT_EQ(FileAccessOpen(name.c_str(), 0, 1, 0), 0);
  name.pop_back();
  std::ofstream(dir / name) << "x";
  EXPECT_EQ(Read(name), "x");
}

// --- The folder-or-archive decision -----------------------------------------------------------

TEST_F(FileAccessTest, AnArchiveServesItsFolderAndHidesThePlainFiles) {
  // The plain files are written first, so the first read shows the plain folder being served while
  // no archive exists.
  Write("data/image/Title.png", Bytes("plain title"));
  Write("data/image/Only_Plain.png", Bytes("plain only"));
  Write("other/x.txt", Bytes("other plain"));
  EXPECT_EQ(Read("data/image/Title.png"), "plain title");  // no archive anywhere yet
  // The reset and the restored extension drop the earlier decision, so data.dat is looked for
  // again.
  ArchiveResetForTests();
  SetArchiveExtension("dat");
  // The entry is stored in upper case, yet the mixed-case path finds it.
  WriteArchive("data.dat", {File("IMAGE/TITLE.PNG", Bytes("archived title"))});
  EXPECT_EQ(Read("data/image/Title.png"), "archived title");
  // Relative, dotted and absolute spellings all resolve to the same archive entry.
  EXPECT_EQ(Read("./data/image/../image/Title.png"), "archived title");
  EXPECT_EQ(Read((dir / "data/image/Title.png")), "archived title");
  // The archive lacks it: missing, although the plain file is there.
  EXPECT_EQ(Read("data/image/Only_Plain.png"), "<fails>");
  EXPECT_EQ(Read("other/x.txt"), "other plain");
  // The archive file itself can still be read as a plain file, at its full size.
  EXPECT_EQ(Read("data.dat").size(), std::filesystem::file_size(dir / "data.dat"));
}

// The first read is served by X/data.dat. After the reset, X.dat, a shorter candidate, takes over.
TEST_F(FileAccessTest, TheShortestLeadingFolderWins) {
  // The current directory is X inside the temporary folder; X.dat beside it serves everything
  // below X, and X/data.dat is never looked at.
  std::filesystem::create_directories(dir / "X");
  WriteArchive("X/data.dat", {File("image/Title.png", Bytes("from data.dat"))});
  ASSERT_EQ(chdir((dir / "X").c_str()), 0);
  EXPECT_EQ(Read("data/image/Title.png"), "from data.dat");
  ArchiveResetForTests();
  SetArchiveExtension("dat");
  WriteArchive("X.dat", {File("data/image/Title.png", Bytes("from X.dat"))});
  EXPECT_EQ(Read("data/image/Title.png"), "from X.dat");
  // Once X.dat serves the folder, a path it lacks fails, even though X/data.dat is not consulted.
  EXPECT_EQ(Read("data/other.png"), "<fails>");
}

TEST_F(FileAccessTest, EachLeadingFolderIsACandidateShortestFirst) {
  // The current directory is u/game; archives at three depths of the path.
  std::filesystem::create_directories(dir / "u/game");
  ASSERT_EQ(chdir((dir / "u/game").c_str()), 0);
  // Clears the cached folder decision, so the next read searches again with the "dat" extension.
  auto reset = [] {
    ArchiveResetForTests();
    SetArchiveExtension("dat");
  };
  // Each step adds an archive one level higher, and after each reset the shallower archive wins.
  WriteArchive("u/game/data/image.dat", {File("Title.png", Bytes("image.dat"))});
  EXPECT_EQ(Read("data/image/Title.png"), "image.dat");
  reset();
  WriteArchive("u/game/data.dat", {File("image/Title.png", Bytes("data.dat"))});
  EXPECT_EQ(Read("data/image/Title.png"), "data.dat");
  reset();
  WriteArchive("u/game.dat", {File("data/image/Title.png", Bytes("game.dat"))});
  EXPECT_EQ(Read("data/image/Title.png"), "game.dat");
  reset();
  WriteArchive("u.dat", {File("game/data/image/Title.png", Bytes("u.dat"))});
  EXPECT_EQ(Read("data/image/Title.png"), "u.dat");
  char archivePath[256];
  char inside[256];
  int index = -1;
  // The locate call reports the archive's absolute path and the path inside it, which here keeps
  // the folders below u.
  ASSERT_EQ(ArchiveLocateForPath("data/image/Title.png", &index, archivePath, inside), 0);
  EXPECT_EQ(std::string(archivePath), dir / "u.dat");
  EXPECT_EQ(std::string(inside), "game/data/image/Title.png");
}

// The last argument asks for an async open. The same bytes must arrive from the archive and from
// the plain file.
TEST_F(FileAccessTest, AsyncOpensReadTheSameBytes) {
  std::vector<uint8_t> contents = SampleBytes(4000, 6);
  Write("plain.bin", contents);
  WriteArchive("data.dat", {File("x.bin", contents)});
  for (const char* path : {"data/x.bin", "plain.bin"}) {
    int h = FileAccessOpen(path, 0, 1, 1);
    ASSERT_NE(h, 0);
    std::vector<uint8_t> got(4000);
    EXPECT_EQ(FileAccessRead(got.data(), 1, 4000, h), 4000u);
    // The read returns the full count, but the buffer is compared only once the handle reports
    // idle.
    while (FileAccessIsIdle(h) == 0) {
    }
    EXPECT_EQ(got, contents) << path;
    FileAccessClose(h);
  }
}

// An archive named after the last component itself is ignored, so the plain file is read.
TEST_F(FileAccessTest, CandidatesNeverIncludeTheRootOrTheLastComponent) {
  // A file named like the last component + ".dat" is not an archive for it.
  WriteArchive("Title.png.dat", {File("Title.png", Bytes("wrong"))});
  Write("Title.png", Bytes("plain"));
  EXPECT_EQ(Read("Title.png"), "plain");
  int index = -1;
  char archivePath[256];
  char inside[256];
  // A path with no folder has no candidate, so locating fails.
  EXPECT_EQ(ArchiveLocateForPath("Title.png", &index, archivePath, inside), -1);
  WriteArchive("data.dat", {File("x", Bytes("x"))});
  ASSERT_EQ(ArchiveLocateForPath("data/sub/x", &index, archivePath, inside), 0);
  EXPECT_EQ(std::string(archivePath), dir / "data.dat");
  // The folder that names the archive is removed from the inside path.
  EXPECT_EQ(std::string(inside), "sub/x");
  // The locate call itself holds the only reference.
  EXPECT_EQ(ArchiveSlotAt(index)->refCount, 1);
}

// Counts plain file-system calls around two opens under the same folder.
TEST_F(FileAccessTest, ASecondOpenUnderACachedFolderSearchesNothing) {
  WriteArchive("data.dat", {File("a.png", Bytes("a")), File("b.png", Bytes("b"))});
  uint64_t before = PlainFileSystemCalls();
  uint64_t headers = ArchiveOpenCount();
  int h = FileAccessOpen("data/a.png", 0, 1, 0);
  ASSERT_NE(h, 0);
  // The first open searches candidates, so it costs more than one call.
  uint64_t firstCost = PlainFileSystemCalls() - before;
  FileAccessClose(h);
  before = PlainFileSystemCalls();
  h = FileAccessOpen("data/b.png", 0, 1, 0);
  ASSERT_NE(h, 0);
  // One call: the stream's own open of the archive file. No candidate is tried.
  EXPECT_EQ(PlainFileSystemCalls() - before, 1u);
  EXPECT_GT(firstCost, 1u);
  // The count was taken before the first open, so one in total means the second open reused the
  // header.
  EXPECT_EQ(ArchiveOpenCount(), headers + 1);  // the header was read once
  FileAccessClose(h);
  // A path under the cached folder that the archive lacks is missing, again without a search.
  before = PlainFileSystemCalls();
  EXPECT_EQ(FileAccessOpen("data/c.png", 0, 1, 0), 0);
  // The cached folder answers that the entry is missing without a single file-system call.
  EXPECT_EQ(PlainFileSystemCalls() - before, 0u);
}

// After ArchiveModuleEnd releases the archive, the cached folder reopens it by its path.
TEST_F(FileAccessTest, TheCacheReopensAReleasedArchiveByItsPath) {
  WriteArchive("data.dat", {File("a.png", Bytes("a"))});
  EXPECT_EQ(Read("data/a.png"), "a");
  ArchiveModuleEnd();  // releases the unreferenced archive
  EXPECT_EQ(ArchiveLiveCount(), 0);
  EXPECT_EQ(Read("data/a.png"), "a");
  // Once the archive is gone, the cached folder falls back to the plain folder.
  ArchiveModuleEnd();
  std::filesystem::remove(dir / "data.dat");
  Write("data/a.png", Bytes("plain a"));
  EXPECT_EQ(Read("data/a.png"), "plain a");
}

// An archive named in upper case is found for a lower-case folder.
TEST_F(FileAccessTest, ArchiveNamesAreMatchedWithoutRegardToTheCaseOfLetters) {
  WriteArchive("DATA.DAT", {File("x", Bytes("upper"))});
  EXPECT_EQ(Read("data/x"), "upper");
  ArchiveResetForTests();
  SetArchiveExtension("dat");
  // The exact name comes first.
  WriteArchive("data.dat", {File("x", Bytes("exact"))});
  EXPECT_EQ(Read("data/x"), "exact");
  ArchiveResetForTests();
  SetArchiveExtension("dat");
  // Folder names are not folded: "Data/x" has no folder "Data", and Data.dat serves it.
  WriteArchive("Data.dat", {File("x", Bytes("Data"))});
  EXPECT_EQ(Read("Data/x"), "Data");
  // The earlier data.dat still serves "data/x", while Data.dat serves only "Data/x".
  EXPECT_EQ(Read("data/x"), "exact");
}

// Each kind of non-archive named data.dat is tried in turn, and each time the plain file must
// still be served.
TEST_F(FileAccessTest, OnlyARegularFileCanBeAnArchive) {
  Write("data/x", Bytes("plain"));
  // A folder named data.dat.
  std::filesystem::create_directories(dir / "data.dat");
  EXPECT_EQ(Read("data/x"), "plain");
  std::filesystem::remove(dir / "data.dat");
  // A FIFO named data.dat must not block the open.
  ASSERT_EQ(mkfifo((dir / "data.dat").c_str(), 0600), 0);
  EXPECT_EQ(Read("data/x"), "plain");
  std::filesystem::remove(dir / "data.dat");
  // A file that is not an archive.
  Write("data.dat", Bytes("just some text that is not an archive"));
  EXPECT_EQ(Read("data/x"), "plain");
  // A symbolic link to an archive is followed.
  std::filesystem::remove(dir / "data.dat");
  WriteArchive("real.bin", {File("x", Bytes("linked"))});
  // The symbolic link is followed to the archive it points to.
  std::filesystem::create_symlink(dir / "real.bin", dir / "data.dat");
  EXPECT_EQ(Read("data/x"), "linked");
}

TEST_F(FileAccessTest, ADamagedEntryFailsTheOpenAndGivesBackItsReference) {
  ArchiveOptions options;
  options.version = 5;
  testdata::PackedArchive packed = testdata::PackArchive({File("a.png", SampleBytes(500, 1))}, options);
  // The compressed block says it holds one byte more than the entry.
  packed.plain[packed.layout.entries[0].data] += 1;
  Write("data.dat", testdata::ScrambleArchive(packed.plain, packed.layout));
  Write("data/a.png", Bytes("plain"));
  // The archive hides the plain file, so the damaged entry makes the open fail.
  EXPECT_EQ(Read("data/a.png"), "<fails>");
  int index = -1;
  ASSERT_EQ(ArchiveLocateForPath("data/a.png", &index, nullptr, nullptr), 0);
  // A count of 1 means the failed open gave back its own reference.
  EXPECT_EQ(ArchiveSlotAt(index)->refCount, 1);  // only the reference just taken
}

// Patches the unscrambled bytes of a packed archive and writes it, scrambled, to data.dat.
// (The current directory is the test's folder.)
void WritePatched(testdata::PackedArchive packed, const std::function<void(testdata::PackedArchive*)>& patch) {
  // `packed` is taken by value, so the patch never reaches the caller's copy.
  patch(&packed);
  // Writes through a relative path, so it relies on the current directory being the test folder.
  std::ofstream("data.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(testdata::ScrambleArchive(packed.plain, packed.layout).data()),
             static_cast<std::streamsize>(packed.plain.size()));
}

// Each case sets up the folder, opens one path, and checks the recorded failure reason and archive
// path.
TEST_F(FileAccessTest, AFailedOpenSaysWhichArchiveHadAPartAndWhy) {
  const std::vector<ArchiveFile> files = {File("a.png", SampleBytes(500, 1)), File("b.png", SampleBytes(400, 2))};
  ArchiveOptions tableFirst;
  tableFirst.tableFirst = true;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* path;  // opened after arranging
    ArchiveTrouble trouble;
    bool opens;  // whether the open succeeds all the same (from the plain folder)
  };
  const Case cases[] = {
      {"no archive, no file", [] {}, "data/a.png", ArchiveTrouble::None, false},
      {"no archive, a plain file", [this] { Write("data/a.png", Bytes("plain")); }, "data/a.png",
       ArchiveTrouble::None, true},
      {"a file that is not an archive, no plain file",
       [this] { Write("data.dat", Bytes("just some text that is not an archive")); },
       "data/a.png", ArchiveTrouble::NotAnArchive, false},
      {"a file that is not an archive, the plain file read in its place",
       [this] {
         Write("data.dat", Bytes("just some text that is not an archive"));
         Write("data/a.png", Bytes("plain"));
       },
       "data/a.png", ArchiveTrouble::None, true},
      {"a later version",
       [&] {
         // Patches byte 2 of the header in the unscrambled bytes.
         WritePatched(testdata::PackArchive(files, {}), [](testdata::PackedArchive* p) { p->plain[2] = 6; });
       },
       "data/a.png", ArchiveTrouble::NewerVersion, false},
      {"cut short before its tables",
       [&] {
         // Removing the last 10 bytes cuts the table block, which sits at the end by default.
         std::vector<uint8_t> bytes = testdata::PackArchive(files, {}).bytes;
         bytes.resize(bytes.size() - 10);
         Write("data.dat", bytes);
       },
       "data/a.png", ArchiveTrouble::CutShort, false},
      {"cut short before an entry's data, tables first",
       [&] {
         // With the tables first, the tables survive the cut but the last entry's data does not.
         // The plain b.png stays hidden.
         std::vector<uint8_t> bytes = testdata::PackArchive(files, tableFirst).bytes;
         bytes.resize(bytes.size() - 10);
         Write("data.dat", bytes);
         Write("data/b.png", Bytes("plain, hidden by the archive"));
       },
       "data/b.png", ArchiveTrouble::CutShort, false},
      {"tables placed inconsistently",
       [&] {
         WritePatched(testdata::PackArchive(files, {}), [](testdata::PackedArchive* p) {
           // The directory table's offset past the table block.
           for (int i = 20; i < 24; ++i) p->plain[i] = 0xEE;
         });
       },
       "data/a.png", ArchiveTrouble::TablesDamaged, false},
      {"an entry it lacks", [&] { WriteArchive("data.dat", files); }, "data/c.png",
       ArchiveTrouble::NotInArchive, false},
      {"a damaged entry",
       [&] {
         WritePatched(testdata::PackArchive(files, {}), [](testdata::PackedArchive* p) {
           p->plain[p->layout.entries[0].data] += 1;  // says it unpacks to a byte more
         });
       },
       "data/a.png", ArchiveTrouble::EntryDamaged, false},
      {"replaced by another archive after its tables were read",
       [&] {
         // The first read caches the tables. The file is then replaced by an archive with a larger
         // a.png, so b.png is no longer where the cached tables put it.
         WriteArchive("data.dat", files);
         std::vector<uint8_t> bytes;
         ASSERT_TRUE(ReadThroughTable("data/a.png", &bytes));
         WriteArchive("data.dat", {File("a.png", SampleBytes(900, 3)), File("b.png", SampleBytes(400, 2))});
       },
       "data/b.png", ArchiveTrouble::Changed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset, restore the extension and remove any data folder and data.dat, so no case sees
    // another's archive or cache.
    ArchiveResetForTests();
    SetArchiveExtension("dat");
    std::filesystem::remove_all(dir / "data");
    std::filesystem::remove(dir / "data.dat");
    c.arrange();
    const int handle = FileAccessOpen(c.path, 0, 1, 0);
    EXPECT_EQ(handle != 0, c.opens);
    const ArchiveOpenFailure failure = ArchiveLastOpenFailure();
    EXPECT_EQ(failure.trouble, c.trouble);
    // With no trouble the archive path is empty; otherwise it is the absolute path of data.dat.
    EXPECT_STREQ(failure.archivePath, c.trouble == ArchiveTrouble::None ? "" : (Cwd() + "/data.dat").c_str());
    if (handle != 0) FileAccessClose(handle);
  }
}

// --- Listing ----------------------------------------------------------------------------------

TEST(ArchiveWildcardTest, TheMatchRules) {
  struct Case {
    const char* name;
    const char* pattern;
    int charClass;
    bool match;
  };
  // A star must match at least one character, and only the first occurrence of the character after
  // a star is tried. A run of stars counts as one star, and letters are compared exactly.
  const Case cases[] = {
      {"TITLE.PNG", "*.PNG", 0, true},
      {"TITLE.PNG", "*", 0, true},
      {".", "*", 0, true},
      {"A", "A*", 0, false},  // the pattern goes on after the name ends
      {"AB", "A*", 0, true},
      {"A", "A", 0, true},
      {"A", "AB", 0, false},
      {"AB", "A", 0, false},
      {"AB", "A?", 0, true},
      {"A", "A?", 0, false},
      {"ABC", "?B?", 0, true},
      {"AXBXC", "*X*C", 0, true},
      {"AXBX", "*X", 0, false},  // only the first X is tried
      {"ABC", "**C", 0, true},   // a run of stars is one star
      {"abc", "ABC", 0, false},  // no folding here
      {"\x82\x61Z", "\x82\x61?", 1, true},
      {"\x82\x62Z", "\x82\x61?", 1, false},
      {"\x82", "\x82", 1, true},  // a lead byte before the end is a byte of its own
      {"", "", 0, true},
      {"A", "", 0, false},
  };
  for (const Case& c : cases) {
    // The name and pattern are printed on failure.
    EXPECT_EQ(ArchiveWildcardMatch(c.name, c.pattern, c.charClass), c.match) << c.name << " ~ " << c.pattern;
  }
}

// The path splits into a folder part that keeps its trailing separator, and a name part.
TEST(ArchiveSplitPathTest, SplitsAtTheLastSeparatorOrColon) {
  struct Case {
    const char* path;
    int charClass;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"image/*.png", 0, "image/", "*.png"},
      {"a\\b/c*", 0, "a\\b/", "c*"},
      {"*", 0, "", "*"},
      {"x:y", 0, "x:", "y"},
      {"\x95\x5C*", 1, "", "\x95\x5C*"},  // 0x5C inside a character
      {"\x95\x5C*", 5, "\x95\x5C", "*"},
  };
  for (const Case& c : cases) {
    char folder[64], name[64];
    // Both outputs go into 64-byte buffers, and their sizes are passed in.
    ArchiveSplitPath(c.path, c.charClass, folder, sizeof(folder), name, sizeof(name));
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

class ArchiveListingTest : public FileAccessTest {
 protected:
  // Builds a five-file archive whose title entry carries fixed creation and last-write times.
  void SetUp() override {
    FileAccessTest::SetUp();
    ArchiveFile title = File("image/Title.png", SampleBytes(1234, 1));
    title.creationTime = 133500000000000000ull;  // 2024-01-17 21:20:00 UTC
    title.lastWriteTime = 133600000000000000ull;
    WriteArchive("data.dat", {title, File("image/end/end1.jpg", Bytes("e")), File("image/map.png", Bytes("m")),
                              File("image/readme.txt", Bytes("r")), File("credit.png", Bytes("c"))});
    // UTC is set so that the stored times convert to the same calendar fields on any machine.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Calls findFirst and findNext through the installed table. It returns "<fails>" when findFirst
  // fails, and otherwise every name up to the first failing findNext.
  std::vector<std::string> List(const char* pattern, std::vector<FileFindInfo>* infos = nullptr) {
    std::vector<std::string> names;
    FileFindInfo info;
    int search = GetFileAccessTable()->findFirst(pattern, &info);
    if (search == -1) return {"<fails>"};
    do {
      names.push_back(info.name);
      if (infos != nullptr) infos->push_back(info);
    } while (GetFileAccessTable()->findNext(search, &info) == 0);
    // Once exhausted, findNext must keep failing, and closing must still succeed.
    EXPECT_EQ(GetFileAccessTable()->findNext(search, &info), -1);
    EXPECT_EQ(GetFileAccessTable()->findClose(search), 0);
    return names;
  }
};

TEST_F(ArchiveListingTest, ListsInsideTheArchive) {
  std::vector<FileFindInfo> infos;
  // "." and ".." come first, then the folder's entries, including the subfolder "end".
  EXPECT_EQ(List("data/image/*", &infos),
            (std::vector<std::string>{".", "..", "Title.png", "end", "map.png", "readme.txt"}));
  // The "." entry is a folder with no size and no date.
  EXPECT_EQ(infos[0].isDirectory, 1);
  EXPECT_EQ(infos[0].sizeLow, 0u);
  EXPECT_EQ(infos[0].creationDate.year, 0);
  EXPECT_EQ(infos[2].isDirectory, 0);
  EXPECT_EQ(infos[2].sizeLow, 1234u);
  EXPECT_EQ(infos[2].sizeHigh, 0u);
  // The creation time converts to calendar fields in UTC, which SetUp selected.
  EXPECT_EQ(infos[2].creationDate.year, 2024);
  EXPECT_EQ(infos[2].creationDate.month, 1);
  EXPECT_EQ(infos[2].creationDate.day, 17);
  EXPECT_EQ(infos[2].creationDate.hour, 21);
  EXPECT_EQ(infos[2].creationDate.minute, 20);
  EXPECT_NE(infos[2].lastWriteDate.day, 0);
  EXPECT_EQ(infos[3].isDirectory, 1);
  EXPECT_EQ(List("data/image/*.png"), (std::vector<std::string>{"Title.png", "map.png"}));
  EXPECT_EQ(List("data/IMAGE/T*"), (std::vector<std::string>{"Title.png"}));  // upper-cased
  // At the archive's root, the listing has "." but no "..".
  EXPECT_EQ(List("data/*"), (std::vector<std::string>{".", "image", "credit.png"}));  // no ".." at the root
  EXPECT_EQ(List("data/image/end/*.jpg"), (std::vector<std::string>{"end1.jpg"}));
  // A missing folder and a pattern with no match both make findFirst fail.
  EXPECT_EQ(List("data/missing/*"), (std::vector<std::string>{"<fails>"}));
  EXPECT_EQ(List("data/image/*.bmp"), (std::vector<std::string>{"<fails>"}));
}

// An open search holds one reference on the archive, and the locate call adds a second.
TEST_F(ArchiveListingTest, ASearchHoldsAReferenceUntilItCloses) {
  FileFindInfo info;
  int search = ArchiveFileFindFirst("data/image/*", &info);
  ASSERT_GE(search, 0);
  int index = -1;
  ASSERT_EQ(ArchiveLocateForPath("data/x", &index, nullptr, nullptr), 0);
  EXPECT_EQ(ArchiveSlotAt(index)->refCount, 2);
  EXPECT_EQ(ArchiveFileFindClose(search), 0);
  EXPECT_EQ(ArchiveSlotAt(index)->refCount, 1);
  // A closed search cannot be closed again.
  EXPECT_EQ(ArchiveFileFindClose(search), -1);
  EXPECT_EQ(ArchiveFileFindFirst("data/nothing/*", &info), -1);
  EXPECT_EQ(ArchiveSlotAt(index)->refCount, 1);  // a failed search keeps none
}

// Where no archive serves the folder, the plain directory is listed instead.
TEST_F(ArchiveListingTest, ListsPlainFoldersWhereNoArchiveServes) {
  Write("plain/b.txt", Bytes("bb"));
  Write("plain/a.txt", Bytes("a"));
  std::filesystem::create_directories(dir / "plain/sub");
  std::vector<FileFindInfo> infos;
  // a.txt comes before b.txt, although b.txt was written first.
  EXPECT_EQ(List("plain/*", &infos), (std::vector<std::string>{".", "..", "a.txt", "b.txt", "sub"}));
  EXPECT_EQ(infos[3].sizeLow, 2u);
  EXPECT_EQ(infos[4].isDirectory, 1);
  EXPECT_EQ(List("plain/*.txt"), (std::vector<std::string>{"a.txt", "b.txt"}));
  // "?" matches exactly one character, so both one-letter names match.
  EXPECT_EQ(List("plain/?.txt"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(List("plain/none*"), (std::vector<std::string>{"<fails>"}));
}

}  // namespace
