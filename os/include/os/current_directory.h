// The process's current directory, under the names the game and the archive reader both call.
#pragma once

int SetCurrentDirectoryA(const char* path);                  // nonzero on success
unsigned GetCurrentDirectoryA(unsigned size, char* buffer);  // length, 0 on failure
