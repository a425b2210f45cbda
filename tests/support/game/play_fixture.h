// A game loaded from the stand-in data tree and put into a frame of play, for the tests of the
// gameplay frame, the run's sequences and the effects.
#pragma once

#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/headless.h"
#include "play/stage_tables.h"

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
// The sounds played (PlaySoundMem), in order: their files' names without the folders.
std::vector<std::string> Sounds();
// How many times the sound of file name `file` was played.
int TimesPlayed(const std::string& file);
// The live records of the particle pool.
int LiveParticles();
// Whether `expected` (function, what) pairs appear in `calls` in this order, others between.
bool AppearInOrder(const std::vector<PlayCall>& calls,
                   const std::vector<std::pair<std::string, std::string>>& expected);

// A frame of play in ARCADE stage 1 for one player playing Apil, as a stage start leaves it:
// the program started (every picture and sound loaded from the stand-in data tree, the start
// values set, save.ini read from and written to ExeFolder()), the stage set up with the wipe
// opened, the call log empty.
class PlayTest : public GameTest {
 protected:
  void SetUp() override;

  // Starts stage `stageId` in `scene` as the game does: SetupStage behind the covering wipe, which
  // then opens. The stage's own table is copied, or `table` when one is given (its stageId must be
  // `stageId` for it to be used; it stays in use for that stage until the test ends).
  void StartStage(int scene, int stageId, const StageTable* table = nullptr);

  // Holds or releases a key, and lets the platform take the input as a frame of the loop does.
  static void HoldKey(platform::Key key, bool down);

  std::string SaveFilePath() const { return ExeFolder() + "/save.ini"; }
};
