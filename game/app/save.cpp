#include "app/save.h"

#include <cstring>

#include "app/startup.h"
#include "platform/platform.h"
#include "platform/save_file.h"

const KeyBindingSet kDefaultKeyBindings{
    PAD_INPUT_2,      // attack: X
    PAD_INPUT_3,      // jump: C
    PAD_INPUT_4,      // evade: A
    PAD_INPUT_1,      // special: Z
    PAD_INPUT_UP,     // up
    PAD_INPUT_DOWN,   // down
    PAD_INPUT_LEFT,   // left
    PAD_INPUT_RIGHT,  // right
    PAD_INPUT_9,      // start: Escape, pauses
    PAD_INPUT_10,     // select: Space, quits to the title while paused
};

SaveRecord SaveData;
SaveFileState SaveFile;

void ResetSaveState() {
  std::memset(&SaveData, 0, sizeof(SaveData));
  SaveFile = SaveFileState{};
}

void SetDefaultSaveData() {
  SaveData.keyBindings = kDefaultKeyBindings;
  SaveData.gameCleared = 0;
  // Bytes 0x030 to 0x34F: the reserved blocks and the clear table.
  std::memset(reinterpret_cast<uint8_t*>(&SaveData) + 0x030, 0, 0x350 - 0x030);
  SaveData.totalDamage = 0;
}

void ReadSaveFile() {
  if (Startup.ExeDir[0] == '\0') {
    // Without the program's folder there is no save file to read or write.
    SetDefaultSaveData();
    SaveFile.writeBlocked = true;
    return;
  }
  SetCurrentDirectoryA(Startup.ExeDir);
  size_t bytesRead = 0;
  switch (ReadSmallFile("save.ini", &SaveData, sizeof(SaveData), &bytesRead)) {
    case SmallFileRead::Missing:
      SetDefaultSaveData();
      break;
    case SmallFileRead::Unreadable:
      // It exists but could not be read: play with the defaults, and leave the file alone.
      std::memset(&SaveData, 0, sizeof(SaveData));
      SetDefaultSaveData();
      SaveFile.writeBlocked = true;
      break;
    case SmallFileRead::Read:
      // The content is used as it reads; a short file leaves the rest zero.
      if (SaveData.totalDamage > kMaxTotalDamage) SaveData.totalDamage = kMaxTotalDamage;
      break;
  }
}

void WriteSaveFile() {
  if (SaveFile.writeBlocked || Startup.ExeDir[0] == '\0') return;
  SetCurrentDirectoryA(Startup.ExeDir);
  ReplaceFileAtomically("save.ini", &SaveData, sizeof(SaveData));
}
