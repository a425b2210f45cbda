/*
 * Filters the headless platform's call log by function name, keeping the log's order.
 */
#include "call_log.h"

#include "platform/platform.h"

std::vector<platform::LoggedCall> CallsOf(const std::string& function) {
  std::vector<platform::LoggedCall> calls;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    if (call.function == function) calls.push_back(call);
  }
  return calls;
}

std::vector<platform::LoggedCall> CallsOf(std::initializer_list<const char*> functions) {
  std::vector<platform::LoggedCall> calls;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    for (const char* function : functions) {
      // The break keeps a call from being added twice when a name appears twice in the list.
      if (call.function == function) {
        calls.push_back(call);
        break;
      }
    }
  }
  return calls;
}
