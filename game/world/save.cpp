#include "world/save.h"

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/save_file.h"
#include "world/startup.h"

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

namespace {

// Tells the player, once for each cause, why their progress will not reach save.ini.
void TellSaveTrouble(const std::string& what) {
  ReportProblem((std::string(Startup.ExeDir) + "save.ini " + what).c_str());
}

void TellReadOnly() { TellSaveTrouble("is read-only: progress will not be saved"); }

}  // namespace

void ReadSaveFile() {
  if (Startup.ExeDir[0] == '\0') {
    // Without the program's folder there is no save file to read or write.
    SetDefaultSaveData();
    SaveFile.writeBlocked = true;
    ReportProblem("the program's folder is unknown (its path is too long or cannot be read), so "
                  "save.ini is neither read nor written: progress will not be saved");
    return;
  }
  SetCurrentDirectoryA(Startup.ExeDir);
  size_t bytesRead = 0;
  const char* why = nullptr;
  switch (ReadSmallFile("save.ini", &SaveData, sizeof(SaveData), &bytesRead, &why)) {
    case SmallFileRead::Missing:
      SetDefaultSaveData();
      break;
    case SmallFileRead::Unreadable:
      // It exists but could not be read: play with the defaults, and leave the file alone.
      std::memset(&SaveData, 0, sizeof(SaveData));
      SetDefaultSaveData();
      SaveFile.writeBlocked = true;
      TellSaveTrouble("cannot be read (" + std::string(why != nullptr ? why : "unknown error") +
                      "): the game starts with the default settings, and progress will not be "
                      "saved");
      return;
    case SmallFileRead::Read:
      // The content is used as it reads; a short file leaves the rest zero.
      if (SaveData.totalDamage > kMaxTotalDamage) SaveData.totalDamage = kMaxTotalDamage;
      break;
  }
  if (SmallFileReadOnly("save.ini")) TellReadOnly();
}

void WriteSaveFile() {
  if (SaveFile.writeBlocked || Startup.ExeDir[0] == '\0') return;
  SetCurrentDirectoryA(Startup.ExeDir);
  // Every frame of a stage-clear or player-down sequence is a write point, and the record rarely
  // changes during one. Reading the file back is far cheaper than replacing it (and flushing it to
  // the disk): when it already holds the record, byte for byte, there is nothing to write. Its
  // bytes are compared, not what this program wrote last, so that a file deleted, replaced or
  // rewritten meanwhile (by the player, or by the other program sharing the folder) is written
  // again.
  if (SmallFileHolds("save.ini", &SaveData, sizeof(SaveData))) return;
  const char* why = nullptr;
  const int lockWaitMs = SaveFile.lockedByAnother ? 0 : kSmallFileLockWaitMs;
  switch (ReplaceSmallFile("save.ini", &SaveData, sizeof(SaveData), lockWaitMs, &why)) {
    case SmallFileWrite::Written:
      SaveFile.lockedByAnother = false;
      break;
    case SmallFileWrite::ReadOnly:
      TellReadOnly();
      break;
    case SmallFileWrite::Busy:
      SaveFile.lockedByAnother = true;
      TellSaveTrouble("is kept locked by another program that does not finish writing it: progress "
                      "will be saved once it lets go");
      break;
    case SmallFileWrite::Failed:
      TellSaveTrouble("cannot be written (" + std::string(why != nullptr ? why : "unknown error") +
                      "): progress will not be saved");
      break;
  }
}
