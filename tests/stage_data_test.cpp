// The level data: the compiled stage tables, and the level-file format that they are made from.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "play/map_cells.h"
#include "play/stage_tables.h"
#include "stage_format.h"
#include "stage_inventory.h"
#include "stage_rules.h"

namespace {

// Cells are stored row after row, so row 13, column 29 of a 30-wide arena is cells[13 * 30 + 29] =
// cells[419]. The row and column are not checked against the table's size.
int32_t CellOf(const StageTable& table, int row, int column) { return table.cells[row * table.width + column]; }

// Codes -4 to 4 count as solid, except 0: for example -4, 1 and 4 are solid, while 0 and 5 are
// not. Negative codes pass here, so the arena test checks separately that they are greater than
// zero.
bool IsSolid(int32_t code) { return code >= -4 && code <= 4 && code != 0; }

// ---------------------------------------------------------------------------------------------
// The compiled tables

TEST(StageTablesTest, EveryPlayedStageHasItsTableWithItsWidth) {
  std::vector<int32_t> ids = {0, 1, 2, 3, 4, 5, 6, 10, 99};
  // Nine ids plus the 21 ids from 100 to 120 make 30 tables. That is the count checked against
  // kStageTableCount below and against the size of ExpectedTables in the set test.
  for (int32_t id = 100; id <= 120; ++id) ids.push_back(id);
  // These four ids are the 30-column arenas; every other played stage is 320 columns wide.
  const std::set<int32_t> arenas = {6, 99, 108, 120};
  for (int32_t id : ids) {
    const StageTable* table = FindStageTable(id);
    ASSERT_NE(table, nullptr) << "stage " << id;
    EXPECT_EQ(table->stageId, id);
    EXPECT_EQ(table->width, arenas.count(id) ? 30 : 320) << "stage " << id;
  }
  EXPECT_EQ(kStageTableCount, static_cast<int>(ids.size()));
  // Ids in the gaps between played stages, and ids past either end, must find no table.
  for (int32_t id : {-1, 7, 8, 9, 11, 98, 121, 999}) EXPECT_EQ(FindStageTable(id), nullptr) << "stage " << id;
}

TEST(StageTablesTest, DarkStagesFiveAndSevenPlayTheTablesOfArcadeStagesFourAndFive) {
  // Each dark stage is paired with the arcade stage whose cells it plays: 105 with 4, and 107 with
  // 5.
  for (auto [dark, arcade] : {std::pair{105, 4}, std::pair{107, 5}}) {
    const StageTable* a = FindStageTable(dark);
    const StageTable* b = FindStageTable(arcade);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->width, b->width);
    // The widths are asserted equal first, so reading 24 rows of a->width cells stays inside both
    // tables.
    for (int i = 0; i < 24 * a->width; ++i) ASSERT_EQ(a->cells[i], b->cells[i]) << "stage " << dark << " cell " << i;
  }
}

TEST(StageTablesTest, ArenasAreWalledWithAFloorOfStageBlocks) {
  for (int32_t id : {6, 99, 108, 120}) {
    const StageTable& table = *FindStageTable(id);
    // Rows 0 to 12 lie above the floor row 13. Columns 0 and 29 are the outer columns of a 30-wide
    // arena.
    for (int row = 0; row <= 12; ++row) {
      EXPECT_TRUE(IsSolid(CellOf(table, row, 0))) << "stage " << id << " row " << row;
      EXPECT_TRUE(IsSolid(CellOf(table, row, 29))) << "stage " << id << " row " << row;
      // Our own level rule, beyond solidity: walls that an attack could break would open the
      // arena, so they are never of a breakable kind.
      EXPECT_GT(CellOf(table, row, 0), 0) << "stage " << id << " row " << row;
      EXPECT_GT(CellOf(table, row, 29), 0) << "stage " << id << " row " << row;
    }
    // The whole floor row, all 30 columns, must be the stage-block code.
    for (int column = 0; column < 30; ++column) {
      EXPECT_EQ(CellOf(table, 13, column), CellStageBlock) << "stage " << id << " column " << column;
    }
  }
}

