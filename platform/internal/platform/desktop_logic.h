// The parts of the desktop backend that need no display: where the picture goes in the window,
// when the next step may start, which keys are held, what a joystick reports, whether the window
// is active, and the program's icon. The SDL backend feeds them; tests drive them directly.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/internal.h"

namespace desktop {

// ---------------------------------------------------------------------------------------------
// Scaling. A rectangle in output pixels (the window's drawable, which is larger than the window
// on a high-DPI screen).
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// Where the picW x picH picture is shown inside an output of outW x outH pixels: the largest
// whole multiple of the picture that fits, centred, so every picture pixel becomes the same
// square of output pixels; an output too small for even one copy gets the largest rectangle of
// the picture's shape that fits, centred. The rest of the output stays black. An empty output
// gives an empty rectangle.
Rect PictureRect(int outW, int outH, int picW = SCREEN_WIDTH, int picH = SCREEN_HEIGHT);

// True when an OpenGL renderer name (GL_RENDERER) is one of Mesa's CPU rasterisers rather than a
// graphics processor. A null name is not a software one.
bool IsSoftwareRasterizer(const char* glRendererName);

// ---------------------------------------------------------------------------------------------
// Pacing: the game steps a fixed number of times a second on a clock of its own, whatever the
// display does. The first frame shown starts the schedule, and step n after it is due at
// start + n / rate. A step that is a little late (up to half a
// step) starts at once and the schedule holds, so the average stays exact; a step that is later
// than that (a long load, a window being dragged) starts at once and the schedule starts over
// from it, so the missed steps are dropped instead of being raced through.
class FramePacer {
 public:
  explicit FramePacer(int stepsPerSecond = 60) : rate_(stepsPerSecond) {}
  // Called once a frame has been shown, with the current time in microseconds. Returns the time
  // at which the next step may begin; the caller waits until then (a time not after nowUs means
  // at once).
  int64_t NextStart(int64_t nowUs);
  // Forgets the schedule; the next call starts a new one.
  void Restart() { started_ = false; }

 private:
  int rate_;
  bool started_ = false;
  int64_t startUs_ = 0;
  int64_t steps_ = 0;
};

// Whether frames are presented in step with the display (vsync). Waiting for a display that
// refreshes at least about 60 times a second costs the game no steps, and the clock above keeps
// a faster one from speeding it up. A slower display (50 Hz, 30 Hz) would hold every step back
// to its own rate, and an unknown rate (0 or less) might be such a one: there the frames are
// presented at once and the clock alone sets the pace.
bool PresentInStepWithDisplay(int refreshHz);

// ---------------------------------------------------------------------------------------------
// Held keys or buttons, from press and release events. A press that is released again before
// the next look still counts as held for that one look, so a quick tap between two frames is
// not lost.
class HeldTracker {
 public:
  static constexpr int kCount = platform::KEY_COUNT;
  void Press(int code);
  void Release(int code);
  // Everything let go at once (the window lost focus): nothing stays held.
  void ReleaseAll();
  // What is held now, plus what was pressed since the last look.
  std::bitset<kCount> Take();

 private:
  std::bitset<kCount> held_;
  std::bitset<kCount> pressed_;
};

// ---------------------------------------------------------------------------------------------
// Joysticks. The raw state of one joystick as the joystick API reports it.
constexpr uint8_t kHatUp = 0x01;
constexpr uint8_t kHatRight = 0x02;
constexpr uint8_t kHatDown = 0x04;
constexpr uint8_t kHatLeft = 0x08;

struct JoystickState {
  std::vector<bool> buttons;      // button n is buttons[n - 1]
  std::vector<uint8_t> hats;      // kHat* bits
  std::vector<int16_t> axes;      // -32768 .. 32767; positive is right or down
  std::vector<bool> axisIgnored;  // axes that never count as a direction (see AxisRestsAtEnd)
};

// True for an axis whose resting value, read when the joystick was opened, sits at one end of
// its range: a trigger or a throttle, not a stick. Taking it for a stick would hold a direction
// for as long as the joystick is connected.
bool AxisRestsAtEnd(int16_t restingValue);

// The pad as the platform reads it: buttons in order from 1 (up to 32), every hat's directions
// together, and the first two axes as the stick (from -1 to 1; the dead zone is applied when
// the pad is read as pad bits).
platform::PadDevice ToPadDevice(const JoystickState& joystick);

// ---------------------------------------------------------------------------------------------
// Whether the window is active: it has the input focus and is not minimised. It starts active,
// so a window manager that never reports focus does not freeze the game.
class WindowActivity {
 public:
  enum class Change { kFocusLost, kFocusGained, kMinimized, kRestored };
  void Apply(Change change);
  bool Active() const { return !focusLost_ && !minimized_; }

 private:
  bool focusLost_ = false;
  bool minimized_ = false;
};

// ---------------------------------------------------------------------------------------------
// The icons built into the program, by resource number: size x size pixels of 0xAARRGGBB, row
// by row. Returns false for a number the program has no icon for.
bool BuiltInIcon(int id, std::vector<uint32_t>* pixels, int* size);

}  // namespace desktop
