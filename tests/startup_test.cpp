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
// `quotedFolder` is the folder as the suggested command quotes it.
std::string NoDataLine(const std::string& current, const std::string& quotedFolder) {
  return "Zandrel: neither data/ nor data.dat is in " + current +
         ", where the game looks for its pictures and sounds: it runs without them. Start it from "
         "its own folder, with data/ or data.dat beside it, as the README says: ./scripts/play.sh "
         "in the repository, or cd " + quotedFolder + " && ./Zandrel";
}

// What standard error held when start-up was over (before the first frame), and at the end.
struct Told {
  std::vector<std::string> atStart;
  std::vector<std::string> atEnd;
};

// Runs the program's start-up, a few frames and its exit, noting what it wrote to standard error
// by the end of start-up and by the end.
Told RunAndListen(ProgramHarness& h) {
  StderrCapture told;
  Told result;
  EXPECT_EQ(h.Start(), 0);
  result.atStart = told.Lines();
  h.RunFrames(5);
  h.Close();
  h.RunFrame();
  EXPECT_EQ(h.End(), 0);
  result.atEnd = told.Lines();
  return result;
}

void ShortenFile(const std::string& path) {
  std::vector<uint8_t> bytes = testdata::ReadFile(path);
  ASSERT_GT(bytes.size(), 100u);
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(testdata::WriteFile(path, bytes));
}

// Packs the folder's data/ into data.dat (leaving out the files `without` names) and removes
// data/; `damage` may change the packed archive, unscrambled, before it is written.
void PackData(const std::string& folder, const std::vector<std::string>& without = {},
              const std::function<void(testdata::PackedArchive*)>& damage = nullptr) {
  std::vector<testdata::ArchiveFile> files = testdata::ReadFolder(folder + "/data");
  std::erase_if(files, [&](const testdata::ArchiveFile& f) {
    return std::find(without.begin(), without.end(), f.path) != without.end();
  });
  ASSERT_EQ(testdata::ReadFolder(folder + "/data").size(), files.size() + without.size());
  testdata::PackedArchive packed = testdata::PackArchive(files, {});
  if (damage) {
    damage(&packed);
    packed.bytes = testdata::ScrambleArchive(packed.plain, packed.layout);
  }
  ASSERT_TRUE(testdata::WriteFile(folder + "/data.dat", packed.bytes));
  fs::remove_all(folder + "/data");
}

// A save.ini of `size` bytes: the default record's, cut or followed by zeros.
void PutSave(const std::string& folder, size_t size) {
  SaveRecord record{};
  record.keyBindings = kDefaultKeyBindings;
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&record), reinterpret_cast<uint8_t*>(&record) + sizeof(record));
  bytes.resize(size, 0);
  ASSERT_TRUE(testdata::WriteFile(folder + "/save.ini", bytes));
}

// The program moved into a folder of this name inside `folder` (without data), and started from
// there; returns the folder's path.
std::string MoveProgramTo(const std::string& folder, const std::string& name) {
  const std::string moved = folder + "/" + name;
  fs::create_directory(moved);
  headless::SetModulePath(moved + "/Zandrel");
  EXPECT_EQ(chdir(moved.c_str()), 0);
  return moved;
}