// The fixed cells and the last columns are rows of the stage inventory, checked by the level rules.
TEST(StageTablesTest, FixedCellsStandWhereTheLevelsPutThem) {
  for (int i = 0; i < kStageInventoryCount; ++i) {
    const StageInventory& inventory = kStageInventory[i];
    const StageTable* table = FindStageTable(inventory.stageId);
    ASSERT_NE(table, nullptr) << "stage " << inventory.stageId;
    // The FixedCells rule compares this table with its inventory row. DescribeViolations turns
    // whatever was found into the failure message.
    std::vector<RuleViolation> violations = CheckStageRule(StageRule::FixedCells, *table, inventory);
    EXPECT_TRUE(violations.empty()) << DescribeViolations(violations);
  }
}

TEST(StageTablesTest, DarkStagesThatUseTheLeftPartEndWhereTheLevelsEnd) {
  int stagesThatEndEarly = 0;
  for (int i = 0; i < kStageInventoryCount; ++i) {
    const StageInventory& inventory = kStageInventory[i];
    // A negative lastColumn marks a stage that runs to the full width; only the other stages are
    // checked against their last column.
    if (inventory.lastColumn < 0) continue;
    ++stagesThatEndEarly;
    const StageTable* table = FindStageTable(inventory.stageId);
    ASSERT_NE(table, nullptr) << "stage " << inventory.stageId;
    std::vector<RuleViolation> violations = CheckStageRule(StageRule::LastColumn, *table, inventory);
    EXPECT_TRUE(violations.empty()) << DescribeViolations(violations);
  }
  EXPECT_EQ(stagesThatEndEarly, 10);  // 100 to 104, 111, 112, 116, 117 and 119
}

// ---------------------------------------------------------------------------------------------
// The level files and their compiler

std::filesystem::path StagesFolder() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "stages"; }

// The file is opened in binary mode, so CRLF line ends reach the parser unchanged.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed parse is recorded as a test failure, but the legend is still returned and its
// diagnostics are dropped.
stagefmt::Legend SharedLegend() {
  stagefmt::Legend legend;
  std::vector<stagefmt::Diagnostic> errors;
  EXPECT_TRUE(stagefmt::ParseLegend(ReadFile(StagesFolder() / "legend.txt"), "legend.txt", &legend, &errors));
  return legend;
}

TEST(LevelFilesTest, CompiledTablesAreTheLevelFilesAsTheyStand) {
  stagefmt::Legend legend = SharedLegend();
  std::vector<stagefmt::StageFile> stages;
  std::vector<stagefmt::Diagnostic> errors;
  // Directory order is unspecified, so each file is matched to its table by stage id and never by
  // position.
  for (const auto& entry : std::filesystem::directory_iterator(StagesFolder())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 is a starts-with test: only files named stage_*.txt are read.
    if (name.rfind("stage_", 0) != 0 || entry.path().extension() != ".txt") continue;
    stagefmt::StageFile stage;
    ASSERT_TRUE(stagefmt::ParseStageFile(ReadFile(entry.path()), name, legend, &stage, &errors))
        << (errors.empty() ? name : errors.front().ToString());
    stages.push_back(stage);
  }
  // The set is checked as a whole before any table is compared. Equal counts then mean each
  // compiled table has exactly one file.
  ASSERT_TRUE(stagefmt::CheckStageSet(stages, &errors)) << errors.front().ToString();
  ASSERT_EQ(static_cast<int>(stages.size()), kStageTableCount);
  for (const stagefmt::StageFile& stage : stages) {
    const StageTable* table = FindStageTable(stage.stageId);
    ASSERT_NE(table, nullptr);
    // A @same-as file carries no grid. Its table is only compared with the table of the stage it
    // names.
    if (stage.sameAs >= 0) {
      EXPECT_EQ(table->cells, FindStageTable(stage.sameAs)->cells) << "stage " << stage.stageId;
      continue;
    }
    // The widths must match before std::equal reads stage.cells.size() cells from the compiled
    // table.
    ASSERT_EQ(stage.width, table->width);
    EXPECT_TRUE(std::equal(stage.cells.begin(), stage.cells.end(), table->cells)) << "stage " << stage.stageId;
  }
}

