/*
 * Prepares each game test with the platform set up, a reset game state and a program path inside
 * the test's folder.
 */
#include "game_fixture.h"

#include <filesystem>

#include "app/game_state.h"
#include "testdata.h"

void GameTest::SetUp() {
  PlatformTest::SetUp();
  // After a fatal failure in the platform setup, the rest is skipped.
  if (HasFatalFailure()) return;
  ResetGameState();
  std::filesystem::create_directories(ExeFolder());
  headless::SetModulePath(ExeFolder() + "/Zandrel");
}

// Writes into the current directory, which is the test's temporary folder.
void GameTest::WriteDataTree() { testdata::WriteGameDataTree("."); }
