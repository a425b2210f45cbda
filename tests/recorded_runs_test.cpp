// The whole runs kept in tests/recordings/: each one's input, played from a fresh start through
// the real program, ends in the state digest and the save.ini bytes recorded with it. A change
// that alters play anywhere in a run (a rule, a table, the order of the random draws) fails here,
// with the first stretch of passes where the state parted, the digest lines that differ and the
// first byte of save.ini that does. Every player of a run must also have moved and attacked in it.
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

#include "run_recording.h"
#include "testdata.h"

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
  ASSERT_TRUE(ParseRecordedRun(testdata::ReadText(path), &run, &error)) << path << ": " << error;
  ASSERT_EQ(run.name, GetParam()) << path << " records another run";
  ASSERT_FALSE(run.outcome.checks.empty()) << path << " has no checks";
  const RunOutcome replayed = ReplayRun(run.input);
  const std::string difference = CompareOutcomes(run.outcome, replayed);
  const char* redigest = std::getenv("ZANDREL_REDIGEST_RUNS");
  if (!difference.empty() && redigest != nullptr && std::string(redigest) == "1" && replayed.failure.empty() &&
      replayed.saveAfter == run.outcome.saveAfter) {
    run.outcome = replayed;
    ASSERT_TRUE(testdata::WriteText(path, FormatRecordedRun(run))) << path;
    std::printf("%s: the checks and the digest written again; the input and save.ini stay\n", path.c_str());
    return;
  }
  EXPECT_TRUE(difference.empty()) << path << " played from its input ends otherwise than recorded:\n" << difference;
  // Every player of the run moved and attacked: input recorded on a device the player does not
  // read would replay to the same end, with that player standing still.
  EXPECT_EQ(replayed.idle, "") << path;
}

// The file format, on a small run with every kind of input a pass can hold.
RecordedRun SmallRun() {
  RecordedRun run;
  run.name = "Small";
  run.about = {{"mode", "ARCADE"}, {"players", "2"}};
  run.input.randSeed = 77;
  run.input.saveBefore = std::string(904, '\0');
  (*run.input.saveBefore)[0x378] = 1;
  platform::InputSnapshot nothing;
  platform::InputSnapshot keys;
  keys.keys.set(platform::KEY_RIGHT);
  keys.keys.set(platform::KEY_X);
  keys.keys.set(200);  // a key without a name
  keys.mouseButton = true;
  platform::InputSnapshot pads;
  pads.pads.resize(2);
  pads.pads[0].directions = PAD_INPUT_RIGHT | PAD_INPUT_UP;
  pads.pads[0].buttons = (1u << 1) | (1u << 2);
  pads.pads[1].directions = 0x40;  // a bit that is no direction
  pads.pads[1].stickX = 0.25f;
  pads.pads[1].stickY = -1.0f;
  run.input.frames = {nothing, nothing, nothing, keys, pads, pads, nothing};
  run.outcome.checks = {{1000, 3, "0123456789abcdef"}};
  run.outcome.digest = "loop: frames=7\n";
  run.outcome.saveAfter = std::string(904, '\0');
  run.outcome.saveAfter[0] = 0x2a;
  run.outcome.saveAfter[903] = 0x01;
  return run;
}

TEST(RecordingFormatTest, ReadsBackWhatItWrites) {
  const RecordedRun run = SmallRun();
  const std::string text = FormatRecordedRun(run);
  // Equal passes share a line; lines of zeros in save.ini are left out.
  EXPECT_NE(text.find("\n1-3 .\n4 X RIGHT key200 mouse\n5-6 pads=2 p1:RIGHT+UP+b2+b3 p2:d64+x0.25+y-1\n7 .\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nsave-after 0000 2a00"), std::string::npos) << text;
  EXPECT_EQ(text.find("save-after 0020"), std::string::npos) << text;
  RecordedRun read;
  std::string error;
  ASSERT_TRUE(ParseRecordedRun(text, &read, &error)) << error;
  EXPECT_EQ(read.name, run.name);
  EXPECT_EQ(read.about, run.about);
  EXPECT_EQ(read.input.randSeed, run.input.randSeed);
  EXPECT_EQ(read.input.saveBefore, run.input.saveBefore);
  EXPECT_EQ(read.outcome.checks, run.outcome.checks);
  EXPECT_EQ(read.outcome.digest, run.outcome.digest);
  EXPECT_EQ(read.outcome.saveAfter, run.outcome.saveAfter);
  ASSERT_EQ(read.input.frames.size(), run.input.frames.size());
  const platform::PadDevice& pad = read.input.frames[4].pads[1];
  EXPECT_EQ(pad.directions, 0x40u);
  EXPECT_EQ(pad.stickX, 0.25f);
  EXPECT_EQ(pad.stickY, -1.0f);
  EXPECT_TRUE(read.input.frames[3].keys.test(200));
  EXPECT_EQ(FormatRecordedRun(read), text);
}

struct BrokenCase {
  const char* name;
  const char* from;  // a line of the small run's text ...
  const char* to;    // ... made into this
  const char* why;   // what the error says
};

class BrokenRecordingTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenRecordingTest, IsRefusedWithItsLine) {
  const BrokenCase& c = GetParam();
  std::string text = FormatRecordedRun(SmallRun());
  const size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.from;
  text.replace(at, std::string(c.from).size(), c.to);
  RecordedRun read;
  std::string error;
  EXPECT_FALSE(ParseRecordedRun(text, &read, &error));
  EXPECT_NE(error.find(c.why), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRecordingTest,
    testing::Values(BrokenCase{"PassesLeftOut", "\n4 X", "\n5 X", "does not go on from pass 3"},
                    BrokenCase{"UnknownInput", "key200", "key900", "\"key900\" is no input"},
                    BrokenCase{"PadNotConnected", "5-6 pads=2 p1:", "5-6 p1:", "\"p1:RIGHT+UP+b2+b3\" is no input"},
                    BrokenCase{"FewerPasses", "passes 7", "passes 8", "covers 7 passes, not the 8"},
                    BrokenCase{"BytesWithoutSize", "save-after-size 904\n", "", "without their -size line"},
                    BrokenCase{"BytesPastTheEnd", "save-after 0000", "save-after 0400", "not a line of hex bytes"},
                    BrokenCase{"UnknownLine", "players 2", "player 2", "\"player\" is not a line"},
                    BrokenCase{"NoDigest", "digest loop", "# loop", "no digest"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Recordings, RecordedRunTest, testing::ValuesIn(kWholeRuns),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
