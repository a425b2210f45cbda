#include "world/save.h"

#include <cstddef>
#include <cstring>
#include <iterator>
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

// A save.ini of another size than the record is used as it reads; the player is told what that
// means. `bytesRead` bytes of the record came from the file, the rest is zero.
void TellOtherSize(uint64_t fileSize, size_t bytesRead, bool readOnly) {
  constexpr size_t kRecordSize = sizeof(SaveRecord);
  std::string text = "is " + std::to_string(fileSize) + " bytes, not " + std::to_string(kRecordSize) + ": ";
  if (fileSize > kRecordSize) {
    text += "only its first " + std::to_string(kRecordSize) + " bytes are used and the " +
            std::to_string(fileSize - kRecordSize) + " after them are ignored";
    if (!readOnly) text += "; the next save writes " + std::to_string(kRecordSize) + " bytes";
    TellSaveTrouble(text);
    return;
  }
  static constexpr const char* kNames[] = {"attack", "jump", "evade", "special", "up", "down",
                                           "left",   "right", "Start", "Select"};
  int32_t bindings[std::size(kNames)];
  static_assert(sizeof(bindings) == sizeof(KeyBindingSet));
  std::memcpy(bindings, &SaveData.keyBindings, sizeof(bindings));
  std::string unbound;
  int count = 0;
  for (size_t i = 0; i < std::size(kNames); ++i) {
    // A binding is lost to the cut when a byte of it is missing and it reads as no key at all.
    const size_t end = offsetof(SaveRecord, keyBindings) + (i + 1) * sizeof(int32_t);
    if (end <= bytesRead || bindings[i] != 0) continue;
    unbound += (count == 0 ? "" : ", ") + std::string(kNames[i]);
    ++count;
  }
  text += "it is used as it reads, and what is missing reads as zero";
  if (count == 0) {
    text += "; the key bindings are all in it";
  } else {
    text += ", so " + (count == 10 ? std::string("all ten") : std::to_string(count) + " of the ten") +
            " key bindings are unbound until OPTION sets them (" + unbound + ")";
  }
  TellSaveTrouble(text);
}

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
  uint64_t fileSize = 0;
  const char* why = nullptr;
  switch (ReadSmallFile("save.ini", &SaveData, sizeof(SaveData), &bytesRead, &why, &fileSize)) {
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
      if (fileSize != sizeof(SaveData)) TellOtherSize(fileSize, bytesRead, SmallFileReadOnly("save.ini"));
      break;
  }
  // Told now, at start-up, before any play that would not be kept.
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
