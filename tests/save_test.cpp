// save.ini: the record's bytes, the defaults, odd files, replacing it safely wherever it lies, and
// what the player is told when it cannot be kept.
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/startup.h"
#include "game_fixture.h"
#include "platform/save_file.h"
#include "stderr_capture.h"
#include "temp_dir.h"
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
    UseProgramFolder(ExeFolder());
  }
  // The folder that holds the program and save.ini, and the folder above it.
  const std::string& ProgramFolder() const { return programFolder_; }
  std::string Above() const { return fs::path(programFolder_).parent_path().string(); }
  std::string SavePath() const { return programFolder_ + "/save.ini"; }

  // For a test that acts as another user: that user must reach the program's folder. The test's
  // own folder does where every folder on the way to it lets others pass; inside a private
  // temporary folder (mode 0700, as per-user TMPDIRs are), the program moves to a fresh folder in
  // /tmp, removed after the test. False, and the test is to be skipped, when /tmp is closed too.
  bool ReachableByOtherUsers() {
    if (OpenToOtherUsers(fs::path(dir.path()).parent_path().string())) return true;
    if (!OpenToOtherUsers("/tmp")) return false;
    openFolder_.emplace("/tmp");
    fs::create_directory(*openFolder_ / "bin");
    UseProgramFolder(*openFolder_ / "bin");
    return true;
  }
  void WriteSave(const std::vector<uint8_t>& bytes) { testdata::WriteFile(SavePath(), bytes); }
  std::vector<uint8_t> SaveBytes() const { return testdata::ReadFile(SavePath()); }

 private:
  void UseProgramFolder(const std::string& folder) {
    programFolder_ = folder;
    std::snprintf(Startup.ExeDir, sizeof(Startup.ExeDir), "%s/", folder.c_str());
  }

  std::string programFolder_;
  std::optional<TempDir> openFolder_;
};

// Why a test that acts as another user is skipped where it cannot reach its folder.
constexpr const char* kNoFolderForOthers =
    "the temporary folder is closed to other users, and so is /tmp: no folder the user nobody can "
    "reach";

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

// A child process of the test that runs `body` and ends with its result as the exit code.
// Standard error is shared, so a capture in the test sees what the child printed.
pid_t StartChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  return child;
}

