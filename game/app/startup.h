// Start-up, the frame loop and the exit.
#pragma once

#include <cstdint>

struct StartupState {
  char ExeDir[256] = {};      // the program's folder with its trailing '/'; empty when unknown
  uint8_t QuitRequested = 0;  // set by the title menu's "SHUTDOWN"
};
extern StartupState Startup;
void ResetStartupState();

// What the program asks ChangeWindowMode for: TRUE in the windowed program, FALSE in the
// full-screen one. Each program's entry sets it before WinMain.
extern int ProgramWindowMode;

// The whole life of the program: start-up, the frame loop, the exit. Returns the exit code.
int WinMain(void* instance, void* prevInstance, char* commandLine, int showMode);
