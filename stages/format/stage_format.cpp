/*
 * Parses a legend file and one file per stage into StageFile records, checks the whole set against
 * the stage inventory, and writes the records out as C++ source for constant tables. Text is cut
 * up by SplitLines and SplitWords. ParseLegend fills a Legend, and ParseStageFile copies that
 * Legend and may extend it per file through @legend. Each parse reports faults through its own
 * Reporter, which appends Diagnostics. EmitTables relies on CheckStageSet having passed first,
 * because it looks up each @same-as target with at() and reads 24 * width cells per grid.
 */
#include "stage_format.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <sstream>

#include "stage_inventory.h"

namespace stagefmt {

// A column of 0 is left out, so a whole-file fault reads like "legend.txt:1: error: the legend
// defines no character"; the line is printed even when it is 0.
std::string Diagnostic::ToString() const {
  std::ostringstream out;
  out << file << ':' << line << ':';
  if (column > 0) out << column << ':';
  out << " error: " << message;
  return out.str();
}

// Built once on the first call as a function-local static, so its entries follow kStageInventory
// one for one and in the same order.
const std::vector<ExpectedTable>& ExpectedTables() {
  // The stage tables and their widths are the inventory's rows: one list of stages for the
  // compiler, the generator and the level tests.
  static const std::vector<ExpectedTable> tables = [] {
    std::vector<ExpectedTable> list;
    for (int i = 0; i < kStageInventoryCount; ++i) {
      list.push_back({kStageInventory[i].stageId, kStageInventory[i].width});
    }
    return list;
  }();
  return tables;
}

namespace {

// The lines of a text, each without its end-of-line characters.
std::vector<std::string> SplitLines(const std::string& text) {
  // Diagnostics use the index in this vector plus one as the line number, so empty lines are kept;
  // a final newline adds no extra line, e.g. "a\r\nb\n" gives {"a", "b"}.
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      // Only a \r right before \n is stripped; a \r elsewhere stays part of the line.
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // Text without a final newline still yields its last line.
  if (!current.empty()) {
    if (current.back() == '\r') current.pop_back();
    lines.push_back(current);
  }
  return lines;
}

bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

// A comment must start in column 1; "  // x" is not one, and the callers then reject it as an
// indented legend line or an unexpected stage-file line.
bool IsComment(const std::string& line) { return line.rfind("//", 0) == 0; }

// A cell character: any visible ASCII character.
bool IsCellChar(char c) { return c > ' ' && c < 127; }

// A word of a line and its 1-based column.
struct Word {
  std::string text;
  int column = 0;
};

// Words are runs of characters other than space and tab, scanned from index `from`; a tab counts
// as one column, so "a\tbc" gives "a" at 1 and "bc" at 3.
std::vector<Word> SplitWords(const std::string& line, size_t from = 0) {
  std::vector<Word> words;
  size_t i = from;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return words;
}

// Only an optional sign followed by decimal digits passes, so "", "-", " 7" and "7x" fail before
// strtoll runs, while "+7" and "007" pass; `value` is written only on success.
bool ParseInt(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  }
  // errno is cleared first because strtoll sets it only on overflow; an out-of-range number
  // reports ERANGE and is rejected even when the clamped result would fall inside [low, high].
  errno = 0;
  long long parsed = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// Collects the diagnostics of one file; failed() reflects only errors raised through this
// Reporter, not entries already in the shared vector, so each parse's result speaks for its own
// file.
class Reporter {
 public:
  Reporter(const std::string& file, std::vector<Diagnostic>* errors) : file_(file), errors_(errors) {}
  void Error(int line, int column, const std::string& message) {
    errors_->push_back({file_, line, column, message});
    failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  // A reference: the file name given to the constructor must outlive the Reporter.
  const std::string& file_;
  std::vector<Diagnostic>* errors_;
  bool failed_ = false;
};

std::string Quote(char c) { return std::string("'") + c + "'"; }

// A legend entry from `words` (character, code, optional name); false when malformed.
bool ParseLegendEntry(const std::vector<Word>& words, size_t first, int lineNumber, bool nameRequired,
                      Reporter* report, char* character, LegendEntry* entry) {
  // With first = 1 (the @legend form), two words must follow the directive; the legend-file form
  // also needs a name. The fault goes just past the last word: a lone "x" at column 1 puts it at
  // column 2.
  if (words.size() < first + 2 || (nameRequired && words.size() < first + 3)) {
    int column = words.empty() ? 1 : words.back().column + static_cast<int>(words.back().text.size());
    report->Error(lineNumber, column,
                  nameRequired ? "expected a character, a cell code and a name"
                               : "expected a character and a cell code");
    return false;
  }
  const Word& charWord = words[first];
  // The character word must be exactly one byte from '!' to '~'; "ab" or a byte above 126 is
  // rejected.
  if (charWord.text.size() != 1 || !IsCellChar(charWord.text[0])) {
    report->Error(lineNumber, charWord.column, "a cell character is one visible ASCII character, not \"" +
                                                   charWord.text + "\"");
    return false;
  }
  long long code = 0;
  const Word& codeWord = words[first + 1];
  // The code must fit int32_t, so the cast below keeps its value.
  if (!ParseInt(codeWord.text, INT32_MIN, INT32_MAX, &code)) {
    report->Error(lineNumber, codeWord.column, "\"" + codeWord.text + "\" is not a 32-bit cell code");
    return false;
  }
  *character = charWord.text[0];
  entry->code = static_cast<int32_t>(code);
  entry->name.clear();
  // Every word after the code joins the name with single spaces, so runs of spaces or tabs
  // collapse; with no such words the name stays empty.
  for (size_t k = first + 2; k < words.size(); ++k) {
    if (!entry->name.empty()) entry->name += ' ';
    entry->name += words[k].text;
  }
  return true;
}

// The stage number in a file name of the form stage_NNN.txt, or -1.
int StageIdFromFileName(const std::string& file) {
  size_t slash = file.find_last_of("/\\");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const std::string prefix = "stage_";
  const std::string suffix = ".txt";
  // The name must be exactly 13 characters: "stage_007.txt" gives 7, while "stage_7.txt" gives -1,
  // and a -1 turns off the check against @stage.
  if (name.size() != prefix.size() + 3 + suffix.size()) return -1;
  if (name.compare(0, prefix.size(), prefix) != 0) return -1;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return -1;
  std::string digits = name.substr(prefix.size(), 3);
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return -1;
  }
  return std::atoi(digits.c_str());
}

}  // namespace

// Entries are added to whatever `legend` already holds, and a character already present counts as
// defined twice. Every line is checked even after a fault, and a duplicated character keeps its
// first definition.
bool ParseLegend(const std::string& text, const std::string& file, Legend* legend,
                 std::vector<Diagnostic>* errors) {
  Reporter report(file, errors);
  std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (IsBlank(line) || IsComment(line)) continue;
    // Catches indented lines, an indented // included, before word splitting would hide the
    // indentation.
    if (line[0] == ' ' || line[0] == '\t') {
      report.Error(lineNumber, 1, "a legend line starts with its character");
      continue;
    }
    char character = 0;
    LegendEntry entry;
    if (!ParseLegendEntry(SplitWords(line), 0, lineNumber, true, &report, &character, &entry)) continue;
    if (legend->entries.count(character) != 0) {
      report.Error(lineNumber, 1, "the character " + Quote(character) + " is defined twice");
      continue;
    }
    legend->entries[character] = entry;
  }
  // Reported only when nothing else failed, so a file of nothing but malformed lines does not also
  // get this message; column 0 marks the file as a whole.
  if (legend->entries.empty() && !report.failed()) report.Error(1, 0, "the legend defines no character");
  return !report.failed();
}

