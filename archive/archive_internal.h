// What the archive reader's own files share among themselves.
#pragma once

#include <optional>

#include "archive/archive.h"

namespace archive_internal {

size_t HeaderSize(uint16_t version);
size_t FileEntrySize(uint16_t version);
bool DecodeMagic(const uint8_t* scrambled8, const ArchiveKey& key, uint16_t* version);
void ParseHeader(const uint8_t* plain, uint16_t version, ArchiveHeader* header);
bool HeaderFits(const ArchiveHeader& header, uint64_t limit);
void SetTables(ArchiveState* state);
bool ReadHeader(ArchiveState* state, PlainFile* file, const char* keyString, uint64_t fileSize);
uint8_t* ReadTableBlock(const ArchiveState& state, PlainFile* file);

bool NameMatches(const ArchiveState& archive, uint32_t nameOffset, const ArchiveSearchName& name);
// The directory walk on a cursor (a directory-table offset) of the caller's.
int EnterSubDir(const ArchiveState& archive, uint32_t* cursor, const ArchiveSearchName& name);
int ChangeDir(const ArchiveState& archive, uint32_t* cursor, const char* path, ArchiveSearchName* out);
std::optional<ArchiveFileEntry> FindFileEntry(const ArchiveState& archive, uint32_t start, const char* path);

// Scrambles a caller's image back, or frees an image of the archive's own.
void CloseImage(ArchiveState* state);

}  // namespace archive_internal