// The child's exit code; -1 when it could not be started or was killed.
int WaitForChild(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int InChild(const std::function<int()>& body) { return WaitForChild(StartChild(body)); }

// A pipe between the test and its child processes. Each process closes the ends it does not use
// where an end of file is waited for.
class Pipe {
 public:
  Pipe() {
    if (pipe(fds_) != 0) ADD_FAILURE() << "no pipe: " << std::strerror(errno);
  }
  ~Pipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int ReadEnd() const { return fds_[0]; }
  int WriteEnd() const { return fds_[1]; }
  void CloseReadEnd() { CloseEnd(0); }
  void CloseWriteEnd() { CloseEnd(1); }
  // One byte through the pipe; Receive is false at the end of file (every writer gone).
  bool Send() const { return write(fds_[1], "x", 1) == 1; }
  bool Receive() const {
    char c;
    return read(fds_[0], &c, 1) == 1;
  }
  // Everything written into the pipe up to the end of file.
  std::string ReadAll() const {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof(buffer))) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  void CloseEnd(int end) {
    if (fds_[end] >= 0) close(fds_[end]);
    fds_[end] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(SaveTest, AWriteCutShortByTheDiskLeavesTheOldFileAsItWasAndIsToldOnce) {
  std::vector<uint8_t> file(904, 5);
  file[0x387] = 0;
  WriteSave(file);
  ReadSaveFile();
  SaveData.bestArcade1P = 1;
  // No file of the child may grow past 100 bytes: the write of the record fails part-way. What
  // it tells goes through a pipe, which the limit does not hold, so that the line is whole
  // however long the folder's path.
  Pipe told;
  const pid_t child = StartChild([&told] {
    told.CloseReadEnd();
    if (dup2(told.WriteEnd(), STDERR_FILENO) < 0) return 2;
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    // Every frame of a stage-clear sequence writes: the player hears of it once.
    for (int frame = 0; frame < 30; ++frame) WriteSaveFile();
    return 0;
  });
  told.CloseWriteEnd();
  const std::string text = told.ReadAll();
  EXPECT_EQ(WaitForChild(child), 0);
  EXPECT_EQ(SaveBytes(), file);
  EXPECT_FALSE(fs::exists(SavePath() + ".tmp"));
  EXPECT_EQ(text, SavePath() + " cannot be written (File too large): progress will not be saved\n");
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
  const bool asRoot = geteuid() == 0;
  if (asRoot && !ReachableByOtherUsers()) GTEST_SKIP() << kNoFolderForOthers;
  // The way down to the folder must be open to the other user.
  ASSERT_EQ(chmod(Above().c_str(), 0755), 0);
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
    ASSERT_EQ(chmod(ProgramFolder().c_str(), c.folderMode), 0);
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
    ASSERT_EQ(chmod(ProgramFolder().c_str(), 0755), 0);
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
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "a file left behind" : "a link left behind");
    if (round == 1) {
      fs::remove(SavePath() + ".tmp");
      fs::create_symlink(dir / "victim", SavePath() + ".tmp");
    }
    // A new record each round: one that save.ini already holds is not written again.
    SaveData.bestArcade1P = 31 + round;
    WriteSaveFile();
    EXPECT_EQ(Le32(SaveBytes(), 0), 31u + round);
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

// ---------------------------------------------------------------------------------------------
// Two programs saving into one folder (Zandrel and ZandrelExclusive share save.ini)

// The record that writer `writer` writes at its write number `n`: it starts with the two, and
// every other byte follows from them, so a read shows whose write it holds and whether it holds
// all of it. Writer 0 is the file as it was before.
std::vector<uint8_t> WriterRecord(uint32_t writer, uint32_t n) {
  std::vector<uint8_t> bytes(sizeof(SaveRecord));
  std::memcpy(&bytes[0], &writer, sizeof(writer));
  std::memcpy(&bytes[4], &n, sizeof(n));
  uint32_t x = writer * 2654435761u + n * 40503u + 1;
  for (size_t i = 8; i < bytes.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(x >> 24);
  }
  return bytes;
}

bool IsAWrittenRecord(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != sizeof(SaveRecord)) return false;
  uint32_t writer = 0;
  uint32_t n = 0;
  std::memcpy(&writer, &bytes[0], sizeof(writer));
  std::memcpy(&n, &bytes[4], sizeof(n));
  return bytes == WriterRecord(writer, n);
}

// Whose write `bytes` holds, in words, for comparing files in the tests' messages.
std::string Whose(const std::vector<uint8_t>& bytes) {
  if (!IsAWrittenRecord(bytes)) return "no one's whole record (" + std::to_string(bytes.size()) + " bytes)";
  return "writer " + std::to_string(Le32(bytes, 0)) + "'s record " + std::to_string(Le32(bytes, 4));
}

void SetRecord(const std::vector<uint8_t>& bytes) { std::memcpy(&SaveData, bytes.data(), sizeof(SaveData)); }

// What a process reading save.ini over and over found.
struct ReadsFound {
  uint64_t reads = 0;
  uint64_t missing = 0;
  uint64_t empty = 0;
  uint64_t notAWrite = 0;  // a size or bytes that no writer wrote: a mix of two, or cut short
  uint64_t changes = 0;    // reads that found another record than the read before
};

TEST_F(SaveTest, ProgramsReplacingTheFileTogetherNeverLeaveItEmptyOrMixedForAReader) {
  constexpr uint32_t kWriters = 3;
  constexpr uint32_t kWrites = 2000;
  struct Case {
    const char* name;
    bool inPlace;
  } cases[] = {{"replaced through a temporary file", false},
               {"rewritten in place, where the folder takes no new file", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(SavePath() + ".tmp");
    WriteSave(WriterRecord(0, 0));
    if (c.inPlace) {
      // A folder stands where the temporary file would be made (root may make a file anywhere).
      fs::create_directory(SavePath() + ".tmp");
    }
    StderrCapture told;
    Pipe started, stop, found;
    const std::string folder = ExeFolder();
    const pid_t reader = StartChild([&] {
      stop.CloseWriteEnd();
      if (chdir(folder.c_str()) != 0) return 2;
      ReadsFound counts;
      std::vector<uint8_t> last;
      auto readOnce = [&] {
        std::vector<uint8_t> bytes(sizeof(SaveRecord) + 1);
        size_t got = 0;
        const SmallFileRead result = ReadSmallFile("save.ini", bytes.data(), bytes.size(), &got);
        bytes.resize(got);
        ++counts.reads;
        if (result == SmallFileRead::Missing) {
          ++counts.missing;
        } else if (got == 0) {
          ++counts.empty;
        } else if (!IsAWrittenRecord(bytes)) {
          ++counts.notAWrite;
        } else if (bytes != last) {
          counts.changes += last.empty() ? 0 : 1;
          last = bytes;
        }
      };
      readOnce();
      started.Send();
      // Until the test closes its end: every writer has finished.
      for (pollfd p{stop.ReadEnd(), POLLIN, 0}; poll(&p, 1, 0) == 0;) readOnce();
      readOnce();
      return write(found.WriteEnd(), &counts, sizeof(counts)) == sizeof(counts) ? 0 : 3;
    });
    ASSERT_TRUE(started.Receive());
    std::vector<pid_t> writers;
    for (uint32_t w = 1; w <= kWriters; ++w) {
      writers.push_back(StartChild([w] {
        // The lock is what is tried here, not the disk.
        headless::SetFileSync(false);
        for (uint32_t n = 0; n < kWrites; ++n) {
          SetRecord(WriterRecord(w, n));
          WriteSaveFile();
        }
        return 0;
      }));
    }
    for (pid_t writer : writers) EXPECT_EQ(WaitForChild(writer), 0);
    stop.CloseWriteEnd();
    ReadsFound counts;
    ASSERT_EQ(read(found.ReadEnd(), &counts, sizeof(counts)), static_cast<ssize_t>(sizeof(counts)));
    EXPECT_EQ(WaitForChild(reader), 0);
    EXPECT_GT(counts.reads, 2u);
    EXPECT_EQ(counts.missing, 0u) << "of " << counts.reads << " reads";
    EXPECT_EQ(counts.empty, 0u) << "of " << counts.reads << " reads";
    EXPECT_EQ(counts.notAWrite, 0u) << "of " << counts.reads << " reads";
    // At least from the file as it was to the last write.
    EXPECT_GE(counts.changes, 1u);
    // The file ends as one writer's last write left it, and no writer was kept out.
    const std::vector<uint8_t> bytes = SaveBytes();
    ASSERT_TRUE(IsAWrittenRecord(bytes));
    EXPECT_EQ(Le32(bytes, 4), kWrites - 1);
    EXPECT_EQ(told.Text(), "");
    EXPECT_EQ(fs::is_directory(SavePath() + ".tmp"), c.inPlace);
    EXPECT_EQ(fs::exists(SavePath() + ".tmp"), c.inPlace);
  }
}

// The headless backend, but a replacement stops in its flush until the test lets it go: a program
// paused half-way through writing save.ini, its new bytes in the temporary file.
class PausedInItsFlush : public platform::Backend {
 public:
  PausedInItsFlush(platform::Backend& inner, const Pipe& paused, const Pipe& resume)
      : inner_(inner), paused_(paused), resume_(resume) {}
  int Init(const platform::Settings& settings) override { return inner_.Init(settings); }
  void Shutdown() override { inner_.Shutdown(); }
  bool PumpEvents(platform::InputSnapshot* input) override { return inner_.PumpEvents(input); }
  void Present(const uint32_t* pixels) override { inner_.Present(pixels); }
  void Wait(int ms) override { inner_.Wait(ms); }
  uint64_t NowMs() override { return inner_.NowMs(); }
  bool AudioDeviceRunning() override { return inner_.AudioDeviceRunning(); }
  bool SyncsReplacedFiles() override {
    paused_.Send();
    resume_.Receive();
    return false;
  }

 private:
  platform::Backend& inner_;
  const Pipe& paused_;
  const Pipe& resume_;
};

// Another program that writes `record` into save.ini and stops in its flush, the folder's lock
// held, until the test lets it go.
class PausedWriter {
 public:
  explicit PausedWriter(const std::vector<uint8_t>& record) {
    pid_ = StartChild([this, record] {
      paused_.CloseReadEnd();
      resume_.CloseWriteEnd();
      PausedInItsFlush backend(platform::ActiveBackend(), paused_, resume_);
      platform::SetBackend(&backend);
      SetRecord(record);
      WriteSaveFile();
      return 0;
    });
    paused_.CloseWriteEnd();
    resume_.CloseReadEnd();
  }
  // Waits until it has stopped in its flush.
  bool Paused() const { return paused_.Receive(); }
  // Lets it finish its write; its exit code.
  int LetGo() {
    resume_.Send();
    return WaitForChild(pid_);
  }

 private:
  Pipe paused_, resume_;
  pid_t pid_ = -1;
};

TEST_F(SaveTest, AProgramPausedHalfWayKeepsTheOtherOutAndTheFileIsNeverLeftEmpty) {
  WriteSave(WriterRecord(0, 0));
  // A starts its replacement and stops in its flush.
  PausedWriter a(WriterRecord(1, 0));
  ASSERT_TRUE(a.Paused());
  // B writes while A is paused. No file of B's may grow: a temporary file of its own would stop
  // B (SIGXFSZ) right after it was made, as a program ended at that moment leaves it, empty.
  // What B tells the player goes through a pipe, which no such limit holds. B then saves again,
  // save n with record (2, n), each time the test says.
  Pipe bSaving, bSaved, bGo, bTold;
  const pid_t b = StartChild([&] {
    bSaving.CloseReadEnd();
    bSaved.CloseReadEnd();
    bGo.CloseWriteEnd();
    if (dup2(bTold.WriteEnd(), STDERR_FILENO) < 0) return 2;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const rlimit none{0, limit.rlim_max};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 2;
    SetRecord(WriterRecord(2, 0));
    WriteSaveFile();  // waits for A, in vain
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    bSaved.Send();
    for (uint32_t n = 1; bGo.Receive(); ++n) {
      SetRecord(WriterRecord(2, n));
      bSaving.Send();
      WriteSaveFile();
      bSaved.Send();
    }
    return 0;
  });
  bSaving.CloseWriteEnd();
  bSaved.CloseWriteEnd();
  bGo.CloseReadEnd();
  bTold.CloseWriteEnd();
  // B's next save, during which the other program `writer` lets go of the lock: half-way through
  // the wait B would make for it. The other program's exit code.
  auto saveWhileLettingGo = [&](PausedWriter& writer) {
    bGo.Send();
    EXPECT_TRUE(bSaving.Receive());
    std::this_thread::sleep_for(std::chrono::milliseconds(kSmallFileLockWaitMs / 2));
    const int code = writer.LetGo();
    EXPECT_TRUE(bSaved.Receive());
    return code;
  };

  const bool bWaited = bSaved.Receive();
  EXPECT_TRUE(bWaited) << "B was stopped making a temporary file of its own while A was writing";
  EXPECT_EQ(Whose(SaveBytes()), Whose(WriterRecord(0, 0)));
  if (bWaited) {
    // While A is still stopped, B's next save does not wait for it again: A letting go during
    // what would have been the wait does not let that save in, and B's record (2, 1) is lost.
    EXPECT_EQ(saveWhileLettingGo(a), 0);
    // A's record, whole: A's temporary file was never taken from it.
    EXPECT_EQ(Whose(SaveBytes()), Whose(WriterRecord(1, 0)));
    // A has finished: B's next record goes in without waiting.
    bGo.Send();
    EXPECT_TRUE(bSaving.Receive());
    EXPECT_TRUE(bSaved.Receive());
    EXPECT_EQ(Whose(SaveBytes()), Whose(WriterRecord(2, 2)));
    // A save that got through ends B's skipping of the wait: the other program's next ordinary
    // write (here held in its flush) keeps B's next save waiting until it is done, and that
    // save is kept.
    PausedWriter again(WriterRecord(3, 0));
    ASSERT_TRUE(again.Paused());
    EXPECT_EQ(saveWhileLettingGo(again), 0);
    EXPECT_EQ(Whose(SaveBytes()), Whose(WriterRecord(2, 3)));
  } else {
    EXPECT_EQ(a.LetGo(), 0);
  }
  bGo.CloseWriteEnd();
  EXPECT_EQ(WaitForChild(b), bWaited ? 0 : -1);
  EXPECT_FALSE(fs::exists(SavePath() + ".tmp"));
  // Told once, when B first waited in vain.
  EXPECT_EQ(bTold.ReadAll(), SavePath() + " is kept locked by another program that does not finish writing it: "
                                          "progress will be saved once it lets go\n");
}

// A save.ini of a group shared by several users (mode 0664) stays the group's when one of them
// replaces it, and when root does. Someone outside the group may not give a file to it: a save.ini
// open to everyone is written all the same, in their own group.
TEST_F(SaveTest, AReplacedFileKeepsItsGroupWhereTheWriterMayGiveIt) {
  if (geteuid() != 0) GTEST_SKIP() << "giving the file to another user and group needs root";
  constexpr gid_t kShared = 4242;  // the group of neither root nor nobody
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* name;
    bool asNobody;
    bool member;
    mode_t mode;  // one outside the group may write only a file open to everyone
    gid_t group;  // after the write
  };
  const Case cases[] = {
      {"root", false, false, 0664, kShared},
      {"the user nobody, a member of the group", true, true, 0664, kShared},
      {"the user nobody, not a member of the group", true, false, 0666, kNobody},
  };
  if (!ReachableByOtherUsers()) GTEST_SKIP() << kNoFolderForOthers;
  // The way down to the folder is open to the other user, and it may make the temporary file.
  ASSERT_EQ(chmod(Above().c_str(), 0755), 0);
  ASSERT_EQ(chmod(ProgramFolder().c_str(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSaveState();
    std::vector<uint8_t> file(904, 3);
    file[0x387] = 0;
    WriteSave(file);
    ASSERT_EQ(chown(SavePath().c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(SavePath().c_str(), c.mode), 0);
    StderrCapture told;
    const int code = InChild([c, kShared, kNobody] {
      if (c.asNobody && (setgroups(c.member ? 1 : 0, &kShared) != 0 || setgid(kNobody) != 0 ||
                         setuid(kNobody) != 0)) {
        return 77;
      }
      ReadSaveFile();
      SaveData.bestArcade1P = 4242;
      WriteSaveFile();
      return 0;
    });
    if (code == 77) GTEST_SKIP() << "the test could not become the user nobody";
    ASSERT_EQ(code, 0);
    struct stat st;
    ASSERT_EQ(stat(SavePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.asNobody ? kNobody : 0u);  // a new file: replaced, not rewritten
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    EXPECT_EQ(Le32(SaveBytes(), 0), 4242u);
    EXPECT_EQ(told.Text(), "");
  }
}

}  // namespace
