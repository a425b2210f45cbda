// The program's entry. Zandrel and ZandrelExclusive are built from this file; they differ only in
// the window mode they ask the platform for.
#include "app/startup.h"
#include "platform/desktop.h"
#include "platform/platform.h"

int main() {
  Startup.WindowMode = ZANDREL_WINDOW_MODE;
  platform::InstallProgramBackend();
  return WinMain(nullptr, nullptr, nullptr, 0);
}
