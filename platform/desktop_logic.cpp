// The display-free parts of the desktop backend (see desktop_logic.h).
#include "platform/desktop_logic.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace desktop {

// Fits the picture into the output as large as a whole-number scale allows, or shrinks it when the
// output is smaller. For example, a 1920x1080 output with a 640x480 picture gives scale min(3, 2)
// = 2, a 1280x960 picture at x 320, y 60. Any size of zero or below gives a value-initialised
// Rect.
Rect PictureRect(int outW, int outH, int picW, int picH) {
  if (outW <= 0 || outH <= 0 || picW <= 0 || picH <= 0) return {};
  int scale = std::min(outW / picW, outH / picH);
  Rect r;
  if (scale >= 1) {
    r.w = picW * scale;
    r.h = picH * scale;
  } else if (static_cast<int64_t>(outW) * picH <= static_cast<int64_t>(outH) * picW) {
    // Narrower than the picture's shape: full width, bars above and below.
    r.w = outW;
    r.h = static_cast<int>(static_cast<int64_t>(outW) * picH / picW);
  } else {
    // Wider than the picture's shape: full height, bars left and right. For example, 320x200 for
    // 640x480 gives 266x200.
    r.h = outH;
    r.w = static_cast<int>(static_cast<int64_t>(outH) * picW / picH);
  }
  // A very thin output would otherwise round one side to 0; for example, a 1x1000 output gives 1 *
  // 480 / 640 = 0.
  r.w = std::max(r.w, 1);
  r.h = std::max(r.h, 1);
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

// A case-blind substring match of the OpenGL renderer name against known CPU rasterisers; a
// missing name counts as hardware.
bool IsSoftwareRasterizer(const char* glRendererName) {
  if (glRendererName == nullptr) return false;
  std::string name = glRendererName;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* cpu : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr ("}) {
    if (name.find(cpu) != std::string::npos) return true;
  }
  return false;
}

// rate_ steps a second. At 60, step 3 is due 50000 us after the start. A frame later than half a
// step (8333 us at 60) restarts the schedule from now instead of hurrying to catch up.
int64_t FramePacer::NextStart(int64_t nowUs) {
  if (!started_) {
    // The frame just shown begins the schedule; the next step is due one step later.
    started_ = true;
    startUs_ = nowUs;
    steps_ = 0;
  }
  ++steps_;
  // Computed from the start each time, so rounding never adds up over a long run.
  int64_t due = startUs_ + steps_ * 1000000 / rate_;
  int64_t halfStep = 500000 / rate_;
  if (nowUs - due > halfStep) {
    startUs_ = nowUs;
    steps_ = 0;
    return nowUs;
  }
  return due;
}

bool PresentInStepWithDisplay(int refreshHz) {
  // 59: the rate some systems report for a 59.94 Hz display, a hair under 60 steps a second.
  return refreshHz >= 59;
}

// Code 0 and codes outside the bitset are ignored. pressed_ keeps a tap that is released before
// the next Take, so it is still seen for one step.
void HeldTracker::Press(int code) {
  if (code <= 0 || code >= kCount) return;
  held_.set(static_cast<size_t>(code));
  pressed_.set(static_cast<size_t>(code));
}

void HeldTracker::Release(int code) {
  if (code <= 0 || code >= kCount) return;
  held_.reset(static_cast<size_t>(code));
}

// Clears pressed_ too, so a press made before focus went away is not reported afterwards.
void HeldTracker::ReleaseAll() {
  held_.reset();
  pressed_.reset();
}

std::bitset<HeldTracker::kCount> HeldTracker::Take() {
  std::bitset<kCount> seen = held_ | pressed_;
  pressed_.reset();
  return seen;
}

// Three quarters of full travel or more at rest; such an axis is read as centred.
bool AxisRestsAtEnd(int16_t restingValue) {
  return std::abs(static_cast<int>(restingValue)) >= 24576;
}

// Only the first 32 buttons fit the bit mask. Every hat adds its directions. Axis values are
// divided by 32767 and clamped, so -32768 still gives -1.
platform::PadDevice ToPadDevice(const JoystickState& joystick) {
  platform::PadDevice pad;
  size_t buttons = std::min<size_t>(joystick.buttons.size(), 32);
  for (size_t i = 0; i < buttons; ++i) {
    if (joystick.buttons[i]) pad.buttons |= 1u << i;
  }
  for (uint8_t hat : joystick.hats) {
    if (hat & kHatUp) pad.directions |= PAD_INPUT_UP;
    if (hat & kHatRight) pad.directions |= PAD_INPUT_RIGHT;
    if (hat & kHatDown) pad.directions |= PAD_INPUT_DOWN;
    if (hat & kHatLeft) pad.directions |= PAD_INPUT_LEFT;
  }
  auto axis = [&](size_t i) {
    if (i >= joystick.axes.size()) return 0.0f;
    if (i < joystick.axisIgnored.size() && joystick.axisIgnored[i]) return 0.0f;
    return std::clamp(static_cast<float>(joystick.axes[i]) / 32767.0f, -1.0f, 1.0f);
  };
  pad.stickX = axis(0);
  pad.stickY = axis(1);
  return pad;
}

// Focus and minimising are separate flags, so restoring the window does not undo a lost focus, nor
// the reverse.
void WindowActivity::Apply(Change change) {
  switch (change) {
    case Change::kFocusLost:
      focusLost_ = true;
      break;
    case Change::kFocusGained:
      focusLost_ = false;
      break;
    case Change::kMinimized:
      minimized_ = true;
      break;
    case Change::kRestored:
      minimized_ = false;
      break;
  }
}

namespace {

// Icon 103: a yellow Z on a dark tile, drawn at 16 x 16 and shown at 32 x 32.
constexpr const char* kIcon103[16] = {
    ".bbbbbbbbbbbbbb.", "bddddddddddddddb", "bdyyyyyyyyyyyydb", "bdyyyyyyyyyyyydb",
    "bddddddddddyyydb", "bdddddddddyyyddb", "bddddddddyyydddb", "bdddddddyyyddddb",
    "bddddddyyydddddb", "bdddddyyyddddddb", "bddddyyydddddddb", "bdddyyyddddddddb",
    "bdyyyyyyyyyyyydb", "bdyyyyyyyyyyyydb", "bddddddddddddddb", ".bbbbbbbbbbbbbb.",
};

// ARGB colours; any other character, such as '.', is fully transparent.
uint32_t IconColour(char c) {
  switch (c) {
    case 'b':
      return 0xFF6070C0u;
    case 'd':
      return 0xFF141830u;
    case 'y':
      return 0xFFF0C040u;
    default:
      return 0x00000000u;
  }
}

}  // namespace

// Each source pixel is repeated kZoom times both ways. For example, output pixel x 5, y 9 reads
// kIcon103[4][2].
bool BuiltInIcon(int id, std::vector<uint32_t>* pixels, int* size) {
  if (id != 103) return false;
  constexpr int kZoom = 2;
  constexpr int kSide = 16 * kZoom;
  pixels->assign(kSide * kSide, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      (*pixels)[static_cast<size_t>(y * kSide + x)] = IconColour(kIcon103[y / kZoom][x / kZoom]);
    }
  }
  *size = kSide;
  return true;
}

}  // namespace desktop
