// Keyboard, joypads and mouse as pad bits. The backends sample the devices once per frame into
// an InputSnapshot; everything here answers from that snapshot, so repeated reads within a
// frame agree and the headless backend stays deterministic.
#include <array>

#include "platform/internal.h"

namespace platform {
namespace {

InputSnapshot g_input;

// A stick counts as pushed once an axis reaches half way (|value| >= 0.5); nearer the centre it
// reads as resting, so a worn stick does not drift.
constexpr float kStickDeadZone = 0.5f;

constexpr uint32_t kDirectionBits = PAD_INPUT_DOWN | PAD_INPUT_LEFT | PAD_INPUT_RIGHT | PAD_INPUT_UP;
constexpr int kPadButtons = 24;  // buttons 1..24 give 0x10..0x8000000; higher ones give nothing

struct KeyBit {
  Key key;
  uint32_t bit;
};

// The fixed key table: keys are physical positions, so Z/X/C... sit where they do on a US
// layout whatever the keyboard's language.
constexpr std::array<KeyBit, 18> kKeyTable = {{
    {KEY_DOWN, PAD_INPUT_DOWN},   {KEY_KP_2, PAD_INPUT_DOWN},
    {KEY_LEFT, PAD_INPUT_LEFT},   {KEY_KP_4, PAD_INPUT_LEFT},
    {KEY_RIGHT, PAD_INPUT_RIGHT}, {KEY_KP_6, PAD_INPUT_RIGHT},
    {KEY_UP, PAD_INPUT_UP},       {KEY_KP_8, PAD_INPUT_UP},
    {KEY_Z, PAD_INPUT_1},         {KEY_X, PAD_INPUT_2},
    {KEY_C, PAD_INPUT_3},         {KEY_A, PAD_INPUT_4},
    {KEY_S, PAD_INPUT_5},         {KEY_D, PAD_INPUT_6},
    {KEY_Q, PAD_INPUT_7},         {KEY_W, PAD_INPUT_8},
    {KEY_ESCAPE, PAD_INPUT_9},    {KEY_SPACE, PAD_INPUT_10},
}};

// Keys that do not count as "any key": the lock and input-method toggles, which stay latched
// on some systems. Usages 0 to 3 are the keyboard's error codes, not keys.
bool IgnoredByAnyKey(int key) {
  return key < 4 || key == KEY_CAPSLOCK || key == KEY_INTERNATIONAL2 || key == KEY_LANG3 ||
         key == KEY_LANG4 || key == KEY_LANG5;
}

bool StickPushed(const PadDevice& pad) {
  return pad.stickX <= -kStickDeadZone || pad.stickX >= kStickDeadZone ||
         pad.stickY <= -kStickDeadZone || pad.stickY >= kStickDeadZone;
}

// The pad of a device (1 or 2), or null when that pad is not connected.
const PadDevice* ConnectedPad(int number) {
  if (number < 1 || static_cast<size_t>(number) > g_input.pads.size()) return nullptr;
  return &g_input.pads[static_cast<size_t>(number) - 1];
}

}  // namespace

void SetInputSnapshot(const InputSnapshot& input) { g_input = input; }
const InputSnapshot& CurrentInput() { return g_input; }
void InputReset() { g_input = InputSnapshot{}; }

uint32_t KeyboardBits(const std::bitset<KEY_COUNT>& keys) {
  uint32_t bits = 0;
  // Opposite directions held together are both reported; the game relies on seeing both.
  for (const KeyBit& entry : kKeyTable) {
    if (keys.test(static_cast<size_t>(entry.key))) bits |= entry.bit;
  }
  return bits;
}

uint32_t PadBits(const PadDevice& pad) {
  uint32_t bits = pad.directions & kDirectionBits;
  if (pad.stickX <= -kStickDeadZone) bits |= PAD_INPUT_LEFT;
  if (pad.stickX >= kStickDeadZone) bits |= PAD_INPUT_RIGHT;
  if (pad.stickY <= -kStickDeadZone) bits |= PAD_INPUT_UP;
  if (pad.stickY >= kStickDeadZone) bits |= PAD_INPUT_DOWN;
  const uint32_t buttons = pad.buttons & ((1u << kPadButtons) - 1);
  bits |= buttons << 4;  // button n is bit 0x10 << (n - 1)
  return bits;
}

}  // namespace platform

using namespace platform;

int GetJoypadInputState(int device) {
  const bool keyboard = (device & INPUT_KEYBOARD_BIT) != 0;
  const int padNumber = device & ~INPUT_KEYBOARD_BIT;
  // Known devices: pad 1 or pad 2, each with or without the keyboard, and the keyboard alone.
  // Anything else (0 included) reads nothing.
  if (padNumber < 0 || padNumber > 2 || (padNumber == 0 && !keyboard)) return 0;
  uint32_t bits = 0;
  if (const PadDevice* pad = ConnectedPad(padNumber)) bits |= PadBits(*pad);
  if (keyboard) bits |= KeyboardBits(g_input.keys);
  return static_cast<int>(bits);
}

int GetJoypadNum() { return static_cast<int>(CurrentInput().pads.size()); }

int CheckHitKeyAll(int checkType) {
  const InputSnapshot& input = CurrentInput();
  if ((checkType & CHECKINPUT_KEY) != 0) {
    for (int key = 0; key < KEY_COUNT; ++key) {
      if (input.keys.test(static_cast<size_t>(key)) && !IgnoredByAnyKey(key)) return 1;
    }
  }
  if ((checkType & CHECKINPUT_PAD) != 0) {
    for (const PadDevice& pad : input.pads) {
      if (pad.buttons != 0 || (pad.directions & kDirectionBits) != 0 || StickPushed(pad)) return 1;
    }
  }
  if ((checkType & CHECKINPUT_MOUSE) != 0 && input.mouseButton) return 1;
  return 0;
}
