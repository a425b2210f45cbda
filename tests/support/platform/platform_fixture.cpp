/*
 * Resets the platform and file-access table and moves into the temporary folder; TearDown ends the
 * platform and moves back.
 */
#include "platform_fixture.h"

#include <unistd.h>

#include "archive/file_access.h"
#include "platform/platform.h"

void PlatformTest::SetUp() {
  char cwd[4096];
  originalDirectory_ = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
  headless::ResetPlatform();
  InstallFileAccessTable(nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

void PlatformTest::TearDown() {
  PlatformEnd();
  ASSERT_EQ(chdir(originalDirectory_.c_str()), 0);
}
