// save.ini: the record's bytes, the defaults, odd files, replacing it safely wherever it lies, and
// what the player is told when it cannot be kept.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/startup.h"
#include "game_fixture.h"
#include "stderr_capture.h"
#include "testdata.h"
#include "world/save.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> RecordBytes() {
  const auto* p = reinterpret_cast<const uint8_t*>(&SaveData);
  return std::vector<uint8_t>(p, p + sizeof(SaveData));
}

class SaveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::snprintf(Startup.ExeDir, sizeof(Startup.ExeDir), "%s/", ExeFolder().c_str());
  }
  std::string SavePath() const { return ExeFolder() + "/save.ini"; }
  void WriteSave(const std::vector<uint8_t>& bytes) { testdata::WriteFile(SavePath(), bytes); }
  std::vector<uint8_t> SaveBytes() const { return testdata::ReadFile(SavePath()); }
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t offset) {
  return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

TEST_F(SaveTest, AMissingFileGivesTheDefaultsAndIsCreatedAt904Bytes) {
  ReadSaveFile();
  EXPECT_EQ(SaveData.bestArcade1P, 0);
  WriteSaveFile();
  std::vector<uint8_t> bytes = SaveBytes();
  ASSERT_EQ(bytes.size(), 904u);
  const uint32_t bindings[10] = {0x20, 0x40, 0x80, 0x10, 0x08, 0x01, 0x02, 0x04, 0x1000, 0x2000};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Le32(bytes, 0x350 + 4 * i), bindings[i]) << "binding " << i;
  // Everything else of a record made from the defaults is zero.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i >= 0x350 && i < 0x378) continue;
    EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }
}

TEST_F(SaveTest, ARecordReadAndWrittenBackIsIdenticalReservedBytesIncluded) {
  std::vector<uint8_t> original(904);
  for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i * 37 + 11);
  // A Dark Power total within its cap, so that it reads back unchanged.
  const uint64_t total = 12345678901ull;
  std::memcpy(&original[0x380], &total, sizeof(total));
  WriteSave(original);
  ReadSaveFile();
  EXPECT_EQ(RecordBytes(), original);
  WriteSaveFile();
  EXPECT_EQ(SaveBytes(), original);
}

