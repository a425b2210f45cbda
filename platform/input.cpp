// Keyboard, joypads and mouse as pad bits. (Placeholder until the key table lands.)
#include "platform/internal.h"

namespace platform {
namespace {
InputSnapshot g_input;
}
void SetInputSnapshot(const InputSnapshot& input) { g_input = input; }
const InputSnapshot& CurrentInput() { return g_input; }
void InputReset() { g_input = InputSnapshot{}; }
uint32_t KeyboardBits(const std::bitset<KEY_COUNT>&) { return 0; }
uint32_t PadBits(const PadDevice&) { return 0; }
}  // namespace platform

int GetJoypadInputState(int) { return 0; }
int GetJoypadNum() { return static_cast<int>(platform::CurrentInput().pads.size()); }
int CheckHitKeyAll(int) { return 0; }
