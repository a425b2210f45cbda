// Reading the platform's call log in tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless.h"

// The logged calls of one platform function, in order.
std::vector<platform::LoggedCall> CallsOf(const std::string& function);
// The logged calls of any of these functions, in the order they were made.
std::vector<platform::LoggedCall> CallsOf(std::initializer_list<const char*> functions);
