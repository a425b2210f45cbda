// save.ini: the record's bytes, the defaults, odd files, and replacing it safely.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "app/startup.h"
#include "game_fixture.h"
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

TEST_F(SaveTest, AFailedWriteLeavesTheOldFileAsItWas) {
  std::vector<uint8_t> file(904, 7);
  file[0x387] = 0;
  WriteSave(file);
  ReadSaveFile();
  SaveData.bestArcade1P = 1;
  // The temporary file cannot be created: a folder stands in its place.
  fs::create_directory(SavePath() + ".tmp." + std::to_string(getpid()));
  WriteSaveFile();
  EXPECT_EQ(SaveBytes(), file);
  fs::remove(SavePath() + ".tmp." + std::to_string(getpid()));
  WriteSaveFile();
  EXPECT_EQ(Le32(SaveBytes(), 0), 1u);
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
