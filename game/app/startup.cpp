#include "app/startup.h"

#include <cstring>

#include "app/assets.h"
#include "archive/file_access.h"
#include "front/scenes.h"
#include "platform/platform.h"
#include "world/save.h"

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

int StartProgram(void* instance) {
  SetWindowIconID(103);
  SetOutApplicationLogValidFlag(FALSE);
  SetArchiveExtension("dat");
  RecordExeDir(instance);
  ChangeWindowMode(Startup.WindowMode);
  SetMainWindowText("Zandrel");
  if (PlatformInit() == -1) return -1;
  if (SetDrawScreen(SCREEN_BACK) != 0) return -1;
  LoadAll();
  return 0;
}

bool RunFrame() {
  if (ProcessMessage() != 0) return false;
  if (ClearDrawScreen(nullptr) != 0) return false;
  if (Startup.QuitRequested) return false;
  SetDrawScreen(SCREEN_BACK);
  RunScene();
  // The wipe comes after the scene's step so that its bars cover whatever the scene drew.
  UpdateScreenWipe();
  ScreenFlip();
  return true;
}

int EndProgram() {
  WriteSaveFile();
  PlatformEnd();
  return 0;
}

int WinMain(void* instance, void*, char*, int) {
  const int startCode = StartProgram(instance);
  if (startCode != 0) return startCode;
  while (RunFrame()) {
  }
  return EndProgram();
}
