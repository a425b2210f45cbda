/*
 * Each test runs in a fresh temporary folder as its current directory, with the platform and game
 * reset and the program's path set inside it; TearDown ends the platform and goes back to the
 * starting directory before the folder is removed.
 */
#include "game_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/game_state.h"
#include "archive/file_access.h"
#include "platform/platform.h"
#include "testdata.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-test-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so the pattern needs a writable buffer.
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may leave read-only files behind; make everything removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

void GameTest::SetUp() {
  char cwd[4096];
  // Falls back to the root if the current directory can't be read.
  originalDirectory_ = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
  headless::ResetPlatform();
  ResetGameState();
  InstallFileAccessTable(nullptr);
  std::filesystem::create_directories(ExeFolder());
  headless::SetModulePath(ExeFolder() + "/Zandrel");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

void GameTest::TearDown() {
  PlatformEnd();
  ASSERT_EQ(chdir(originalDirectory_.c_str()), 0);
}

void GameTest::WriteDataTree() { testdata::WriteGameDataTree("."); }
