// A temporary folder for a test, removed with everything in it when the object goes.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();                                  // in the temporary folder (TMPDIR, else /tmp)
  explicit TempDir(const std::string& parent);  // in `parent`
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Removes `path` with everything below it, read-only files and folders included.
void RemoveTree(const std::string& path);

// Whether a user other than the folder's owner can reach `folder`: every folder on the way to it,
// itself included, lets others pass.
bool OpenToOtherUsers(const std::string& folder);
