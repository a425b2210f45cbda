// A fresh game and platform for every test, in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "platform/headless.h"
#include "platform_fixture.h"
#include "temp_dir.h"

// Resets the platform and every area of the game; the current directory is a fresh temporary
// folder (`dir`), and the program's path is `dir`/bin/Zandrel, so its folder is `dir`/bin/.
class GameTest : public PlatformTest {
 protected:
  void SetUp() override;

  std::string ExeFolder() const { return dir / "bin"; }
  // Writes the stand-in data/ tree under the current directory.
  void WriteDataTree();
};
