// The current directory.
#include <unistd.h>

#include <cstring>

#include "os/current_directory.h"

// Returns 1 only when chdir succeeds; a null path fails without calling chdir.
int SetCurrentDirectoryA(const char* path) { return path != nullptr && chdir(path) == 0 ? 1 : 0; }

// Returns 0 for a null buffer, a zero size, or a path that does not fit; otherwise the path's
// length without its terminator.
unsigned GetCurrentDirectoryA(unsigned size, char* buffer) {
  if (buffer == nullptr || size == 0 || getcwd(buffer, size) == nullptr) return 0;
  return static_cast<unsigned>(std::strlen(buffer));
}
