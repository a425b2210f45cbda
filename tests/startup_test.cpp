// Start-up, the frame loop and the exit: the exit codes, when save.ini is written, where the
// program's folder is and which directory each file is looked for in.
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/assets.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "game_fixture.h"
#include "platform/internal.h"
#include "play/music.h"
#include "play/stage.h"
#include "testdata.h"
#include "world/save.h"

namespace {

namespace fs = std::filesystem;

std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

class StartupTest : public GameTest {};

TEST_F(StartupTest, ConfiguresThePlatformBeforeInitialising) {
  headless::RequestCloseAfterFlips(1);
  ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  // What the window is made from: the settings as they stood when the platform initialised.
  const platform::Settings& settings = headless::SettingsAtInit();
  EXPECT_EQ(settings.iconId, 103);
  EXPECT_FALSE(settings.logEnabled);
  EXPECT_TRUE(settings.windowed);
  EXPECT_EQ(settings.title, "Zandrel");
}

TEST_F(StartupTest, TheFullScreenProgramAsksForFullScreen) {
  Startup.WindowMode = FALSE;
  headless::RequestCloseAfterFlips(1);
  ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_FALSE(headless::SettingsAtInit().windowed);
  Startup.WindowMode = TRUE;
}

struct EndCase {
  const char* name;
  void (*arrange)();
  int exitCode;
  bool saveWritten;
  int flips;  // ScreenFlips in all, the credit picture's included
};

const EndCase kEndCases[] = {
    {"window closed after four frames", [] { headless::RequestCloseAfterFlips(5); }, 0, true, 5},
    {"SHUTDOWN: the loop ends at its next pass", [] { Startup.QuitRequested = 1; }, 0, true, 1},
    {"failed clear of the back buffer", [] { headless::FailClearDrawScreen(true); }, 0, true, 1},
    {"failed initialisation", [] { headless::FailPlatformInit(true); }, -1, false, 0},
    {"failed choice of the back buffer", [] { headless::FailSetDrawScreen(true); }, -1, false, 0},
};

TEST_F(StartupTest, EndsWithTheRightExitCodeAndSaveFile) {
  const std::string start = CurrentDirectory();
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.name);
    headless::ResetPlatform();
    headless::SetModulePath(ExeFolder() + "/Zandrel");
    ResetGameState();
    fs::remove(ExeFolder() + "/save.ini");
    ASSERT_EQ(chdir(start.c_str()), 0);
    c.arrange();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), c.exitCode);
    EXPECT_EQ(fs::exists(ExeFolder() + "/save.ini"), c.saveWritten);
    if (c.saveWritten) {
      EXPECT_EQ(fs::file_size(ExeFolder() + "/save.ini"), 904u);
    }
    EXPECT_EQ(headless::FlipCount(), c.flips);
    // A normal end gives the start-up directory back; an early end never left it.
    EXPECT_EQ(CurrentDirectory(), start);
  }
}

TEST_F(StartupTest, SHUTDOWNEndsTheLoopAfterTheNextClearOfTheBackBuffer) {
  WriteDataTree();
  Startup.QuitRequested = 1;
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  // The credit picture was shown, and the pass that saw the request cleared it before leaving.
  EXPECT_EQ(headless::FlippedPixel(10, 10), 0x202040u);
  EXPECT_EQ(headless::Pixel(10, 10), 0u);
  EXPECT_EQ(headless::FlipCount(), 1);
}

TEST_F(StartupTest, StageMusicIsLookedForInTheProgramsFolder) {
  WriteDataTree();
  // Stage 0's music only beside the program, stage 1's only in the starting directory.
  fs::create_directories(ExeFolder() + "/data/bgm");
  fs::rename("data/bgm/Stage0.mp3", ExeFolder() + "/data/bgm/Stage0.mp3");
  ASSERT_EQ(StartProgram(nullptr), 0);
  EXPECT_GT(Assets.PictureHandles[PicTitle], 0);  // start-up files came from the starting directory
  Stage.StageId = 0;
  LoadStageBgm();
  EXPECT_GT(Assets.StageBgm, 0);
  Stage.StageId = 1;
  LoadStageBgm();
  EXPECT_EQ(Assets.StageBgm, -1);
}

TEST_F(StartupTest, TheProgramsFolderEndsAtTheLastSlashWhateverItsName) {
  const std::string folder = dir / "my games/zandrel v1.2.final";
  fs::create_directories(folder);
  headless::SetModulePath(folder + "/Zandrel.x86_64");
  headless::RequestCloseAfterFlips(1);
  ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_STREQ(Startup.ExeDir, (folder + "/").c_str());
  EXPECT_EQ(fs::file_size(folder + "/save.ini"), 904u);
}

TEST_F(StartupTest, AnUnknownProgramFolderTouchesNoFile) {
  // A path that does not fit the 256-byte buffer leaves the folder unknown.
  const std::string deep = dir / std::string(300, 'd');
  headless::SetModulePath(deep + "/Zandrel");
  headless::RequestCloseAfterFlips(1);
  const std::string start = CurrentDirectory();
  ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_STREQ(Startup.ExeDir, "");
  EXPECT_FALSE(fs::exists("save.ini"));
  EXPECT_FALSE(fs::exists(ExeFolder() + "/save.ini"));
  EXPECT_EQ(CurrentDirectory(), start);
  // The defaults still apply.
  EXPECT_EQ(SaveData.keyBindings.attack, 0x20);
}

TEST_F(StartupTest, AfterStartUpTheCurrentDirectoryIsTheProgramsFolder) {
  // Start-up files come from the starting directory; the save file from the program's folder.
  SaveRecord inFolder{};
  inFolder.bestArcade1P = 4321;
  testdata::WriteFile(ExeFolder() + "/save.ini",
                      std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&inFolder),
                                           reinterpret_cast<uint8_t*>(&inFolder) + sizeof(inFolder)));
  SaveRecord inStart{};
  inStart.bestArcade1P = 1;
  testdata::WriteFile(dir / "save.ini",
                      std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&inStart),
                                           reinterpret_cast<uint8_t*>(&inStart) + sizeof(inStart)));
  ASSERT_EQ(StartProgram(nullptr), 0);
  EXPECT_EQ(CurrentDirectory(), fs::canonical(ExeFolder()).string());
  EXPECT_EQ(SaveData.bestArcade1P, 4321);
  PlatformEnd();
  EXPECT_EQ(CurrentDirectory(), fs::canonical(dir.path()).string());
}

}  // namespace