TEST(StartupMessagesTest, ThePlayerIsToldOnceAtStartUpOfWhatIsWrongAndOfNothingWhenAllIsWell) {
  struct Case {
    const char* name;
    // Lays the folder out (the program's folder and the current directory) and gives the lines
    // the player must see: all of them by the end of start-up, before the first frame, and no
    // more by the end.
    std::function<std::vector<std::string>(const std::string& folder)> arrange;
    // What must hold of the folder after the run (when given).
    std::function<void(const std::string& folder)> after = nullptr;
  };
  const Case cases[] = {
      {"all is well", [](const std::string&) { return std::vector<std::string>{}; }},
      {"all is well, save.ini of 904 bytes kept from an earlier run",
       [](const std::string& folder) {
         PutSave(folder, 904);
         return std::vector<std::string>{};
       }},
      {"data.dat in place of data/",
       [](const std::string& folder) {
         PackData(folder);
         return std::vector<std::string>{};
       }},
      {"a missing picture",
       [](const std::string& folder) {
         fs::remove(folder + "/data/image/pause.png");
         return std::vector<std::string>{"Zandrel: could not load picture " + folder +
                                         "/data/image/pause.png: not found"};
       }},
      {"a picture that is no picture",
       [](const std::string& folder) {
         testdata::WriteFile(folder + "/data/image/pause.png", {'p', 'a', 'u', 's', 'e'});
         return std::vector<std::string>{"Zandrel: could not load picture " + folder +
                                         "/data/image/pause.png: not a PNG or JPEG picture"};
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
      {"data.dat cut short",
       [](const std::string& folder) {
         PackData(folder);
         ShortenFile(folder + "/data.dat");
         return std::vector<std::string>{"Zandrel: could not load pictures and sounds from " + folder +
                                         "/data.dat: it is cut short"};
       }},
      {"data.dat that is no archive",
       [](const std::string& folder) {
         fs::remove_all(folder + "/data");
         testdata::WriteFile(folder + "/data.dat", std::vector<uint8_t>(5000, 'z'));
         return std::vector<std::string>{"Zandrel: could not load pictures and sounds from " + folder +
                                         "/data.dat: it is not an archive"};
       }},
      {"data.dat whose tables are damaged",
       [](const std::string& folder) {
         PackData(folder, {}, [](testdata::PackedArchive* packed) {
           // The directory table's offset past the table block.
           for (int i = 20; i < 24; ++i) packed->plain[i] = 0xEE;
         });
         return std::vector<std::string>{"Zandrel: could not load pictures and sounds from " + folder +
                                         "/data.dat: its tables are damaged"};
       }},
      {"data.dat that is no archive, beside data/: data/ is read, as from a folder without data.dat",
       [](const std::string& folder) {
         testdata::WriteFile(folder + "/data.dat", std::vector<uint8_t>(5000, 'z'));
         return std::vector<std::string>{};
       },
       [](const std::string&) { EXPECT_GT(Assets.PictureHandles[PicTitle], 0); }},
      {"data.dat with a damaged entry",
       [](const std::string& folder) {
         PackData(folder, {}, [](testdata::PackedArchive* packed) {
           for (const testdata::ArchiveEntryLayout& e : packed->layout.entries) {
             if (e.path != "se/Hit1.wav") continue;
             ASSERT_TRUE(e.compressed);
             // The block's size field: more bytes than are stored.
             for (int i = 4; i < 8; ++i) packed->plain[e.data + i] = 0xFF;
             return;
           }
           ADD_FAILURE() << "no entry se/Hit1.wav";
         });
         return std::vector<std::string>{"Zandrel: could not load sound " + folder + "/data/se/Hit1.wav: its entry in " +
                                         folder + "/data.dat is damaged"};
       }},
      {"data.dat without a file",
       [](const std::string& folder) {
         PackData(folder, {"image/pause.png"});
         return std::vector<std::string>{"Zandrel: could not load picture " + folder +
                                         "/data/image/pause.png: not in " + folder + "/data.dat"};
       }},
      {"a read-only save.ini",
       [](const std::string& folder) {
         PutSave(folder, 904);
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
      {"an empty save.ini",
       [](const std::string& folder) {
         PutSave(folder, 0);
         return std::vector<std::string>{
             "Zandrel: " + folder +
             "/save.ini is 0 bytes, not 904: it is used as it reads, and what is missing reads as zero, so all "
             "ten key bindings are unbound until OPTION sets them (attack, jump, evade, special, up, down, left, "
             "right, Start, Select)"};
       }},
      {"a save.ini of 100 bytes",
       [](const std::string& folder) {
         PutSave(folder, 100);
         return std::vector<std::string>{
             "Zandrel: " + folder +
             "/save.ini is 100 bytes, not 904: it is used as it reads, and what is missing reads as zero, so "
             "all ten key bindings are unbound until OPTION sets them (attack, jump, evade, special, up, down, "
             "left, right, Start, Select)"};
       }},
      {"a save.ini cut after the first four bindings",
       [](const std::string& folder) {
         PutSave(folder, 0x360);
         return std::vector<std::string>{
             "Zandrel: " + folder +
             "/save.ini is 864 bytes, not 904: it is used as it reads, and what is missing reads as zero, so "
             "6 of the ten key bindings are unbound until OPTION sets them (up, down, left, right, Start, "
             "Select)"};
       }},
      {"a save.ini cut after the bindings",
       [](const std::string& folder) {
         PutSave(folder, 0x380);
         return std::vector<std::string>{
             "Zandrel: " + folder +
             "/save.ini is 896 bytes, not 904: it is used as it reads, and what is missing reads as zero; the "
             "key bindings are all in it"};
       }},
      {"a save.ini of 1000 bytes",
       [](const std::string& folder) {
         PutSave(folder, 1000);
         return std::vector<std::string>{
             "Zandrel: " + folder +
             "/save.ini is 1000 bytes, not 904: only its first 904 bytes are used and the 96 after them are "
             "ignored; the next save writes 904 bytes"};
       },
       [](const std::string& folder) { EXPECT_EQ(fs::file_size(folder + "/save.ini"), 904u); }},
      {"no data, started from the program's folder",
       [](const std::string& folder) {
         fs::remove_all(folder + "/data");
         // One line, and none for each file the start-up then does not find.
         return std::vector<std::string>{NoDataLine(folder, "'" + folder + "/'")};
       }},
      {"started from another folder",
       [](const std::string& folder) {
         fs::create_directory(folder + "/elsewhere");
         EXPECT_EQ(chdir("elsewhere"), 0);
         return std::vector<std::string>{NoDataLine(folder + "/elsewhere", "'" + folder + "/'")};
       }},
      {"no data in a folder whose name holds an escape sequence, a newline, a carriage return, a tab, "
       "DEL and a quote",
       [](const std::string& folder) {
         MoveProgramTo(folder, "my \x1b[2J\nZandrel:\r\t\x7f forged's");
         // Printed escaped; the command quotes the folder, its own quote closed and reopened.
         const std::string shown = folder + "/my \\x1b[2J\\nZandrel:\\r\\t\\x7f forged's";
         const std::string quoted = "'" + folder + "/my \\x1b[2J\\nZandrel:\\r\\t\\x7f forged'\\''s/'";
         return std::vector<std::string>{NoDataLine(shown, quoted)};
       }},
      {"a cut PNG in a folder whose name holds C1 controls, bytes that are not UTF-8, and UTF-8",
       [](const std::string& folder) {
         const std::string moved = MoveProgramTo(folder, "\xc2\x9b" "31m \xff\xfe 日本 é");
         fs::rename(folder + "/data", moved + "/data");
         ShortenFile(moved + "/data/image/Title.png");
         return std::vector<std::string>{"Zandrel: could not load picture " + folder +
                                         "/\\xc2\\x9b31m \\xff\\xfe 日本 é/data/image/Title.png: the PNG is cut short"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    const std::string folder = fs::canonical(h.Folder()).string();
    const std::vector<std::string> expected = c.arrange(folder);
    const Told told = RunAndListen(h);
    EXPECT_EQ(told.atStart, expected);
    EXPECT_EQ(told.atEnd, expected);
    // Whatever a name held, no control byte reached the terminal.
    for (const std::string& line : told.atEnd) {
      EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char ch) { return (ch >= 0 && ch < 0x20) || ch == 0x7f; })) << line;
    }
    if (c.after) c.after(folder);
  }
}

TEST(StartupMessagesTest, WithoutDataOnlyWhereTheGameLookedIsToldThroughPlay) {
  ProgramHarness h(false);
  const std::string folder = fs::canonical(h.Folder()).string();
  StderrCapture told;
  ASSERT_EQ(h.Start(), 0);
  const std::vector<std::string> expected = {NoDataLine(folder, "'" + folder + "/'")};
  EXPECT_EQ(told.Lines(), expected);
  // Every start-up load was still made, and failed.
  EXPECT_EQ(Assets.PictureHandles[PicTitle], -1);
  // The game plays on: frames run, and the stage music, missing from the same folder, is not
  // named either.
  EXPECT_TRUE(h.RunFrames(10));
  Stage.StageId = 2;
  LoadStageBgm();
  EXPECT_EQ(Assets.StageBgm, -1);
  h.Close();
  h.RunFrame();
  EXPECT_EQ(h.End(), 0);
  EXPECT_EQ(told.Lines(), expected);
}

}  // namespace
