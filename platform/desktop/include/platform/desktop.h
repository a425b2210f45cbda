// The desktop backend (SDL2): what a program needs to run on it. The rest of the platform is
// reached through platform/platform.h.
#pragma once

namespace platform {

// Makes the desktop backend the one the platform runs on; call it before PlatformInit.
void InstallProgramBackend();

}  // namespace platform