// The stage is reset first, so fields the text never sets keep their defaults (stageId -1, width
// 0, sameAs -1). The shared legend is copied, so @legend extends it for this file only. Parsing
// goes on after each fault.
bool ParseStageFile(const std::string& text, const std::string& file, const Legend& shared,
                    StageFile* stage, std::vector<Diagnostic>* errors) {
  Reporter report(file, errors);
  *stage = StageFile{};
  stage->file = file;
  Legend legend = shared;
  std::vector<std::string> lines = SplitLines(text);
  // Rows accepted so far; also the number the next grid row must carry.
  int rowsRead = 0;
  // Line of the @width directive, 0 while there is none; until then stage->width stays 0.
  int widthLine = 0;

  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (IsBlank(line) || IsComment(line)) continue;

    // '@' is not blank, so words[0] always exists; it holds the whole first word, so "@stage7" is
    // an unknown directive.
    if (line[0] == '@') {
      std::vector<Word> words = SplitWords(line);
      const std::string& directive = words[0].text;
      // Shared check for the directives that take one number. Without an argument the fault points
      // just past the line's end; with extra words it points at the first surplus word.
      auto number = [&](long long low, long long high, long long* value) {
        if (words.size() != 2) {
          report.Error(lineNumber, words.size() < 2 ? static_cast<int>(line.size()) + 1 : words[2].column,
                       directive + " takes one number");
          return false;
        }
        if (!ParseInt(words[1].text, low, high, value)) {
          report.Error(lineNumber, words[1].column, "\"" + words[1].text + "\" is not a number from " +
                                                        std::to_string(low) + " to " + std::to_string(high));
          return false;
        }
        return true;
      };
      long long value = 0;
      if (directive == "@stage") {
        // A repeated directive is reported and ignored, and the first value stays.
        if (stage->stageLine != 0) {
          report.Error(lineNumber, 1, "@stage is given twice");
        } else if (number(0, 999, &value)) {
          stage->stageId = static_cast<int>(value);
          stage->stageLine = lineNumber;
          // The @stage value is checked only against file names of the form stage_NNN.txt; on a
          // mismatch stageId still takes the directive's value.
          int fromName = StageIdFromFileName(file);
          if (fromName >= 0 && fromName != stage->stageId) {
            report.Error(lineNumber, words[1].column,
                         "@stage " + std::to_string(stage->stageId) + " in the file of stage " +
                             std::to_string(fromName));
          }
        }
      } else if (directive == "@width") {
        if (widthLine != 0) {
          report.Error(lineNumber, 1, "@width is given twice");
        } else if (number(1, kFullWidth, &value)) {
          // "@width 100" passes the range check above but is rejected here: only the two table
          // widths are allowed.
          if (value != kFullWidth && value != kArenaWidth) {
            report.Error(lineNumber, words[1].column, "a table is 320 or 30 columns wide");
          } else {
            stage->width = static_cast<int>(value);
            widthLine = lineNumber;
          }
        }
      } else if (directive == "@same-as") {
        if (stage->sameAsLine != 0) {
          report.Error(lineNumber, 1, "@same-as is given twice");
        } else if (rowsRead > 0) {
          report.Error(lineNumber, 1, "a @same-as stage has no grid rows");
        } else if (number(0, 999, &value)) {
          stage->sameAs = static_cast<int>(value);
          stage->sameAsLine = lineNumber;
        }
      } else if (directive == "@legend") {
        char character = 0;
        LegendEntry entry;
        // Words are parsed from index 1, past the directive, and no name is required. Redefining a
        // character of the shared legend or of an earlier @legend is an error.
        if (ParseLegendEntry(words, 1, lineNumber, false, &report, &character, &entry)) {
          if (legend.entries.count(character) != 0) {
            report.Error(lineNumber, words[1].column, "the character " + Quote(character) + " is already defined");
          } else if (rowsRead > 0) {
            report.Error(lineNumber, 1, "@legend comes before the grid rows");
          } else {
            legend.entries[character] = entry;
          }
        }
      } else {
        report.Error(lineNumber, 1, "unknown directive \"" + directive + "\"");
      }
      continue;
    }

    // Any line starting with a digit is taken as a grid row.
    if (std::isdigit(static_cast<unsigned char>(line[0]))) {
      // A grid row: two digits, one space, then one character per cell.
      if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[1])) || line[2] != ' ') {
        report.Error(lineNumber, 1, "a grid row starts with its two-digit row number and a space");
        continue;
      }
      const int row = (line[0] - '0') * 10 + (line[1] - '0');
      // Each check below stops the row, in this order, so a row in a same-as file is reported once
      // and not again for the missing @width.
      if (stage->sameAsLine != 0) {
        report.Error(lineNumber, 1, "a @same-as stage has no grid rows");
        continue;
      }
      if (widthLine == 0) {
        report.Error(lineNumber, 1, "@width comes before the grid rows");
        continue;
      }
      // A 25th row is reported here before the sequence check, so "24 ..." reads as too many rows
      // rather than out of order.
      if (rowsRead >= kRows) {
        report.Error(lineNumber, 1, "more than 24 grid rows");
        continue;
      }
      // A rejected row does not advance rowsRead, so after a missing row 03 every later row is
      // also reported as expecting 03.
      if (row != rowsRead) {
        // e.g. rowsRead 7 gives "07".
        char expected[3] = {static_cast<char>('0' + rowsRead / 10), static_cast<char>('0' + rowsRead % 10), 0};
        report.Error(lineNumber, 1, "row " + std::string(expected) + " expected here, not " + line.substr(0, 2));
        continue;
      }
      ++rowsRead;
      const int cellCount = static_cast<int>(line.size()) - 3;
      // Cells start at column 4 of the line; at most `width` cells are read, so surplus cells get
      // one error and are ignored.
      for (int c = 0; c < std::min(cellCount, stage->width); ++c) {
        char ch = line[3 + c];
        auto found = legend.entries.find(ch);
        if (found == legend.entries.end()) {
          report.Error(lineNumber, 4 + c,
                       IsCellChar(ch) ? "unknown cell character " + Quote(ch)
                                      : "a cell is one visible character; spaces and tabs are not cells");
          // An unknown or blank cell still stores 0, so every accepted row adds exactly `width`
          // cells.
          stage->cells.push_back(0);
        } else {
          stage->cells.push_back(found->second.code);
        }
      }
      // A short row is padded with zeros, keeping rowsRead * width cells so that EmitTables can
      // index r * width + c; width 30 with 25 cells adds five zeros.
      if (cellCount < stage->width) {
        for (int c = cellCount; c < stage->width; ++c) stage->cells.push_back(0);
        report.Error(lineNumber, static_cast<int>(line.size()) + 1,
                     "row " + line.substr(0, 2) + " has " + std::to_string(cellCount) + " cells, " +
                         std::to_string(stage->width) + " expected");
      } else if (cellCount > stage->width) {
        // Points at the first surplus cell: width 30 puts it at column 34.
        report.Error(lineNumber, 4 + stage->width,
                     "row " + line.substr(0, 2) + " has " + std::to_string(cellCount) + " cells, " +
                         std::to_string(stage->width) + " expected");
      }
      continue;
    }

    report.Error(lineNumber, 1, "expected a comment (//), a directive (@) or a grid row");
  }

  // One line past the last when the text is empty or ends in a newline, otherwise the last line:
  // "a\nb\n" gives 3, "a\nb" gives 2.
  const int endLine = static_cast<int>(lines.size()) + (text.empty() || text.back() == '\n' ? 1 : 0);
  if (stage->stageLine == 0) report.Error(1, 0, "the file has no @stage line");
  // A same-as stage needs neither @width nor rows; for any other stage a missing @width is
  // reported instead of the row count.
  if (stage->sameAsLine == 0) {
    if (widthLine == 0) {
      report.Error(endLine, 0, "the file has no @width line");
    } else if (rowsRead < kRows) {
      report.Error(endLine, 0, "24 grid rows expected, the file has " + std::to_string(rowsRead));
    }
  }
  return !report.failed();
}

