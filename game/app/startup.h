// Start-up, the frame loop and the exit.
#pragma once

#include "world/startup.h"

// The three phases of the program's life, which WinMain chains. A test can run them itself to
// drive the real program frame by frame.
//
// Start-up: configures and initialises the platform, records the program's folder, loads every
// asset and reads save.ini. Returns 0 when the frame loop may run, or -1 when the platform could
// not be initialised or the back buffer not selected: the program must then end at once with
// that code, and EndProgram must not run.
int StartProgram(void* instance);
// One pass of the frame loop: takes the input, clears the back buffer, runs the scene's step and
// the screen wipe and flips the page. Returns false, having drawn nothing, when the loop must
// end (the window was closed, the clear failed or "SHUTDOWN" was chosen).
bool RunFrame();
// The exit: writes save.ini and shuts the platform down. Returns the exit code, 0.
int EndProgram();

// The whole life of the program: start-up, the frame loop, the exit. Returns the exit code.
int WinMain(void* instance, void* prevInstance, char* commandLine, int showMode);
