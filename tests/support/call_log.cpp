#include "call_log.h"

#include "platform/platform.h"

std::vector<platform::LoggedCall> CallsOf(const std::string& function) {
  std::vector<platform::LoggedCall> calls;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    if (call.function == function) calls.push_back(call);
  }
  return calls;
}

bool IsLogged(const std::string& function) {
  headless::ClearCallLog();
  if (function == "DrawBox") {
    DrawBox(0, 0, 0, 0, 0, FALSE);
  } else if (function == "DrawGraph") {
    DrawGraph(0, 0, -1, FALSE);
  } else if (function == "LoadSoundMem") {
    DeleteSoundMem(LoadSoundMem("", 3, -1), FALSE);
  } else {
    return false;
  }
  const bool logged = !CallsOf(function).empty();
  headless::ClearCallLog();
  return logged;
}
