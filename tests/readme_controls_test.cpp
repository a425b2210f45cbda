// The README's table of default keys against the bindings the game starts with: every binding is
// listed once, and the keyboard key and joypad input the README names for it hold that binding,
// and no other, on the game's own reading of a player's device. A change to the defaults or to
// the table without the other fails here.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "front_end_fixture.h"
#include "players/input.h"
#include "players/player.h"

namespace {

using Binding = int32_t KeyBindingSet::*;

// The binding names the table may use, in the order "arrow keys" and "stick or d-pad" stand for.
const std::map<std::string, Binding> kBindings = {
    {"Attack", &KeyBindingSet::attack}, {"Jump", &KeyBindingSet::jump},
    {"Evade", &KeyBindingSet::evade},   {"Special", &KeyBindingSet::special},
    {"Up", &KeyBindingSet::up},         {"Down", &KeyBindingSet::down},
    {"Left", &KeyBindingSet::left},     {"Right", &KeyBindingSet::right},
    {"Start", &KeyBindingSet::start},   {"Select", &KeyBindingSet::select},
};

// Every key of the keyboard's fixed table, by the name a reader knows it by.
const std::map<std::string, platform::Key> kKeys = {
    {"Z", platform::KEY_Z},
    {"X", platform::KEY_X},
    {"C", platform::KEY_C},
    {"A", platform::KEY_A},
    {"S", platform::KEY_S},
    {"D", platform::KEY_D},
    {"Q", platform::KEY_Q},
    {"W", platform::KEY_W},
    {"Escape", platform::KEY_ESCAPE},
    {"Space", platform::KEY_SPACE},
    {"Up arrow", platform::KEY_UP},
    {"Down arrow", platform::KEY_DOWN},
    {"Left arrow", platform::KEY_LEFT},
    {"Right arrow", platform::KEY_RIGHT},
};

// One input the README names: a keyboard key, a joypad button, or a joypad pushed one way.
struct Press {
  std::string name;
  std::vector<platform::Key> keys;
  platform::PadDevice pad;
  bool onPad = false;
};

struct Row {
  std::string line;
  std::vector<std::string> bindings;
  std::vector<Press> presses;  // one for each binding, keyboard and joypad
};

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return parts;
    from = at + separator.size();
  }
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The table rows of the README's "## Controls" section, header and rule left out.
std::vector<std::vector<std::string>> ControlsTable() {
  std::ifstream in(README_PATH);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Controls";
    if (!inSection || line.rfind("| ", 0) != 0) continue;
    std::vector<std::string> cells = Split(line.substr(1, line.size() - 2), "|");
    for (std::string& cell : cells) cell = Trim(cell);
    rows.push_back(cells);
  }
  if (rows.size() >= 2) rows.erase(rows.begin(), rows.begin() + 2);
  return rows;
}

// The keyboard presses a cell names for `count` bindings; empty when it names something unknown.
std::vector<Press> KeyboardPresses(const std::string& cell, size_t count) {
  std::vector<std::string> names = {cell};
  if (cell == "arrow keys") names = {"Up arrow", "Down arrow", "Left arrow", "Right arrow"};
  if (names.size() != count) return {};
  std::vector<Press> presses;
  for (const std::string& name : names) {
    auto key = kKeys.find(name);
    if (key == kKeys.end()) return {};
    presses.push_back(Press{name, {key->second}, {}, false});
  }
  return presses;
}

// The joypad presses a cell names: "button N", or for the four directions both the stick and the
// d-pad pushed each way in turn.
std::vector<std::vector<Press>> JoypadPresses(const std::string& cell, size_t count) {
  if (cell == "stick or d-pad" && count == 4) {
    const float stick[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const uint32_t dpad[4] = {PAD_INPUT_UP, PAD_INPUT_DOWN, PAD_INPUT_LEFT, PAD_INPUT_RIGHT};
    std::vector<std::vector<Press>> ways(2);
    for (int i = 0; i < 4; ++i) {
      Press pushed{"stick " + std::to_string(i), {}, {}, true};
      pushed.pad.stickX = stick[i][0];
      pushed.pad.stickY = stick[i][1];
      ways[0].push_back(pushed);
      Press pad{"d-pad " + std::to_string(i), {}, {}, true};
      pad.pad.directions = dpad[i];
      ways[1].push_back(pad);
    }
    return ways;
  }
  int button = 0;
  if (count != 1 || std::sscanf(cell.c_str(), "button %d", &button) != 1 || button < 1 ||
      button > 24) {
    return {};
  }
  Press press{cell, {}, {}, true};
  press.pad.buttons = 1u << (button - 1);
  return {{press}};
}

class ReadmeControlsTest : public FrontEndTest {
 protected:
  // Which of the bindings the press holds, as a player on the keyboard or on joypad 1 reads them.
  std::vector<std::string> HeldBindings(const Press& press) {
    headless::ReleaseAllKeys();
    for (platform::Key key : press.keys) headless::SetKeyDown(key, true);
    headless::SetPads(press.onPad ? std::vector<platform::PadDevice>{press.pad}
                                  : std::vector<platform::PadDevice>{});
    ProcessMessage();
    Player player;
    player.inputDevice = press.onPad ? INPUT_PAD1 : INPUT_KEY;
    std::vector<std::string> held;
    for (const auto& [name, binding] : kBindings) {
      if (BindingHeld(player, SaveData.keyBindings.*binding)) held.push_back(name);
    }
    return held;
  }
};

TEST_F(ReadmeControlsTest, TheListedDefaultKeysAreTheGamesDefaultBindings) {
  // StartProgram found no save.ini: the bindings are the defaults.
  const std::vector<std::vector<std::string>> table = ControlsTable();
  ASSERT_FALSE(table.empty()) << "no table of keys in the README's Controls section";
  std::map<std::string, int> listed;
  for (const std::vector<std::string>& cells : table) {
    ASSERT_EQ(cells.size(), 3u) << "a row of the Controls table has not 3 cells";
    SCOPED_TRACE(cells[0] + " | " + cells[1] + " | " + cells[2]);
    const std::vector<std::string> bindings = Split(cells[0], ", ");
    for (const std::string& name : bindings) {
      ASSERT_TRUE(kBindings.count(name)) << "not a binding: " << name;
      ++listed[name];
    }
    std::vector<std::vector<Press>> ways = JoypadPresses(cells[2], bindings.size());
    ASSERT_FALSE(ways.empty()) << "unknown joypad input for these bindings: " << cells[2];
    ways.push_back(KeyboardPresses(cells[1], bindings.size()));
    ASSERT_FALSE(ways.back().empty()) << "unknown key for these bindings: " << cells[1];
    for (const std::vector<Press>& presses : ways) {
      for (size_t i = 0; i < bindings.size(); ++i) {
        EXPECT_EQ(HeldBindings(presses[i]), std::vector<std::string>{bindings[i]})
            << presses[i].name << " should hold " << bindings[i] << " alone";
      }
    }
  }
  for (const auto& [name, binding] : kBindings) EXPECT_EQ(listed[name], 1) << name << " listed";
}

}  // namespace
