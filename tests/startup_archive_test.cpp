// The game's start-up loading from a data.dat packed from the data/ folder, against the same
// start-up from the folder itself.
#include <filesystem>
#include <map>
#include <unistd.h>

#include "app/assets.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "archive_fixture.h"
#include "game_fixture.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "testdata.h"

namespace {

// Every open and read of the start-up, as the platform's loaders make them.
struct Recording {
  std::vector<std::string> opened;
  std::vector<std::string> failed;
  std::map<int, std::string> pathOf;
  struct Read {
    std::string path;
    long long offset;
    std::vector<uint8_t> bytes;
  };
  std::vector<Read> reads;
};
Recording* g_recording = nullptr;
FileAccessTable g_inner;

int RecordOpen(const char* path, int useCache, int blockRead, int async) {
  int h = g_inner.open(path, useCache, blockRead, async);
  (h != 0 ? g_recording->opened : g_recording->failed).push_back(path);
  if (h != 0) g_recording->pathOf[h] = path;
  return h;
}
size_t RecordRead(void* buffer, size_t elementSize, size_t count, int handle) {
  long long offset = g_inner.tell(handle);
  size_t n = g_inner.read(buffer, elementSize, count, handle);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t length = n * elementSize;
  g_recording->reads.push_back({g_recording->pathOf[handle], offset, std::vector<uint8_t>(bytes, bytes + length)});
  return n;
}

struct StartupResult {
  Recording recording;
  int pictures[PictureCount] = {};
  int sounds[SoundCount] = {};
  std::map<int, std::vector<uint32_t>> pixels;  // by picture index
  std::map<std::string, std::vector<uint8_t>> bytes;  // every path, read whole through the table
  int archivesAfterLoad = 0;                          // archives the start-up's loads opened
};

class StartupArchiveTest : public GameTest {
 protected:
  // The start-up as the program makes it (log off, extension "dat", the platform started), then
  // LoadAll, with every open and read recorded; then every asset read whole through the table.
  StartupResult RunStartup(const std::string& folder) {
    StartupResult result;
    headless::ResetPlatform();
    ResetGameState();
    ArchiveResetForTests();
    InstallFileAccessTable(nullptr);
    EXPECT_EQ(chdir(folder.c_str()), 0);
    SetOutApplicationLogValidFlag(FALSE);
    SetArchiveExtension("dat");
    ChangeWindowMode(TRUE);
    EXPECT_EQ(PlatformInit(), 0);
    EXPECT_EQ(GetFileAccessTable()->open, ArchiveFileOpen);  // installed by PlatformInit
    g_inner = *GetFileAccessTable();
    FileAccessTable recording = g_inner;
    recording.open = RecordOpen;
    recording.read = RecordRead;
    g_recording = &result.recording;
    InstallFileAccessTable(&recording);
    LoadAll();
    InstallFileAccessTable(&g_inner);
    g_recording = nullptr;
    result.archivesAfterLoad = ArchiveLiveCount();
    std::copy(std::begin(Assets.PictureHandles), std::end(Assets.PictureHandles), result.pictures);
    std::copy(std::begin(Assets.SoundHandles), std::end(Assets.SoundHandles), result.sounds);
    for (int i = 0; i < PictureCount; ++i) {
      int width = 0, height = 0;
      if (result.pictures[i] == -1 || GetGraphSize(result.pictures[i], &width, &height) != 0) continue;
      ClearDrawScreen();
      DrawGraph(0, 0, result.pictures[i], FALSE);
      std::vector<uint32_t>& pixels = result.pixels[i];
      for (int y = 0; y < std::min(height, SCREEN_HEIGHT); ++y) {
        for (int x = 0; x < std::min(width, SCREEN_WIDTH); ++x) pixels.push_back(headless::Pixel(x, y));
      }
    }
    // LoadAll ends in the program's folder; the data is looked for where the program started.
    EXPECT_EQ(chdir(folder.c_str()), 0);
    for (const std::string& path : AllPaths()) {
      std::vector<uint8_t> bytes;
      if (platform::ReadFileThroughTable(path.c_str(), &bytes)) result.bytes[path] = bytes;
    }
    PlatformEnd();
    return result;
  }

