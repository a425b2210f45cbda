#include <sys/stat.h>

#include <filesystem>

#include "game_fixture.h"
#include "save.h"
#include "startup.h"

namespace {

class StartupTest : public GameTest {};

TEST_F(StartupTest, NormalEndWritesTheSaveFileBesideTheProgram) {
  headless::RequestCloseAfterFlips(5);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(std::filesystem::file_size(ExeFolder() + "/save.ini"), 904u);
  EXPECT_STREQ(Startup.ExeDir, (ExeFolder() + "/").c_str());
}

}  // namespace
