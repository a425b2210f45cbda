// A fresh game and platform for every test, in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "platform/headless.h"

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Resets the platform and every area of the game; the current directory is a fresh temporary
// folder (`dir`), and the program's path is `dir`/bin/Zandrel, so its folder is `dir`/bin/.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string ExeFolder() const { return dir / "bin"; }
  // Writes the stand-in data/ tree under the current directory.
  void WriteDataTree();

  TempDir dir;

 private:
  std::string originalDirectory_;
};
