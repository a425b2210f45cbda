// Telling the player what went wrong where the game plays on regardless: a picture or sound that
// did not load, a save file that cannot be kept. Each text goes to standard error once, however
// often the game meets the problem again (a missing stage music at every stage, save.ini at every
// frame of a stage-clear sequence).
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/internal.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::set<std::string> g_told;

}  // namespace

void ResetProblemReports() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_told.clear();
}

std::string AbsolutePath(const char* path) {
  if (path == nullptr || path[0] == '/') return path != nullptr ? path : "";
  char cwd[4096];
  if (getcwd(cwd, sizeof(cwd)) == nullptr) return path;
  std::string result = cwd;
  if (result.back() != '/') result += '/';
  return result + path;
}

void ReportLoadFailure(const char* kind, const char* path, const char* why) {
  ReportProblem(("could not load " + std::string(kind) + " " + AbsolutePath(path) + ": " +
                 (why != nullptr ? why : "unknown error"))
                    .c_str());
}

}  // namespace platform

void ReportProblem(const char* text) {
  if (text == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(platform::g_mutex);
    if (!platform::g_told.insert(text).second) return;
  }
  const std::string& title = platform::CurrentSettings().title;
  std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text);
}
