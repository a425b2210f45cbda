// Reading the platform's call log in tests.
#pragma once

#include <string>
#include <vector>

#include "platform/headless.h"

// The logged calls of one platform function, in order.
std::vector<platform::LoggedCall> CallsOf(const std::string& function);
