// The start-up record: the program's folder, where the save file is kept, the quit asked for on
// the title menu and the window mode the program's entry asks for. Start-up (app/startup) reads
// and writes it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct StartupState {
  char ExeDir[256] = {};      // the program's folder with its trailing '/'; empty when unknown
  uint8_t QuitRequested = 0;  // set by the title menu's "SHUTDOWN"
  // What the program asks ChangeWindowMode for: TRUE in the windowed program, FALSE in the
  // full-screen one. Each program's entry sets it before WinMain.
  int WindowMode = TRUE;
};
extern StartupState Startup;
void ResetStartupState();