bool CheckStageSet(const std::vector<StageFile>& stages, std::vector<Diagnostic>* errors) {
  bool ok = true;
  auto error = [&](const StageFile& stage, int line, const std::string& message) {
    errors->push_back({stage.file, line, 0, message});
    ok = false;
  };
  std::map<int, const StageFile*> byId;
  for (const StageFile& stage : stages) {
    // emplace keeps the first file for an id, so later files with the same id are reported, and
    // every lookup goes to the first.
    auto [it, inserted] = byId.emplace(stage.stageId, &stage);
    if (!inserted) {
      error(stage, stage.stageLine, "stage " + std::to_string(stage.stageId) + " is also defined in " + it->second->file);
    }
  }
  std::map<int, int> expectedWidth;
  for (const ExpectedTable& table : ExpectedTables()) expectedWidth[table.stageId] = table.width;

  for (const StageFile& stage : stages) {
    auto expected = expectedWidth.find(stage.stageId);
    if (expected == expectedWidth.end()) {
      error(stage, stage.stageLine, "the game has no stage table " + std::to_string(stage.stageId));
      continue;
    }
    // A same-as stage without @width has width 0 and takes its target's width; if it gives a
    // width, that width must match.
    int width = stage.width;
    if (stage.sameAs >= 0) {
      auto target = byId.find(stage.sameAs);
      if (target == byId.end()) {
        error(stage, stage.sameAsLine, "@same-as names stage " + std::to_string(stage.sameAs) + ", which has no file");
        continue;
      }
      // Only one level of @same-as is allowed; a stage naming itself is caught here as well, since
      // its target has sameAs set.
      if (target->second->sameAs >= 0) {
        error(stage, stage.sameAsLine,
              "@same-as names stage " + std::to_string(stage.sameAs) + ", which is itself a @same-as stage");
        continue;
      }
      if (stage.width != 0 && stage.width != target->second->width) {
        error(stage, stage.sameAsLine, "@width differs from the width of stage " + std::to_string(stage.sameAs));
        continue;
      }
      width = target->second->width;
    }
    // e.g. a same-as stage whose target is 320 wide, where the inventory lists 30, gets "... is 30
    // columns wide, not 320".
    if (width != expected->second) {
      error(stage, stage.stageLine,
            "stage " + std::to_string(stage.stageId) + " is " + std::to_string(expected->second) +
                " columns wide, not " + std::to_string(width));
    }
  }
  for (const ExpectedTable& table : ExpectedTables()) {
    if (byId.count(table.stageId) == 0) {
      errors->push_back({"stages", 0, 0, "stage " + std::to_string(table.stageId) + " has no file"});
      ok = false;
    }
  }
  return ok;
}

