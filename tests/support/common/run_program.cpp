/*
 * Starts a program with posix_spawn, handing it the arguments directly with no shell in between.
 * It silences one of the program's streams and waits for its exit status. ShellCommand only
 * formats a command line for messages and runs nothing.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

int RunProgram(const std::vector<std::string>& command, Unheard unheard) {
  if (command.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  const int quiet = unheard == Unheard::Output ? STDOUT_FILENO : STDERR_FILENO;
  // Opening /dev/null onto the chosen descriptor in the child hides that stream; the other stays
  // shared with the test.
  posix_spawn_file_actions_addopen(&actions, quiet, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  // posix_spawn does not search PATH, so command[0] must be a path to the program.
  const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait, and EINTR retries it; any other error gives -1.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child killed by a signal did not exit, so it gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellCommand(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& argument : command) {
    line += line.empty() ? "'" : " '";
    // A quote inside an argument closes the quoted span, adds an escaped quote and reopens the
    // span, so it's becomes 'it'\''s'.
    for (const char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}