  static std::vector<std::string> AllPaths() {
    std::vector<std::string> paths{"data/credit.png"};
    for (const char* p : kPicturePaths) paths.push_back(p);
    for (const char* p : kSoundPaths) paths.push_back(p);
    return paths;
  }
};

TEST_F(StartupArchiveTest, StartUpLoadsEverythingFromDataDatAsFromTheFolder) {
  const std::string plain = dir / "plain";
  const std::string packed = dir / "packed";
  testdata::WriteGameDataTree(plain);
  std::filesystem::create_directories(packed);
  std::string error;
  ASSERT_TRUE(testdata::PackFolder(plain + "/data", packed + "/data.dat", {}, &error)) << error;
  ASSERT_FALSE(std::filesystem::exists(packed + "/data"));  // only the archive can serve

  StartupResult fromFolder = RunStartup(plain);
  StartupResult fromArchive = RunStartup(packed);

  // Every asset path reads, byte for byte, as the plain file.
  for (const std::string& path : AllPaths()) {
    std::vector<uint8_t> expected = testdata::ReadFile(plain + "/" + path);
    ASSERT_FALSE(expected.empty()) << path;
    ASSERT_EQ(fromArchive.bytes.count(path), 1u) << path;
    EXPECT_EQ(fromArchive.bytes[path], expected) << path;
    EXPECT_EQ(fromFolder.bytes[path], expected) << path;
  }

  // The start-up's own opens: the same paths open (and the same ones, such as missing alpha
  // pictures, fail) from either source, and every byte read from the archive is the plain
  // file's byte at that place.
  EXPECT_EQ(fromArchive.recording.opened, fromFolder.recording.opened);
  EXPECT_EQ(fromArchive.recording.failed, fromFolder.recording.failed);
  for (const Recording::Read& read : fromArchive.recording.reads) {
    std::vector<uint8_t> file = testdata::ReadFile(plain + "/" + read.path);
    ASSERT_LE(static_cast<size_t>(read.offset) + read.bytes.size(), file.size()) << read.path;
    EXPECT_TRUE(std::equal(read.bytes.begin(), read.bytes.end(), file.begin() + read.offset)) << read.path;
  }

  // The same handles and the same pixels.
  EXPECT_TRUE(std::equal(std::begin(fromArchive.pictures), std::end(fromArchive.pictures), std::begin(fromFolder.pictures)));
  EXPECT_TRUE(std::equal(std::begin(fromArchive.sounds), std::end(fromArchive.sounds), std::begin(fromFolder.sounds)));
  EXPECT_EQ(fromArchive.pixels, fromFolder.pixels);
  bool decoded = std::any_of(std::begin(fromFolder.pictures), std::end(fromFolder.pictures), [](int h) { return h != -1; }) ||
                 std::any_of(std::begin(fromFolder.sounds), std::end(fromFolder.sounds), [](int h) { return h != -1; });
  if (decoded) {
    // Loaders that decode read their files through the table: from data.dat in the one run,
    // from the folder in the other.
    EXPECT_EQ(fromArchive.archivesAfterLoad, 1);
    EXPECT_EQ(fromFolder.archivesAfterLoad, 0);
    for (int i = 0; i < PictureCount; ++i) {
      EXPECT_NE(fromArchive.pictures[i], -1) << kPicturePaths[i];
      EXPECT_EQ(fromArchive.pixels.count(i), 1u) << kPicturePaths[i];
    }
  }
}

TEST_F(StartupArchiveTest, TheProgramRunsFromDataDatAndRestoresItsStartDirectory) {
  testdata::WriteGameDataTree(dir / "plain");
  std::string error;
  ASSERT_TRUE(testdata::PackFolder(dir / "plain/data", dir / "data.dat", {}, &error)) << error;
  headless::RequestCloseAfterFlips(2);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  EXPECT_EQ(std::string(cwd), dir.path());  // PlatformEnd went back to where the program started
  EXPECT_EQ(ArchiveModuleEnd(), -1);         // and ended the reader
  // The archive the start-up used is served from data.dat, and the game's log is off.
  std::vector<uint8_t> bytes;
  ArchiveModuleInit();
  EXPECT_TRUE(platform::ReadFileThroughTable("data/image/Title.png", &bytes));
  EXPECT_EQ(bytes, testdata::ReadFile(dir / "plain/data/image/Title.png"));
  int index = -1;
  char archivePath[256];
  ASSERT_EQ(ArchiveLocateForPath("data/image/Title.png", &index, archivePath, nullptr), 0);
  EXPECT_EQ(std::string(archivePath), dir / "data.dat");
  EXPECT_FALSE(std::filesystem::exists(dir / "Log.txt"));
}

}  // namespace
