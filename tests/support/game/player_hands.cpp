/*
 * Turns a wanted pad state word for each player into key and pad presses on the headless platform,
 * through the harness, and watches the frames of play for players that never moved or attacked.
 * Hold finds the device the player's record reads now and lets go of what was held on an earlier
 * device. Put then presses what is wanted and releases only what it held before, remembering the
 * word in held_. Look keeps flags and the last x for each player across passes, and Idle reports
 * on them.
 */
#include "player_hands.h"

#include <gtest/gtest.h>

#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/map_enemies.h"
#include "play_state.h"
#include "players/player.h"

namespace {

constexpr uint32_t kDirections = PAD_INPUT_DOWN | PAD_INPUT_LEFT | PAD_INPUT_RIGHT | PAD_INPUT_UP;
constexpr int kButtons = 24;

// The pad a device reads alone, 0 for none; a device with the keyboard bit is driven by keys.
int PadOf(int32_t device) {
  // A device with the keyboard bit never counts as a pad, whatever its other bits say.
  if ((device & INPUT_KEYBOARD_BIT) != 0) return 0;
  return device == INPUT_PAD1 ? 1 : device == INPUT_PAD2 ? 2 : 0;
}

bool IsKeyboard(int32_t device) { return (device & INPUT_KEYBOARD_BIT) != 0; }

bool InPlay() {
  const int32_t scene = Scenes.CurrentScene;
  return scene == SceneArcade || scene == SceneSurvival || scene == SceneDarkMode;
}

}  // namespace

void PlayerHands::Put(int index, int32_t device, uint32_t bits) {
  const uint32_t before = held_[index];
  if (IsKeyboard(device)) {
    // Walks all 32 bits of the word until the shift leaves zero. Only bits the keyboard table
    // gives a key reach the platform; for example, PAD_INPUT_1 is held as Z.
    for (uint32_t bit = 1; bit != 0; bit <<= 1) {
      const int key = KeyForBinding(static_cast<int32_t>(bit));
      if (key == platform::KEY_COUNT) continue;
      if ((bits & bit) != 0) {
        h_.Hold(static_cast<platform::Key>(key));
      } else if ((before & bit) != 0) {
        // Released only when the last Put held it, so a key that nothing here held is left as it
        // is.
        h_.Release(static_cast<platform::Key>(key));
      }
    }
  } else if (const int pad = PadOf(device); pad != 0) {
    // The directions are set as a whole, so a direction dropped since before is released by this
    // call alone.
    h_.HoldPadDirections(pad, bits & kDirections);
    for (int button = 1; button <= kButtons; ++button) {
      // Button n is PAD_INPUT_1 shifted n-1 places; for example, button 3 is PAD_INPUT_1 << 2.
      const uint32_t bit = PAD_INPUT_1 << (button - 1);
      if ((bits & bit) != 0) {
        h_.HoldPadButton(pad, button);
      } else if ((before & bit) != 0) {
        h_.ReleasePadButton(pad, button);
      }
    }
  }
  held_[index] = bits;
}

void PlayerHands::Hold(int index, uint32_t bits) {
  if (index < 0 || index > 1) {
    ADD_FAILURE() << "PlayerHands: no player " << index;
    return;
  }
  const int32_t device = Players.PlayerSlots[index].inputDevice;
  if (!IsKeyboard(device) && PadOf(device) == 0) {
    if (!toldNoDevice_[index]) {
      ADD_FAILURE() << "P" << index + 1 << " reads no device (inputDevice " << device
                    << "): the game gives it no input to be driven through";
      toldNoDevice_[index] = true;
    }
    return;
  }
  if (device != device_[index]) {
    Put(index, device_[index], 0);  // what was held on the device of before is let go
    device_[index] = device;
  }
  Put(index, device, bits);
}

void PlayerHands::ReleaseAll() {
  // Puts 0 on each player's last device, which releases only what this object held there.
  for (int index = 0; index < 2; ++index) Put(index, device_[index], 0);
}

void ActionWatch::Look() {
  if (!InPlay()) {
    havePrevious_ = false;
    return;
  }
  // Counts every pass in play, stage-start passes included.
  ++frames_;
  // A stage set up in this pass (a first stage, a clear's next one, a continue) has put the
  // players at its start: that is no move of theirs.
  const bool stageStart = MapEnemies.StageFrame == 0;
  // P1 alone unless the menu chose two players, so P2's slot is then never marked present.
  const int present = Menu.PlayerCount == 2 ? 2 : 1;
  for (int i = 0; i < present; ++i) {
    const Player& p = Players.PlayerSlots[i];
    present_[i] = true;
    // The first pass looked at, or the first after leaving play, has no x to compare, and only
    // records its x for the next pass.
    if (havePrevious_ && !stageStart && p.x != previousX_[i]) moved_[i] = true;
    if (p.attack1 != 0 || p.attack2 != 0 || p.attack3 != 0) attacked_[i] = true;
    previousX_[i] = p.x;
  }
  havePrevious_ = true;
}

std::string ActionWatch::Idle() const {
  std::string out;
  for (int i = 0; i < 2; ++i) {
    if (!present_[i] || (moved_[i] && attacked_[i])) continue;
    if (!out.empty()) out += "; ";
    out += "P" + std::to_string(i + 1);
    if (!moved_[i]) out += " never moved";
    // The comma joins two faults, as in "P2 never moved, never attacked"; a player who moved gets
    // "P2 never attacked".
    if (!attacked_[i]) out += std::string(moved_[i] ? "" : ",") + " never attacked";
  }
  return out;
}
