#include "app/startup.h"

#include <cstring>

#include "app/assets.h"
#include "app/save.h"
#include "archive/file_access.h"
#include "front/scenes.h"
#include "platform/platform.h"

StartupState Startup;
int ProgramWindowMode = TRUE;

void ResetStartupState() { Startup = StartupState{}; }

namespace {

// The program's folder: the module path cut after its last '/'. A path that did not fit the
// buffer leaves the folder unknown, so that no file lands in a wrong one.
void RecordExeDir(void* instance) {
  char* dir = Startup.ExeDir;
  unsigned length = GetModuleFileNameA(instance, dir, sizeof(Startup.ExeDir));
  if (length == 0 || length >= sizeof(Startup.ExeDir)) {
    std::memset(dir, 0, sizeof(Startup.ExeDir));
    return;
  }
  for (int i = static_cast<int>(length); i >= 0 && dir[i] != '/'; --i) dir[i] = '\0';
}

}  // namespace

int WinMain(void* instance, void*, char*, int) {
  SetWindowIconID(103);
  SetOutApplicationLogValidFlag(FALSE);
  SetArchiveExtension("dat");
  RecordExeDir(instance);
  ChangeWindowMode(ProgramWindowMode);
  SetMainWindowText("Zandrel");
  if (PlatformInit() == -1) return -1;
  if (SetDrawScreen(SCREEN_BACK) != 0) return -1;
  LoadAll();

  while (ProcessMessage() == 0) {
    if (ClearDrawScreen(nullptr) != 0) break;
    if (Startup.QuitRequested) break;
    SetDrawScreen(SCREEN_BACK);
    RunScene();
    UpdateScreenWipe();
    ScreenFlip();
  }

  WriteSaveFile();
  PlatformEnd();
  return 0;
}
