// stagec: turns the level files into the C++ source of the constant stage tables.
//   stagec <legend.txt> <output.cpp> <stage file>...
// A malformed file stops the build with its file, line and column.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "stage_format.h"

namespace {

// Binary mode leaves \r\n for SplitLines to strip. Returns false when the file cannot be opened or
// reading fails.
bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return !in.bad();
}

}  // namespace

// Exits with 2 on a wrong command line, 1 on any fault in the files or the output, and 0 once the
// tables are written.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: stagec <legend.txt> <output.cpp> <stage file>...\n";
    return 2;
  }
  const std::string legendPath = argv[1];
  const std::string outputPath = argv[2];
  std::vector<stagefmt::Diagnostic> errors;

  std::string text;
  stagefmt::Legend legend;
  if (!ReadText(legendPath, &text)) {
    errors.push_back({legendPath, 0, 0, "cannot be read"});
  } else {
    stagefmt::ParseLegend(text, legendPath, &legend, &errors);
  }

  std::vector<stagefmt::StageFile> stages;
  // Stage files are parsed only after the legend parsed cleanly, since every grid cell is looked
  // up in it.
  if (errors.empty()) {
    for (int i = 3; i < argc; ++i) {
      const std::string path = argv[i];
      if (!ReadText(path, &text)) {
        errors.push_back({path, 0, 0, "cannot be read"});
        continue;
      }
      stagefmt::StageFile stage;
      if (stagefmt::ParseStageFile(text, path, legend, &stage, &errors)) stages.push_back(std::move(stage));
    }
    // The set check runs only when every file parsed, so a stage lost to its own file's faults is
    // not reported again as missing.
    if (errors.empty()) stagefmt::CheckStageSet(stages, &errors);
  }

  if (!errors.empty()) {
    for (const stagefmt::Diagnostic& error : errors) std::cerr << error.ToString() << '\n';
    // Removing the old output keeps a build from going on with tables from an earlier run.
    std::remove(outputPath.c_str());
    return 1;
  }

  const std::string source = stagefmt::EmitTables(stages);
  // Written under a temporary name and then renamed, so the output path never holds half-written
  // source.
  const std::string temporary = outputPath + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) {
      std::cerr << outputPath << ": error: cannot be written\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
    std::cerr << outputPath << ": error: cannot be written\n";
    return 1;
  }
  return 0;
}
