// The save record and save.ini: best scores, DARK MODE clear marks, key bindings, the
// ending-seen flag and the Dark Power total, stored as the record's 904 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct KeyBindingSet {
  int32_t attack;
  int32_t jump;
  int32_t evade;
  int32_t special;
  int32_t up;
  int32_t down;
  int32_t left;
  int32_t right;
  int32_t start;
  int32_t select;
};

// The bindings of a fresh save: attack X, jump C, evade A, special Z, the arrows, start Escape,
// select Space.
extern const KeyBindingSet kDefaultKeyBindings;

struct SaveRecord {
  int32_t bestArcade1P;
  int32_t bestSurvival1P;
  int32_t bestArcade2P;
  int32_t bestSurvival2P;
  uint8_t reserved010[36];
  int32_t clearTable[20];  // DARK MODE stages 100 to 119
  uint8_t reserved084[716];
  KeyBindingSet keyBindings;
  uint8_t gameCleared;
  uint8_t reserved379[7];
  uint64_t totalDamage;
};
static_assert(sizeof(SaveRecord) == 904, "save.ini holds exactly the record's 904 bytes");
static_assert(offsetof(SaveRecord, clearTable) == 0x034);
static_assert(offsetof(SaveRecord, keyBindings) == 0x350);
static_assert(offsetof(SaveRecord, gameCleared) == 0x378);
static_assert(offsetof(SaveRecord, totalDamage) == 0x380);

constexpr uint64_t kMaxTotalDamage = 99999999999ull;

extern SaveRecord SaveData;

struct SaveFileState {
  // Set when save.ini exists but could not be read: it is then never overwritten, so a file we
  // failed to read is not replaced by defaults.
  bool writeBlocked = false;
  // Set when a write found save.ini locked by another program for the whole wait (it has stopped
  // or hangs half-way through its own write): the writes after it try once and do not wait again,
  // so that the frames of a stage-clear sequence do not each stand still, until one gets through.
  bool lockedByAnother = false;
};
extern SaveFileState SaveFile;

void ResetSaveState();        // the record all zero, as before start-up reads it
void SetDefaultSaveData();    // the defaults of a missing save.ini
void ReadSaveFile();          // start-up: from the program's folder
void WriteSaveFile();         // every write point; writes nothing when save.ini holds the record
