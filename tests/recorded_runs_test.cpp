// The whole runs kept in tests/recordings/: each one's input, played from a fresh start through
// the real program, ends in the state digest and the save.ini bytes recorded with it. A change
// that alters play anywhere in a run (a rule, a table, the order of the random draws) fails here,
// with the first stretch of passes where the state parted, the digest lines that differ and the
// first byte of save.ini that does.
//
// The recordings are made by whole_runs_test, which finds each run by search (see
// tests/recordings/README.md and scripts/record-runs.sh). With ZANDREL_REDIGEST_RUNS=1 set, a
// recording whose input still writes the recorded save.ini but ends in another digest (the digest
// was given other fields) gets the replay's checks and digest written into it instead of failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "run_recording.h"

namespace {

namespace fs = std::filesystem;

// One recording for each whole run of whole_runs_test: every mode, one and two players, a
// continue.
const std::vector<std::string> kWholeRuns = {
    "ApilOnePlayer",     "YomeOnePlayer",      "ApilTwoPlayers",  "YomeTwoPlayers",
    "ApilOnePlayerContinuesAtStage3",          "YomeTwoPlayersContinuesAtStage5",
    "SurvivalOnePlayer", "SurvivalTwoPlayers", "DarkEasyFrom100", "DarkFullFrom119",
};

// The folder holds those recordings and no others (a run no test replays would go stale).
TEST(RecordedRunsTest, TheFolderHoldsTheWholeRunsAndNoOthers) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(RECORDINGS_DIR)) {
    if (entry.path().extension() == ".run") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = kWholeRuns;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected) << "in " << RECORDINGS_DIR;
}

class RecordedRunTest : public testing::TestWithParam<std::string> {};

TEST_P(RecordedRunTest, EndsInItsRecordedStateAndSaveFile) {
  const std::string path = std::string(RECORDINGS_DIR) + "/" + GetParam() + ".run";
  RecordedRun run;
  std::string error;
  ASSERT_TRUE(fs::exists(path)) << path << " is missing: scripts/record-runs.sh records it";
  ASSERT_TRUE(ParseRecordedRun(ReadFileBytes(path), &run, &error)) << path << ": " << error;
  ASSERT_EQ(run.name, GetParam()) << path << " records another run";
  ASSERT_FALSE(run.outcome.checks.empty()) << path << " has no checks";
  const RunOutcome replayed = ReplayRun(run.input);
  const std::string difference = CompareOutcomes(run.outcome, replayed);
  const char* redigest = std::getenv("ZANDREL_REDIGEST_RUNS");
  if (!difference.empty() && redigest != nullptr && std::string(redigest) == "1" && replayed.failure.empty() &&
      replayed.saveAfter == run.outcome.saveAfter) {
    run.outcome = replayed;
    ASSERT_TRUE(WriteFileBytes(path, FormatRecordedRun(run))) << path;
    std::printf("%s: the checks and the digest written again; the input and save.ini stay\n", path.c_str());
    return;
  }
  EXPECT_TRUE(difference.empty()) << path << " played from its input ends otherwise than recorded:\n" << difference;
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordedRunTest, testing::ValuesIn(kWholeRuns),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
