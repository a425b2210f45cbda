// The level files are stagegen's output: the built tool, run into a fresh folder, writes exactly
// the stage files committed in stages/, byte for byte. A recipe changed without the files written
// again, or a level file edited by hand without its recipe, fails here (a hand edit that is meant
// to stay belongs in the recipe, or stagegen would undo it on its next run).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "testdata.h"

namespace {

namespace fs = std::filesystem;

// The stage_NNN.txt files of a folder, by name.
std::set<std::string> StageFiles(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("stage_", 0) == 0 && entry.path().extension() == ".txt") names.insert(name);
  }
  return names;
}

// Around where two lines part, so that a 320-column row stays readable.
std::string Around(const std::string& line, size_t column) {
  const size_t first = column < 20 ? 0 : column - 20;
  return "\"" + line.substr(first, 40) + "\"";
}

// Where two texts first part ("line L, column C: committed ... generated ..."), or "" when they
// are the same.
std::string FirstDifference(const std::string& committed, const std::string& generated) {
  if (committed == generated) return "";
  std::istringstream a(committed);
  std::istringstream b(generated);
  std::string lineA;
  std::string lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "the same lines, other line ends";
    if (!moreA) return "line " + std::to_string(line) + ": the committed file ends, stagegen writes on";
    if (!moreB) return "line " + std::to_string(line) + ": stagegen's file ends, the committed one goes on";
    if (lineA != lineB) {
      const size_t column = static_cast<size_t>(
          std::mismatch(lineA.begin(), lineA.end(), lineB.begin(), lineB.end()).first - lineA.begin());
      return "line " + std::to_string(line) + ", column " + std::to_string(column + 1) + ": committed " +
             Around(lineA, column) + ", generated " + Around(lineB, column);
    }
  }
}

TEST(StagegenTest, WritesExactlyTheCommittedLevelFiles) {
  const fs::path stages = STAGES_DIR;
  TempDir out;
  const std::vector<std::string> command = {STAGEGEN_TOOL, (stages / "legend.txt").string(), out.path()};
  ASSERT_EQ(RunProgram(command, Unheard::Output), 0) << ShellCommand(command);

  const std::set<std::string> written = StageFiles(out.path());
  const std::set<std::string> committed = StageFiles(stages);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written, committed) << "stagegen writes other stages than stages/ holds";
  for (const std::string& name : written) {
    if (committed.count(name) == 0) continue;
    const std::string difference = FirstDifference(testdata::ReadText(stages / name), testdata::ReadText(out / name));
    EXPECT_EQ(difference, "") << name << " is not what stagegen writes; run `build/stagegen stages/legend.txt "
                              << "stages` after changing a recipe, or put a hand edit into its recipe";
  }
}

}  // namespace
