/*
 * Keeps only the headless platform's logged calls to one named function, in the order they were
 * logged.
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
