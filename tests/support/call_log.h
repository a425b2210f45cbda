// Reading the platform's call log in tests.
#pragma once

#include <string>
#include <vector>

#include "platform/headless.h"

// The logged calls of one platform function, in order.
std::vector<platform::LoggedCall> CallsOf(const std::string& function);

// Whether the platform logs calls of `function` (probed by one harmless call, which is then
// removed from the log together with everything logged before it). Drawing and sound calls
// are logged once the platform's renderer and mixer log them; tests of what is drawn or
// loaded skip until then.
bool IsLogged(const std::string& function);
