// What a test's code writes to standard error, caught while the capture lives: the messages the
// game gives the player go there.
#pragma once

#include <string>
#include <vector>

class StderrCapture {
 public:
  StderrCapture();   // from here on, standard error goes to a file of the capture's
  ~StderrCapture();  // standard error is given back
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written so far, and the same cut into lines (without their '\n').
  std::string Text() const;
  std::vector<std::string> Lines() const;
  // The lines that contain `part`.
  std::vector<std::string> LinesWith(const std::string& part) const;

 private:
  int saved_ = -1;
  int file_ = -1;
};
