// Start-up, the frame loop and the exit: the exit codes, when save.ini is written, where the
// program's folder is and which directory each file is looked for in.
#include <algorithm>
#include <filesystem>
#include <functional>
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
#include "program_harness.h"
#include "stderr_capture.h"
#include "archive_writer.h"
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


// What the player is told on standard error: the real program started on the headless backend,
// run for a few frames and ended, in folders laid out as a player might leave them.

// The start-up line of a program in `folder` started from `current`, which holds no data.
std::string NoDataLine(const std::string& current, const std::string& folder) {
  return "Zandrel: neither data/ nor data.dat is in " + current +
         ", where the game looks for its pictures and sounds: it runs without them. Start it from "
         "its own folder, with data/ or data.dat beside it, as the README says: ./scripts/play.sh "
         "in the repository, or cd " + folder + "/ && ./Zandrel";
}

// Runs the program's start-up, a few frames and its exit; returns the lines it wrote to standard
// error.
std::vector<std::string> RunAndListen(ProgramHarness& h) {
  StderrCapture told;
  EXPECT_EQ(h.Start(), 0);
  h.RunFrames(5);
  h.Close();
  h.RunFrame();
  EXPECT_EQ(h.End(), 0);
  return told.Lines();
}

void ShortenFile(const std::string& path) {
  std::vector<uint8_t> bytes = testdata::ReadFile(path);
  ASSERT_GT(bytes.size(), 100u);
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(testdata::WriteFile(path, bytes));
}

TEST(StartupMessagesTest, ThePlayerIsToldOnceOfWhatIsWrongAndOfNothingWhenAllIsWell) {
  struct Case {
    const char* name;
    // Lays the folder out (the program's folder and the current directory) and gives the lines
    // the player must see.
    std::function<std::vector<std::string>(const std::string& folder)> arrange;
  };
  const Case cases[] = {
      {"all is well", [](const std::string&) { return std::vector<std::string>{}; }},
      {"all is well, save.ini kept from an earlier run",
       [](const std::string& folder) {
         testdata::WriteFile(folder + "/save.ini", std::vector<uint8_t>(904, 0));
         return std::vector<std::string>{};
       }},
      {"data.dat in place of data/",
       [](const std::string& folder) {
         std::string error;
         EXPECT_TRUE(testdata::PackFolder(folder + "/data", folder + "/data.dat", {}, &error)) << error;
         fs::remove_all(folder + "/data");
         return std::vector<std::string>{};
       }},
      {"a cut PNG",
       [](const std::string& folder) {
         ShortenFile(folder + "/data/image/Title.png");
         return std::vector<std::string>{"Zandrel: could not load picture " + folder +
                                         "/data/image/Title.png: the PNG is cut short"};
       }},
      {"a sound that is no sound",
       [](const std::string& folder) {
         testdata::WriteFile(folder + "/data/se/Hit1.wav", {'h', 'i', 't'});
         return std::vector<std::string>{"Zandrel: could not load sound " + folder +
                                         "/data/se/Hit1.wav: not a WAV or MP3 sound"};
       }},
      {"a read-only save.ini",
       [](const std::string& folder) {
         testdata::WriteFile(folder + "/save.ini", std::vector<uint8_t>(904, 0));
         chmod((folder + "/save.ini").c_str(), 0444);
         return std::vector<std::string>{"Zandrel: " + folder +
                                         "/save.ini is read-only: progress will not be saved"};
       }},
      {"a save.ini that is no file",
       [](const std::string& folder) {
         fs::create_directory(folder + "/save.ini");
         return std::vector<std::string>{
             "Zandrel: " + folder +
             "/save.ini cannot be read (it is not a regular file): the game starts with the "
             "default settings, and progress will not be saved"};
       }},
      {"started from another folder",
       [](const std::string& folder) {
         fs::create_directory(folder + "/elsewhere");
         EXPECT_EQ(chdir("elsewhere"), 0);
         // Every start-up load then fails too; that the first line tells why is what matters.
         return std::vector<std::string>{NoDataLine(folder + "/elsewhere", folder)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    const std::string folder = fs::canonical(h.Folder()).string();
    const std::vector<std::string> expected = c.arrange(folder);
    std::vector<std::string> lines = RunAndListen(h);
    if (std::string(c.name) == "started from another folder") {
      ASSERT_FALSE(lines.empty());
      lines.resize(1);
    }
    EXPECT_EQ(lines, expected);
  }
}

TEST(StartupMessagesTest, WithoutDataEachFileIsNamedOnceAfterWhereTheGameLooked) {
  ProgramHarness h(false);
  const std::string folder = fs::canonical(h.Folder()).string();
  StderrCapture told;
  ASSERT_EQ(h.Start(), 0);
  std::vector<std::string> lines = told.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], NoDataLine(folder, folder));
  // The credit picture and the 49 pictures of the list (map.png is loaded twice but named once),
  // then the 32 sounds, in load order, each "not found".
  std::vector<std::string> expected = {NoDataLine(folder, folder),
                                       "Zandrel: could not load picture " + folder + "/data/credit.png: not found"};
  for (const char* path : kPicturePaths) {
    const std::string line = "Zandrel: could not load picture " + folder + "/" + path + ": not found";
    if (std::find(expected.begin(), expected.end(), line) == expected.end()) expected.push_back(line);
  }
  for (const char* path : kSoundPaths) {
    expected.push_back("Zandrel: could not load sound " + folder + "/" + path + ": not found");
  }
  EXPECT_EQ(expected.size(), 1u + 1u + 49u + 32u);
  EXPECT_EQ(lines, expected);
  // The game plays on: frames run, and the stage music, missing too, is named once however
  // often it is loaded.
  EXPECT_TRUE(h.RunFrames(10));
  Stage.StageId = 2;
  LoadStageBgm();
  LoadStageBgm();
  EXPECT_EQ(Assets.StageBgm, -1);
  expected.push_back("Zandrel: could not load sound " + folder + "/data/bgm/Stage2.mp3: not found");
  h.Close();
  h.RunFrame();
  EXPECT_EQ(h.End(), 0);
  EXPECT_EQ(told.Lines(), expected);
}

}  // namespace
