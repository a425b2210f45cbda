/*
 * Creates a uniquely named folder with mkdtemp and removes it with its contents when the TempDir
 * goes. Also checks whether other users can pass through every folder on the way to a path.
 */
#include "temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
  std::string pattern = (std::filesystem::path(parent) / "zandrel-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and creates the folder; if that fails, the test run is
  // aborted.
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  path_ = made;
}

TempDir::~TempDir() { RemoveTree(path_); }

void RemoveTree(const std::string& path) {
  // Errors are ignored, so a tree that is already gone or partly unreadable does not throw.
  std::error_code ignored;
  // A test may leave read-only files behind; make everything removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path, ignored);
}

bool OpenToOtherUsers(const std::string& folder) {
  std::error_code error;
  // An absolute path lets the upward walk reach the root.
  std::filesystem::path way = std::filesystem::absolute(folder, error);
  if (error) return false;
  for (;;) {
    struct stat st;
    // Each level must exist, be a folder and carry the others' execute bit; any miss ends the walk
    // with false.
    if (stat(way.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IXOTH) == 0) return false;
    // At the root, parent_path returns the same path, so the upward walk stops here.
    if (way == way.root_path()) return true;
    way = way.parent_path();
  }
}