// Writes one array per stage that has its own grid, then kStageTables in ascending id order, then
// kStageTableCount, which counts every stage, same-as stages included.
std::string EmitTables(const std::vector<StageFile>& stages) {
  std::vector<const StageFile*> sorted;
  std::map<int, const StageFile*> byId;
  for (const StageFile& stage : stages) {
    sorted.push_back(&stage);
    byId[stage.stageId] = &stage;
  }
  // Ids are unique after CheckStageSet, so the order is fully determined even though std::sort is
  // not stable.
  std::sort(sorted.begin(), sorted.end(), [](const StageFile* a, const StageFile* b) { return a->stageId < b->stageId; });

  // Pads the id to three digits: 7 gives kCells007, 120 gives kCells120.
  auto arrayName = [](int id) {
    std::string digits = std::to_string(id);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return "kCells" + digits;
  };

  std::ostringstream out;
  out << "// Made at build time from the level files in stages/ by stagec; edit those files, not this one.\n";
  out << "#include \"play/stage_tables.h\"\n\nnamespace {\n";
  for (const StageFile* stage : sorted) {
    if (stage->sameAs >= 0) continue;
    out << "\nconst int32_t " << arrayName(stage->stageId) << "[" << kRows << " * " << stage->width << "] = {\n";
    for (int r = 0; r < kRows; ++r) {
      out << "  ";
      // One source line per grid row, each value followed by a comma.
      for (int c = 0; c < stage->width; ++c) out << stage->cells[static_cast<size_t>(r * stage->width + c)] << ',';
      out << '\n';
    }
    out << "};\n";
  }
  out << "\n}  // namespace\n\nconst StageTable kStageTables[] = {\n";
  for (const StageFile* stage : sorted) {
    // A same-as stage reuses its target's array and width under its own id.
    const StageFile* source = stage->sameAs >= 0 ? byId.at(stage->sameAs) : stage;
    out << "  {" << stage->stageId << ", " << source->width << ", " << arrayName(source->stageId) << "},\n";
  }
  out << "};\n\nconst int kStageTableCount = " << sorted.size() << ";\n";
  return out.str();
}

}  // namespace stagefmt
