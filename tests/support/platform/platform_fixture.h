// A fresh platform on the headless backend for every test, in a temporary folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "platform/headless.h"
#include "temp_dir.h"

// Resets the platform and installs the archive-aware file-access table; the current directory
// is a fresh temporary folder (`dir`). The platform is ended after the test.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempDir dir;

 private:
  std::string originalDirectory_;
};
