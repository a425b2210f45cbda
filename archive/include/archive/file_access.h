// The file-access table: the operations through which the platform opens and reads every data
// file. The archive-aware set (installed from the program's start) decides, for each path,
// whether a packed archive serves it: the absolute path's leading folders, shortest first, are
// tried as archive files named folder + "." + the archive extension; the first that opens serves
// every path below it, and a path it lacks is missing even when a plain file of that name exists.
// When no archive serves a path, the plain file is opened.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_stream.h"
#include "os/services.h"

struct FileAccessTable {
  int (*open)(const char* path, int useCache, int blockRead, int async);  // handle, 0 on failure
  int (*close)(int handle);
  long long (*tell)(int handle);
  int (*seek)(int handle, long long offset, int origin);  // origin 0 start, 1 current, 2 end
  size_t (*read)(void* buffer, size_t elementSize, size_t count, int handle);  // whole elements
  int (*eof)(int handle);  // -1 at the end, else 0
  int (*isIdle)(int handle);
  int (*setCurrentDir)(const char* path);
  int (*getCurrentDir)(char* buffer);  // 256 bytes
  int (*findFirst)(const char* pattern, FileFindInfo* info);
  int (*findNext)(int search, FileFindInfo* info);
  int (*findClose)(int search);
};

// What the picture and sound decoders read through: the dispatchers, in this order.
struct FileReaderTable {
  long long (*tell)(int handle);
  int (*seek)(int handle, long long offset, int origin);
  size_t (*read)(void* buffer, size_t elementSize, size_t count, int handle);
  int (*eof)(int handle);
  int (*isIdle)(int handle);
  int (*close)(int handle);
};

constexpr uint32_t kFileHandleTag = 0xF0000000u;
constexpr int kOpenFileTableSize = 32768;
constexpr size_t kArchiveFullPathSize = 256;  // an absolute path of up to 255 bytes

// Installs a table; null installs the archive-aware set (which is also the start-up table).
int InstallFileAccessTable(const FileAccessTable* table);
const FileAccessTable* GetFileAccessTable();
const FileReaderTable* GetFileReaderTable();
// The extension archives are looked for under: up to 63 characters, as given; null, empty or
// longer restores the default "ARC".
int SetArchiveExtension(const char* extension);

int FileAccessOpen(const char* path, int useCache, int blockRead, int async);
int FileAccessClose(int handle);
long long FileAccessTell(int handle);
int FileAccessSeek(int handle, long long offset, int origin);
size_t FileAccessRead(void* buffer, size_t elementSize, size_t count, int handle);
int FileAccessEof(int handle);
int FileAccessIsIdle(int handle);
int FileAccessSetCurrentDir(const char* path);
int FileAccessGetCurrentDir(char* buffer);

// The archive-aware operations.
int ArchiveFileOpen(const char* path, int useCache, int blockRead, int async);
int ArchiveFileClose(int handle);
long long ArchiveFileTell(int handle);
int ArchiveFileSeek(int handle, long long offset, int origin);
size_t ArchiveFileRead(void* buffer, size_t elementSize, size_t count, int handle);
int ArchiveFileEof(int handle);
int ArchiveFileIsIdle(int handle);
int ArchiveFileSetCurrentDir(const char* path);
int ArchiveFileGetCurrentDir(char* buffer);
int ArchiveFileFindFirst(const char* pattern, FileFindInfo* info);
int ArchiveFileFindNext(int search, FileFindInfo* info);
int ArchiveFileFindClose(int search);

// Why the last ArchiveFileOpen on this thread failed, where an archive had a part in it: the
// archive that serves the path and could not give the file; or, when no archive served it and
// the plain file could not be opened either, the archive file along the path, nearest the file,
// that is there but would not open (so it is the likelier cause than the plain file's absence).
// `trouble` is None when no archive had a part: the plain open's errno then tells why.
struct ArchiveOpenFailure {
  ArchiveTrouble trouble = ArchiveTrouble::None;
  char archivePath[kArchiveFullPathSize] = {};
};
ArchiveOpenFailure ArchiveLastOpenFailure();

// The absolute form of a path (the current directory when null): starts with '/', no empty, "."
// or ".." component except the last, at most 255 bytes. 0, or -1 when the current directory is
// unknown or the result would be longer.
int ArchiveFullPath(char* out, const char* path);
// 0 when an archive serves the path (holding one reference on it), -1 when none does. The archive
// path and the path inside the archive go to buffers of 256 bytes when they are asked for.
int ArchiveLocateForPath(const char* path, int* archiveIndex, char* archivePath, char* pathInArchive);

// Listing inside an archive.
// Splits at the last ':', '\' or '/' (outside double-byte characters of the class): the folder
// part keeps its separator.
void ArchiveSplitPath(const char* path, int charClass, char* folder, size_t folderSize, char* name,
                      size_t nameSize);
bool ArchiveWildcardMatch(const char* name, const char* pattern, int charClass);

// A listing of one directory of an archive.
struct ArchiveFindState {
  ArchiveState* archive = nullptr;
  char pattern[260] = {};  // upper case
  uint32_t dir = 0;        // the directory listed
  uint64_t next = 0;       // 0 ".", 1 "..", then the directory's entries
};
// Starts a listing for a pattern inside the archive and reports its first match: 0, or -1 when
// the folder is missing or nothing matches. The archive's current directory is left as it was.
int ArchiveFindFirstEntry(ArchiveState* archive, const char* path, ArchiveFindState* find, FileFindInfo* info);
int ArchiveFindNextEntry(ArchiveFindState* find, FileFindInfo* info);

// How many files may be open at once (32768 unless a test lowers it; clamped to 1..32768).
void ArchiveSetOpenFileLimit(int limit);
int ArchiveOpenFileCount();
// Closes every open file, search and archive, empties the lookup cache and restores both
// limits and the extension (tests).
void ArchiveResetForTests();