// A small legend and a valid arena file to break in the cases below.
const char* const kLegend =
    "// test legend\n"
    ". 0 empty\n"
    "% 1 solid\n"
    "= 3 stage block\n"
    "G 99 goal\n";

std::string ArenaFile(const std::string& header = "@stage 99\n@width 30\n") {
  std::string text = "// an arena\n" + header;
  for (int row = 0; row < 24; ++row) {
    // Each row holds 30 characters: wall, 28 empty cells, wall for rows 0 to 12; thirty '=' on
    // floor row 13; empty below it.
    std::string cells = row < 13 ? "%............................%" : row == 13 ? std::string(30, '=') : std::string(30, '.');
    text += (row < 10 ? "0" : "") + std::to_string(row) + " " + cells + "\n";
  }
  return text;
}

// Replaces the first occurrence of `from` in `text`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
  // When the text to replace is missing, a failure is recorded and the text is returned unchanged.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Its codes are '.' 0, '%' 1, '=' 3 and 'G' 99.
stagefmt::Legend TestLegend() {
  stagefmt::Legend legend;
  std::vector<stagefmt::Diagnostic> errors;
  EXPECT_TRUE(stagefmt::ParseLegend(kLegend, "legend.txt", &legend, &errors));
  return legend;
}

TEST(LevelFilesTest, ValidFileReadsRowAfterRow) {
  stagefmt::StageFile stage;
  std::vector<stagefmt::Diagnostic> errors;
  // The G lands at column 3 of row 5, so the expected cell index is 5 * 30 + 3 = 153, holding code
  // 99.
  std::string text = Edit(ArenaFile(), "05 %....", "05 %..G.");
  ASSERT_TRUE(stagefmt::ParseStageFile(text, "stage_099.txt", TestLegend(), &stage, &errors));
  EXPECT_EQ(stage.stageId, 99);
  EXPECT_EQ(stage.width, 30);
  ASSERT_EQ(stage.cells.size(), 24u * 30u);
  EXPECT_EQ(stage.cells[5 * 30 + 3], 99);
  // Cell 0 is the left wall of row 0 ('%' = 1), cell 419 is the floor ('=' = 3), and cell 719 is
  // empty (0).
  EXPECT_EQ(stage.cells[0], 1);
  EXPECT_EQ(stage.cells[13 * 30 + 29], 3);
  EXPECT_EQ(stage.cells[23 * 30 + 29], 0);
  // Windows line ends and a file-local legend entry read the same way.
  std::string crlf;
  // A @legend line is added after the width, then every '\n' is given a '\r' in front of it.
  for (char c : Edit(text, "@width 30\n", "@width 30\n@legend K 1111 checkpoint\n")) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // The K is placed at row 23, column 0, which is index 690, so it must read as 1111.
  crlf = Edit(crlf, "23 ..", "23 K.");
  ASSERT_TRUE(stagefmt::ParseStageFile(crlf, "stage_099.txt", TestLegend(), &stage, &errors));
  EXPECT_EQ(stage.cells[23 * 30], 1111);
  // Errors are never cleared between the two parses, so an empty vector means neither call
  // reported anything.
  EXPECT_TRUE(errors.empty());
}

struct MalformedCase {
  const char* name;
  std::string text;
  std::string file;
  int line;
  int column;
  std::string message;  // a part of the message
};

// Lets gtest print just the case name instead of the whole file text.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class MalformedFileTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFileTest, IsRejectedWithItsFileLineAndColumn) {
  const MalformedCase& c = GetParam();
  stagefmt::StageFile stage;
  std::vector<stagefmt::Diagnostic> errors;
  EXPECT_FALSE(stagefmt::ParseStageFile(c.text, c.file, TestLegend(), &stage, &errors));
  ASSERT_FALSE(errors.empty());
  const stagefmt::Diagnostic& first = errors.front();
  EXPECT_EQ(first.file, c.file);
  EXPECT_EQ(first.line, c.line) << first.ToString();
  EXPECT_EQ(first.column, c.column) << first.ToString();
  EXPECT_NE(first.message.find(c.message), std::string::npos) << first.ToString();
  // This is a starts-with test: the printed diagnostic must begin with "file:line:".
  EXPECT_EQ(first.ToString().rfind(c.file + ":" + std::to_string(c.line) + ":", 0), 0u) << first.ToString();
}

