// The real program, driven frame by frame on the headless backend: start-up, passes of the frame
// loop and the exit, exactly as WinMain chains them, with the input held, released, recorded and
// replayed by the test.
//
//   ProgramHarness h;                  // a fresh folder: the stand-in data/ tree, the program
//   ASSERT_EQ(h.Start(), 0);           // StartProgram: loads everything, reads save.ini
//   h.PressFor(platform::KEY_X, 1);    // X held for one frame, then released
//   h.HoldAt(40, platform::KEY_DOWN);  // held from pass 40 ...
//   h.ReleaseAt(45, platform::KEY_DOWN);  // ... to pass 44
//   h.RunFrames(100);
//   // the game's state is global: Scenes.CurrentScene, Players.PlayerSlots[0], ...; what was
//   // drawn: headless::CallLog(), headless::FlippedPixel(x, y)
//   const std::string digest = h.StateDigest();
//   const InputRecording recording = h.Recording();
//   ProgramHarness again;              // from here on `h` is no longer live
//   again.Replay(recording);
//   EXPECT_EQ(again.StateDigest(), digest);
//
// Only one harness drives the game at a time (the game's state is global): constructing one makes
// it the live harness, and a harness that is no longer live refuses to run or read state (the
// test fails). Take a digest before constructing the next harness.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "platform/headless.h"

// A run's input frame by frame, and the random numbers and save.ini it started with.
struct InputRecording {
  uint64_t randSeed = 1;
  std::vector<std::pair<int, int>> randScript;  // empty: the seeded generator alone
  std::optional<std::string> saveBefore;        // save.ini's bytes before start-up; none: no file
  std::vector<platform::InputSnapshot> frames;  // the input each pass of the loop saw
};

class ProgramHarness {
 public:
  // A fresh platform and game in a new temporary folder, which becomes the current directory.
  // The program is <folder>/Zandrel: the folder is laid out as the game is played, data/ (or
  // data.dat) and save.ini beside the program, which is started from there. With `withDataTree`,
  // the stand-in data/ tree is written into the folder.
  explicit ProgramHarness(bool withDataTree = true);
  ~ProgramHarness();
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  // Random numbers, set before Start. Set them here rather than through headless:: so that the
  // recording carries them into a replay.
  void SeedRand(uint64_t seed);
  void ScriptRand(const std::vector<std::pair<int, int>>& draws);

  // Puts save.ini into the folder with these bytes, as a player's folder holds it, before Start.
  // The recording carries it into a replay.
  void PutSaveFile(const std::string& bytes);

  // Runs the program's start-up (StartProgram). Returns its result: 0, or -1 for an early end.
  int Start();
  // Runs passes of the frame loop while it goes on. Returns false once the loop has ended (the
  // window was closed, SHUTDOWN was chosen, the clear failed); no pass runs after that.
  bool RunFrame();
  bool RunFrames(int count);
  // Runs one pass with exactly `input` held (every key, the mouse button and the pads), as a
  // replay does: whatever was held before is let go.
  bool RunFrameWith(const platform::InputSnapshot& input);
  // Runs passes until `done` holds after one, for at most `limit` passes. True when it held.
  template <typename Condition>
  bool RunUntil(Condition done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (!RunFrame()) return false;
      if (done()) return true;
    }
    return false;
  }
  // Asks the window to close: the next pass's message processing reports it and the loop ends.
  void Close();
  // Runs the program's exit (EndProgram) once: writes save.ini, shuts the platform down. Returns
  // the exit code.
  int End();

  // Input, held from the next pass on until changed.
  void Hold(platform::Key key);
  void Release(platform::Key key);
  void ReleaseAll();  // every key and pad button
  // Pad `pad` (1 or 2; connected on first use) with button `button` (1 to 24) held or released.
  void HoldPadButton(int pad, int button);
  void ReleasePadButton(int pad, int button);
  // Pad `pad` (1 or 2) with these direction bits (PAD_INPUT_DOWN, LEFT, RIGHT, UP) held; 0
  // releases them.
  void HoldPadDirections(int pad, uint32_t directions);
  // Holds the key for `frames` passes, then releases it.
  void PressFor(platform::Key key, int frames);
  // Runs `action` just before pass number `frame` (passes count from 1; Frame() is frame - 1 when
  // it runs): input and state changes at given frames, set up before the run.
  void At(int frame, std::function<void()> action);
  void HoldAt(int frame, platform::Key key);
  void ReleaseAt(int frame, platform::Key key);

  // Passes of the frame loop run so far (the credit picture's flip not counted).
  int Frame() const { return frame_; }
  const InputRecording& Recording() const { return recording_; }
  // Whether the passes from here on are added to the recording (they are unless stopped). A soak
  // of a million passes stops it, so that the recording does not grow with the run.
  void KeepRecording(bool keep) { keepRecording_ = keep; }
  // Starts the program with the recording's random numbers (and save.ini, when it has one) and
  // runs one pass per recorded frame with that frame's input. False when start-up or any pass ended early.
  bool Replay(const InputRecording& recording);

  // A text naming the game's state: scene, wipe, stage, map, run, players, enemies, breakables,
  // pools, the save record, the menu and the random-number position. Two runs that agree on it
  // agree on every field it covers; its lines say which area differs.
  std::string StateDigest() const;
  // The digest's hash, 16 hex digits: the state in a few bytes, for keeping it at many points.
  std::string StateHash() const;

  const std::string& Folder() const { return dir_.path(); }
  std::string SaveFilePath() const { return dir_ / "save.ini"; }

 private:
  bool Live() const;
  void ApplyPads();

  TempDir dir_;
  std::string originalDirectory_;
  bool started_ = false;
  bool ended_ = false;
  bool loopEnded_ = false;
  int frame_ = 0;
  InputRecording recording_;
  bool keepRecording_ = true;
  std::vector<platform::PadDevice> pads_;
  std::multimap<int, std::function<void()>> scheduled_;
};