TEST_F(SaveTest, ShortEmptyAndLongFilesAreUsedAsTheyRead) {
  struct Case {
    const char* name;
    size_t size;
  } cases[] = {{"empty", 0}, {"ten bytes", 10}, {"one byte short", 903}, {"longer", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSaveState();
    std::vector<uint8_t> file(c.size);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(1 + i % 200);
    // Keep the total (bytes 0x380..0x387) under its cap for the comparison below.
    for (size_t i = 0x384; i < 0x388 && i < file.size(); ++i) file[i] = 0;
    WriteSave(file);
    ReadSaveFile();
    std::vector<uint8_t> record = RecordBytes();
    for (size_t i = 0; i < 904; ++i) {
      uint8_t expected = i < file.size() ? file[i] : 0;
      ASSERT_EQ(record[i], expected) << "byte " << i;
    }
    WriteSaveFile();
    EXPECT_EQ(SaveBytes().size(), 904u);
  }
  // An empty file leaves every binding zero: nothing triggers in play until keys are assigned.
  ResetSaveState();
  WriteSave({});
  ReadSaveFile();
  EXPECT_EQ(SaveData.keyBindings.attack, 0);
  EXPECT_EQ(SaveData.keyBindings.start, 0);
}

TEST_F(SaveTest, TheDarkPowerTotalIsClampedWhenRead) {
  std::vector<uint8_t> file(904, 0);
  const uint64_t huge = 0xFFFFFFFFFFFFFFF0ull;
  std::memcpy(&file[0x380], &huge, sizeof(huge));
  WriteSave(file);
  ReadSaveFile();
  EXPECT_EQ(SaveData.totalDamage, 99999999999ull);
}

TEST_F(SaveTest, AReadOnlyFileIsReadAndNeverReplaced) {
  std::vector<uint8_t> file(904, 0);
  file[0] = 0x39;  // best ARCADE score 57
  WriteSave(file);
  ASSERT_EQ(chmod(SavePath().c_str(), 0444), 0);
  ReadSaveFile();
  EXPECT_EQ(SaveData.bestArcade1P, 57);
  SaveData.bestArcade1P = 999;
  WriteSaveFile();
  EXPECT_EQ(SaveBytes(), file);
  struct stat st;
  ASSERT_EQ(stat(SavePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(SaveTest, WhereNoTemporaryFileCanBeMadeTheFileIsRewrittenInPlace) {
  std::vector<uint8_t> file(1000, 7);  // longer than the record: the rewrite cuts it
  file[0x387] = 0;
  WriteSave(file);
  ReadSaveFile();
  SaveData.bestArcade1P = 1;
  // A folder stands where the temporary file would be made.
  fs::create_directory(SavePath() + ".tmp");
  testdata::WriteFile(SavePath() + ".tmp/keep", {1});
  struct stat before, after;
  ASSERT_EQ(stat(SavePath().c_str(), &before), 0);
  StderrCapture told;
  WriteSaveFile();
  ASSERT_EQ(stat(SavePath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, written over
  EXPECT_EQ(SaveBytes(), RecordBytes());
  EXPECT_EQ(Le32(SaveBytes(), 0), 1u);
  EXPECT_TRUE(fs::exists(SavePath() + ".tmp/keep"));
  EXPECT_EQ(told.Text(), "");
}

// A child process of the test that runs `body` and ends; its exit code is returned. Standard
// error is shared, so a capture in the test sees what the child printed.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(SaveTest, AWriteCutShortByTheDiskLeavesTheOldFileAsItWasAndIsToldOnce) {
  std::vector<uint8_t> file(904, 5);
  file[0x387] = 0;
  WriteSave(file);
  ReadSaveFile();
  SaveData.bestArcade1P = 1;
  StderrCapture told;
  // No file of the child may grow past 100 bytes: the write of the record fails part-way.
  EXPECT_EQ(InChild([] {
              signal(SIGXFSZ, SIG_IGN);
              rlimit limit{100, 100};
              if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
              // Every frame of a stage-clear sequence writes: the player hears of it once.
              for (int frame = 0; frame < 30; ++frame) WriteSaveFile();
              return 0;
            }),
            0);
  EXPECT_EQ(SaveBytes(), file);
  EXPECT_FALSE(fs::exists(SavePath() + ".tmp"));
  EXPECT_EQ(told.Lines(), std::vector<std::string>{
                              SavePath() + " cannot be written (File too large): progress will not be saved"});
}

// The cases a player meets in a shared install, run by a user who is not root (root may write
// into any folder and any file). As root the test drops to the user "nobody" in a child process.
TEST_F(SaveTest, AsAnOrdinaryUserAFolderThatTakesNoNewFileStillKeepsTheSave) {
  struct Case {
    const char* name;
    mode_t folderMode;
    int saveMode;  // -1: no save.ini
    bool written;
    const char* told;  // after the folder's "save.ini "; empty: nothing
  };
  const Case cases[] = {
      {"folder 0555, save.ini 0666", 0555, 0666, true, ""},
      {"folder 0755 of another user, save.ini 0666", 0755, 0666, true, ""},
      {"folder 0777, save.ini 0666", 0777, 0666, true, ""},
      {"folder 0555, no save.ini", 0555, -1, false,
       "cannot be written (Permission denied): progress will not be saved"},
      {"folder 0777, save.ini 0644 of another user", 0777, 0644, false,
       "is read-only: progress will not be saved"},
  };
  // The way down to the folder must be open to the other user.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const bool asRoot = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test's own files belong to another user only when the test runs as root.
    if (!asRoot && std::strstr(c.name, "another user") != nullptr) continue;
    ResetSaveState();
    fs::remove(SavePath());
    std::vector<uint8_t> file(904, 3);
    file[0x387] = 0;
    if (c.saveMode >= 0) {
      WriteSave(file);
      ASSERT_EQ(chmod(SavePath().c_str(), static_cast<mode_t>(c.saveMode)), 0);
    }
    ASSERT_EQ(chmod(ExeFolder().c_str(), c.folderMode), 0);
    StderrCapture told;
    const int code = InChild([asRoot] {
      if (asRoot && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        return 77;
      }
      if (geteuid() == 0) return 77;
      ReadSaveFile();
      SaveData.bestArcade1P = 4242;
      WriteSaveFile();
      WriteSaveFile();
      return 0;
    });
    ASSERT_EQ(chmod(ExeFolder().c_str(), 0755), 0);
    if (code == 77) GTEST_SKIP() << "root here, and the test could not become the user nobody";
    ASSERT_EQ(code, 0);
    if (c.written) {
      std::vector<uint8_t> bytes = SaveBytes();
      ASSERT_EQ(bytes.size(), 904u);
      EXPECT_EQ(Le32(bytes, 0), 4242u);
      struct stat st;
      ASSERT_EQ(stat(SavePath().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(c.saveMode));
    } else {
      EXPECT_EQ(fs::exists(SavePath()), c.saveMode >= 0);
      if (c.saveMode >= 0) {
        EXPECT_EQ(SaveBytes(), file);
      }
    }
    std::vector<std::string> expected;
    if (c.told[0] != '\0') expected.push_back(SavePath() + " " + c.told);
    EXPECT_EQ(told.Lines(), expected);
    EXPECT_FALSE(fs::exists(SavePath() + ".tmp"));
  }
}

TEST_F(SaveTest, ASaveIniThatIsALinkStaysALinkAndItsFileIsReplaced) {
  struct Case {
    const char* name;
    const char* linkTarget;   // as stored in the link; "@" stands for the test's folder
    const char* file;         // the file that ends up holding the record, under the test's folder
    bool fileExists;          // before the write
  };
  const Case cases[] = {
      {"relative link", "real/save.dat", "bin/real/save.dat", true},
      {"absolute link into another folder", "@/shared/save.ini", "shared/save.ini", true},
      {"link to a file not made yet", "real/new.dat", "bin/real/new.dat", false},
      {"link to a link", "hop", "bin/real/save.dat", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(SavePath());
    fs::remove_all(ExeFolder() + "/real");
    fs::remove_all(dir / "shared");
    fs::remove(ExeFolder() + "/hop");
    fs::create_directories(ExeFolder() + "/real");
    fs::create_directories(dir / "shared");
    fs::create_symlink("real/save.dat", ExeFolder() + "/hop");
    std::string target = c.linkTarget;
    if (target[0] == '@') target = dir.path() + target.substr(1);
    fs::create_symlink(target, SavePath());
    std::vector<uint8_t> old(904, 9);
    old[0x387] = 0;
    if (c.fileExists) testdata::WriteFile(dir / c.file, old);
    ResetSaveState();
    StderrCapture told;
    ReadSaveFile();
    EXPECT_EQ(SaveData.bestArcade1P, c.fileExists ? 0x09090909 : 0);
    SaveData.bestArcade1P = 777;
    WriteSaveFile();
    WriteSaveFile();
    EXPECT_TRUE(fs::is_symlink(SavePath()));
    EXPECT_EQ(fs::read_symlink(SavePath()).string(), target);
    std::vector<uint8_t> bytes = testdata::ReadFile(dir / c.file);
    ASSERT_EQ(bytes.size(), 904u);
    EXPECT_EQ(Le32(bytes, 0), 777u);
    EXPECT_FALSE(fs::exists(dir / (std::string(c.file) + ".tmp")));
    EXPECT_EQ(told.Text(), "");
  }
}

TEST_F(SaveTest, ALinkIntoAMissingFolderIsToldOnceAndTheGameGoesOn) {
  fs::create_symlink(dir / "gone/save.ini", SavePath());
  StderrCapture told;
  ReadSaveFile();
  EXPECT_EQ(SaveData.keyBindings.attack, 0x20);  // as with no save.ini
  for (int frame = 0; frame < 10; ++frame) WriteSaveFile();
  EXPECT_TRUE(fs::is_symlink(SavePath()));
  EXPECT_EQ(told.Lines(),
            std::vector<std::string>{
                SavePath() + " cannot be written (No such file or directory): progress will not be saved"});
}

TEST_F(SaveTest, ATemporaryFileLeftByACrashIsClearedAndItsNameUsedAgain) {
  std::vector<uint8_t> file(904, 1);
  file[0x387] = 0;
  WriteSave(file);
  ASSERT_EQ(chmod(SavePath().c_str(), 0600), 0);
  // What a crash between the temporary file's creation and its rename leaves.
  testdata::WriteFile(SavePath() + ".tmp", {1, 2, 3});
  // A link of that name is removed, not written through.
  testdata::WriteFile(dir / "victim", {4, 5, 6});
  ReadSaveFile();
  SaveData.bestArcade1P = 31;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "a file left behind" : "a link left behind");
    if (round == 1) {
      fs::remove(SavePath() + ".tmp");
      fs::create_symlink(dir / "victim", SavePath() + ".tmp");
    }
    WriteSaveFile();
    EXPECT_EQ(Le32(SaveBytes(), 0), 31u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ExeFolder())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"save.ini"});
    struct stat st;
    ASSERT_EQ(stat(SavePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the replaced file keeps its permissions
  }
  EXPECT_EQ(testdata::ReadFile(dir / "victim"), (std::vector<uint8_t>{4, 5, 6}));
}

TEST_F(SaveTest, AFileThatExistsButCannotBeReadIsNeverOverwrittenWithDefaults) {
  // A folder named save.ini exists but is no readable file.
  fs::create_directory(SavePath());
  fs::path marker = fs::path(SavePath()) / "keep";
  testdata::WriteFile(marker.string(), {1, 2, 3});
  ReadSaveFile();
  EXPECT_EQ(SaveData.keyBindings.attack, 0x20);  // play goes on with the defaults
  WriteSaveFile();
  EXPECT_TRUE(fs::is_directory(SavePath()));
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(SaveTest, AFifoNamedLikeTheFileNeitherBlocksNorIsReplaced) {
  ASSERT_EQ(mkfifo(SavePath().c_str(), 0644), 0);
  ReadSaveFile();  // must return: nothing ever writes into the FIFO
  EXPECT_EQ(SaveData.keyBindings.attack, 0x20);
  WriteSaveFile();
  struct stat st;
  ASSERT_EQ(lstat(SavePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SaveTest, WritingLeavesNoTemporaryFileBehind) {
  ReadSaveFile();
  WriteSaveFile();
  WriteSaveFile();
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(ExeFolder())) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "save.ini");
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
