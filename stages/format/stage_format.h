// The level files: a legend of cell characters and one text file per stage table, turned into
// constant C++ tables at build time. Every fault is reported with its file, line and column.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stagefmt {

constexpr int kRows = 24;
constexpr int kFullWidth = 320;
constexpr int kArenaWidth = 30;

struct Diagnostic {
  std::string file;
  int line = 0;    // 1-based
  int column = 0;  // 1-based; 0 when the fault is the file as a whole
  std::string message;
  // "file:line:column: error: message", the form editors and build logs understand.
  std::string ToString() const;
};

struct LegendEntry {
  int32_t code = 0;
  std::string name;
};

// One character per cell code.
struct Legend {
  std::map<char, LegendEntry> entries;
};

struct StageFile {
  std::string file;
  int stageId = -1;
  int stageLine = 0;  // line of the @stage directive
  int width = 0;
  int sameAs = -1;    // the stage whose table this one is, or -1
  int sameAsLine = 0;
  std::vector<int32_t> cells;  // row after row; empty for a same-as stage
};

// Every table the game ships, with its width: 30 columns for the arenas, 320 for the rest.
struct ExpectedTable {
  int stageId;
  int width;
};
const std::vector<ExpectedTable>& ExpectedTables();

// Each returns false and appends to `errors` when the text is malformed.
bool ParseLegend(const std::string& text, const std::string& file, Legend* legend,
                 std::vector<Diagnostic>* errors);
bool ParseStageFile(const std::string& text, const std::string& file, const Legend& legend,
                    StageFile* stage, std::vector<Diagnostic>* errors);
// The files together: exactly the expected stages, each once, with their widths, and every
// same-as naming a stage that has a grid of the same width.
bool CheckStageSet(const std::vector<StageFile>& stages, std::vector<Diagnostic>* errors);

// The C++ source of the tables (see game/play/stage_tables.h).
std::string EmitTables(const std::vector<StageFile>& stages);

}  // namespace stagefmt
