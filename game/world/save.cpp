#include "world/save.h"

#include <cstring>

#include "platform/platform.h"
#include "platform/save_file.h"
#include "world/startup.h"

SaveRecord SaveData;
SaveFileState SaveFile;

void ResetSaveState() {
  std::memset(&SaveData, 0, sizeof(SaveData));
  SaveFile = SaveFileState{};
}

void SetDefaultSaveData() {
  SaveData.keyBindings = KeyBindingSet{0x20, 0x40, 0x80, 0x10, 0x08, 0x01, 0x02, 0x04, 0x1000, 0x2000};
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
