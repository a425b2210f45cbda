// Runs one of the project's programs (a tool, a generator) from a test, its arguments passed as
// they are: no shell reads them, so a path with a space, a quote or any other byte in it is one
// argument, whatever folder the test runs in.
#pragma once

#include <string>
#include <vector>

// Which of the program's standard streams is not wanted (it goes to /dev/null); the other one is
// the test's own.
enum class Unheard { Output, Errors };

// Runs command[0] with the rest as its arguments and waits for it. Its exit status; -1 when it
// could not be started or did not exit by itself.
int RunProgram(const std::vector<std::string>& command, Unheard unheard);

// The command as a shell would take it, every argument in single quotes: for the messages of a
// failed test, so that it can be run again by hand.
std::string ShellCommand(const std::vector<std::string>& command);
