/*
 * Reads a player's bindings by polling that player's device at every call.
 */
#include "players/input.h"

#include "platform/platform.h"

bool BindingHeld(const Player& record, int32_t mask) {
  return (GetJoypadInputState(record.inputDevice) & mask) != 0;
}
