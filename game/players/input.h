// How a player's input is read: the pad state of the player's own device, tested against one of
// the key bindings, read afresh at every test.
#pragma once

#include <cstdint>

#include "players/player.h"

// Whether the binding `mask` (a value of KeyBindings) is held on the player's device.
bool BindingHeld(const Player& record, int32_t mask);
