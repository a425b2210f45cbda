// A whole run kept as a text file (tests/recordings/<name>.run): what the run is, the input of
// every pass of the frame loop from a fresh start (with the random seed and the save.ini it
// started from), and what the run must end in: a hash of the state every kRunCheckEvery passes,
// the state digest after the last pass and save.ini's bytes after the exit.
//
//   RecordedRun run;                       // filled from a played run
//   std::string text = FormatRecordedRun(run);
//   ParseRecordedRun(text, &again, &error);
//   RunOutcome replayed = ReplayRun(again.input);    // a fresh program, the input alone
//   EXPECT_EQ(CompareOutcomes(again.outcome, replayed), "");
//
// The file, line by line ('#' starts a comment):
//   run <name>                 the run's name, also the file's
//   <about> <text>             what the run is, for its reader: mode, players, character,
//                              devices, difficulty, first-stage, continue-at, stages
//   seed <n>                   the random generator's seed
//   save-before-size <n>       save.ini before start-up has n bytes (no such line: no file) ...
//   save-before <offset> <hex> ... 32 a line from the offset (hex), lines of zeros left out
//   passes <n>                 the passes of the frame loop the input covers
//   <first>[-<last>] <held>    the input held in passes first to last (passes count from 1):
//                              key names (RIGHT, X, key123 for a key without a name), "mouse",
//                              "pads=<n>" pads connected, "p<n>:" a pad's directions, buttons
//                              (b<n>) and stick (x<f>, y<f>) joined by '+'; "." nothing at all
//   check <pass> <stage> <hash> the state's hash after that pass, and the stage under way
//   digest <line>              the state digest after the last pass, a line each
//   save-after-size <n>        save.ini after the exit, as before start-up
//   save-after <offset> <hex>
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "program_harness.h"

constexpr int kRunCheckEvery = 1000;

struct RunCheck {
  int pass = 0;
  int32_t stageId = 0;
  std::string hash;  // StateHash()

  bool operator==(const RunCheck&) const = default;
};

// What a run ends in.
struct RunOutcome {
  std::vector<RunCheck> checks;  // after every kRunCheckEvery passes
  std::string digest;            // StateDigest() after the last pass, before the exit
  std::string saveAfter;         // save.ini's bytes after the exit
  std::string failure;           // a replay that could not run to the end: why
  // The players of the run's frames of play that never moved or never attacked (ActionWatch), ""
  // when each did: a run whose input never reached a player shows here. Not kept in the file: the
  // replay finds it.
  std::string idle;
};

struct RecordedRun {
  std::string name;
  std::vector<std::pair<std::string, std::string>> about;  // (mode, "ARCADE"), (players, "2"), ...
  InputRecording input;
  RunOutcome outcome;
};

std::string FormatRecordedRun(const RecordedRun& run);
// False (with the line and what is wrong with it in `error`) when the text is not a recording.
bool ParseRecordedRun(const std::string& text, RecordedRun* run, std::string* error);

// Plays `input` in a fresh program (a ProgramHarness of its own, no pixels drawn), taking the
// checks on the way, the digest after the last pass, save.ini after the exit and the players that
// never acted.
RunOutcome ReplayRun(const InputRecording& input);

// "" when `replayed` ends as `recorded` does; else where they part: the first check that
// differs (with the last one that agreed), the digest lines that differ and the first byte of
// save.ini that differs.
std::string CompareOutcomes(const RunOutcome& recorded, const RunOutcome& replayed);
