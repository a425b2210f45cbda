// A game loaded from the stand-in data tree and put into a frame of play, for the tests of the
// gameplay frame, the run's sequences and the effects.
#pragma once

#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/headless.h"

// One drawing or sound call of the platform's log, reduced to what the play tests compare: the
// function, the file behind its handle (or the text it drew), and its arguments.
struct PlayCall {
  std::string function;
  std::string what;  // the file's name without its folders, or the drawn text
  std::vector<long long> args;
  int blendMode = 0;
  int blendParam = 0;
};

// The logged calls whose function is one of `functions`, in order.
std::vector<PlayCall> LoggedCalls(const std::vector<std::string>& functions);
// The drawing calls: DrawGraph, DrawRectGraph, DrawRectExtendGraph, DrawBox, DrawFormatString.
std::vector<PlayCall> DrawCalls();
// Whether `expected` (function, what) pairs appear in `calls` in this order, others between.
bool AppearInOrder(const std::vector<PlayCall>& calls,
                   const std::vector<std::pair<std::string, std::string>>& expected);

// A frame of play in ARCADE stage 1 for one player playing Apil, as a stage start leaves it:
// the platform initialised, every picture and sound loaded from the stand-in data tree, save.ini
// read from (and written to) ExeFolder(), the call log empty.
class PlayTest : public GameTest {
 protected:
  void SetUp() override;

  // Puts the per-stage values of a stage start in place for `stageId` in `scene`.
  void StartStage(int scene, int stageId);

  // Holds or releases a key, and lets the platform take the input as a frame of the loop does.
  static void HoldKey(platform::Key key, bool down);

  std::string SaveFilePath() const { return ExeFolder() + "/save.ini"; }
};
