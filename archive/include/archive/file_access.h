// The file-access table: the operations through which the platform opens and reads every data
// file. The installed set decides, for each path, whether a packed archive serves it.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileFindInfo;

struct FileAccessTable {
  int (*open)(const char* path, int useCache, int blockRead, int async);  // handle, 0 on failure
  int (*close)(int handle);
  long long (*tell)(int handle);
  int (*seek)(int handle, long long offset, int origin);  // origin 0 start, 1 current, 2 end
  size_t (*read)(void* buffer, size_t elementSize, size_t count, int handle);
  int (*eof)(int handle);  // -1 at the end, else 0
  int (*isIdle)(int handle);
  int (*setCurrentDir)(const char* path);
  int (*getCurrentDir)(char* buffer);  // 256 bytes
  int (*findFirst)(const char* pattern, FileFindInfo* info);
  int (*findNext)(int search, FileFindInfo* info);
  int (*findClose)(int search);
};

// Installs a table; null installs the archive-aware set.
void InstallFileAccessTable(const FileAccessTable* table);
const FileAccessTable* GetFileAccessTable();
void SetArchiveExtension(const char* extension);

int ArchiveModuleInit();
int ArchiveModuleEnd();

int FileAccessOpen(const char* path, int useCache, int blockRead, int async);
int FileAccessClose(int handle);
long long FileAccessTell(int handle);
int FileAccessSeek(int handle, long long offset, int origin);
size_t FileAccessRead(void* buffer, size_t elementSize, size_t count, int handle);
int FileAccessEof(int handle);
int FileAccessIsIdle(int handle);
int FileAccessSetCurrentDir(const char* path);
int FileAccessGetCurrentDir(char* buffer);