// Line numbers: the comment is line 1, @stage line 2, @width line 3, row RR line RR + 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFileTest,
    ::testing::Values(
        MalformedCase{"UnknownCharacter", Edit(ArenaFile(), "07 %.....", "07 %...Q."), "stage_099.txt", 11, 8,
                      "unknown cell character 'Q'"},
        MalformedCase{"SpaceInsideARow", Edit(ArenaFile(), "02 %..", "02 %. "), "stage_099.txt", 6, 6, "spaces"},
        MalformedCase{"ShortRow", Edit(ArenaFile(), "13 ==============================", "13 ============================"),
                      "stage_099.txt", 17, 32, "28 cells, 30 expected"},
        MalformedCase{"LongRow", Edit(ArenaFile(), "23 ..............................", "23 ..............................."),
                      "stage_099.txt", 27, 34, "31 cells, 30 expected"},
        MalformedCase{"RowOutOfOrder", Edit(ArenaFile(), "09 %", "10 %"), "stage_099.txt", 13, 1, "row 09 expected"},
        MalformedCase{"MissingRows", ArenaFile().substr(0, ArenaFile().find("20 ")), "stage_099.txt", 24, 0,
                      "24 grid rows expected, the file has 20"},
        MalformedCase{"RowsBeforeWidth", ArenaFile("@stage 99\n"), "stage_099.txt", 3, 1, "@width comes before"},
        MalformedCase{"UnsupportedWidth", ArenaFile("@stage 99\n@width 31\n"), "stage_099.txt", 3, 8, "320 or 30"},
        MalformedCase{"WidthNotANumber", ArenaFile("@stage 99\n@width thirty\n"), "stage_099.txt", 3, 8,
                      "\"thirty\" is not a number"},
        MalformedCase{"UnknownDirective", ArenaFile("@stage 99\n@wide 30\n"), "stage_099.txt", 3, 1,
                      "unknown directive \"@wide\""},
        MalformedCase{"StageOfAnotherFile", ArenaFile("@stage 98\n@width 30\n"), "stage_099.txt", 2, 8,
                      "@stage 98 in the file of stage 99"},
        MalformedCase{"NoStageLine", ArenaFile("@width 30\n"), "stage_099.txt", 1, 0, "no @stage"},
        MalformedCase{"StrayText", Edit(ArenaFile(), "// an arena\n", "an arena\n"), "stage_099.txt", 1, 1,
                      "expected a comment"},
        MalformedCase{"GridInASameAsFile", ArenaFile("@stage 105\n@same-as 4\n"), "stage_105.txt", 4, 1,
                      "no grid rows"},
        MalformedCase{"SameAsAfterTheGrid", ArenaFile("@stage 99\n@width 30\n") + "@same-as 4\n", "stage_099.txt",
                      28, 1, "no grid rows"},
        MalformedCase{"LegendRedefinesASharedCharacter",
                      ArenaFile("@stage 99\n@width 30\n@legend G 100 other\n"), "stage_099.txt", 4, 9,
                      "already defined"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(LevelFilesTest, MalformedLegendIsRejectedWithItsLineAndColumn) {
  struct Case {
    std::string text;
    int line;
    int column;
    std::string message;
  };
  const Case cases[] = {
      {". 0 empty\n. 1 solid\n", 2, 1, "defined twice"},
      {". 0 empty\n%% 1 solid\n", 2, 1, "one visible ASCII character"},
      {". 0 empty\n% one solid\n", 2, 3, "not a 32-bit cell code"},
      {". 0 empty\n% 99999999999 solid\n", 2, 3, "not a 32-bit cell code"},
      {". 0 empty\n% 1\n", 2, 4, "a character, a cell code and a name"},
  };
  for (const Case& c : cases) {
    // Each case is parsed into a fresh legend and a fresh error list.
    stagefmt::Legend legend;
    std::vector<stagefmt::Diagnostic> errors;
    EXPECT_FALSE(stagefmt::ParseLegend(c.text, "legend.txt", &legend, &errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_EQ(errors[0].line, c.line) << errors[0].ToString();
    EXPECT_EQ(errors[0].column, c.column) << errors[0].ToString();
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
  }
}

// The whole set of files, reduced to what the checks look at.
std::vector<stagefmt::StageFile> CompleteSet() {
  // Builds one zero-filled file per expected table. Stages 105 and 107 are given as @same-as 4 and
  // 5, with no width and no cells, as their real files are. stageLine and sameAsLine are the line
  // numbers that diagnostics can point to.
  std::vector<stagefmt::StageFile> stages;
  for (const stagefmt::ExpectedTable& table : stagefmt::ExpectedTables()) {
    stagefmt::StageFile stage;
    stage.file = "stage_" + std::to_string(table.stageId) + ".txt";
    stage.stageId = table.stageId;
    stage.stageLine = 2;
    stage.width = table.width;
    stage.cells.assign(static_cast<size_t>(24 * table.width), 0);
    if (table.stageId == 105 || table.stageId == 107) {
      stage.sameAs = table.stageId == 105 ? 4 : 5;
      stage.sameAsLine = 3;
      stage.width = 0;
      stage.cells.clear();
    }
    stages.push_back(stage);
  }
  return stages;
}

// A missing id is recorded as a failure, and the first stage is returned so that the change still
// has something to modify.
stagefmt::StageFile& StageIn(std::vector<stagefmt::StageFile>& stages, int id) {
  for (stagefmt::StageFile& stage : stages) {
    if (stage.stageId == id) return stage;
  }
  ADD_FAILURE() << "no stage " << id;
  return stages.front();
}

TEST(LevelFilesTest, SetOfFilesIsCheckedAsAWhole) {
  std::vector<stagefmt::Diagnostic> errors;
  // The unchanged set must pass first, so each case below fails only because of its one change.
  ASSERT_TRUE(stagefmt::CheckStageSet(CompleteSet(), &errors));
  EXPECT_EQ(stagefmt::ExpectedTables().size(), 30u);

  struct Case {
    const char* name;
    void (*change)(std::vector<stagefmt::StageFile>&);
    std::string message;
  };
  // Setting 105 to @same-as 6 fails because 6 is a 30-column arena. A chain fails because 105 is
  // itself a @same-as stage.
  const Case cases[] = {
      {"missing stage", [](auto& s) { s.erase(s.begin() + 3); }, "stage 3 has no file"},
      {"stage twice", [](auto& s) { StageIn(s, 2).stageId = 1; }, "stage 1 is also defined"},
      {"unknown stage", [](auto& s) { StageIn(s, 2).stageId = 7; }, "no stage table 7"},
      {"arena too wide", [](auto& s) { StageIn(s, 99).width = 320; }, "stage 99 is 30 columns wide, not 320"},
      {"same-as without a file", [](auto& s) { StageIn(s, 105).sameAs = 7; }, "which has no file"},
      {"same-as chain", [](auto& s) { StageIn(s, 107).sameAs = 105; }, "itself a @same-as stage"},
      {"same-as of another width", [](auto& s) { StageIn(s, 105).sameAs = 6; }, "is 320 columns wide, not 30"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh complete set and an empty error list.
    std::vector<stagefmt::StageFile> stages = CompleteSet();
    c.change(stages);
    errors.clear();
    EXPECT_FALSE(stagefmt::CheckStageSet(stages, &errors)) << c.name;
    bool found = false;
    // The expected message may appear in any of the diagnostics, not only the first.
    for (const stagefmt::Diagnostic& error : errors) found = found || error.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": " << (errors.empty() ? std::string("no error") : errors.front().ToString());
  }
}

}  // namespace
