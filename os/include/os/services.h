// The operating system's services that the archive reader and the platform build on: plain
// read-only files, the directory search, memory blocks, one lock, waiting, the log, the
// character-set helpers, the date conversion and the current directory. Nothing here knows of a
// window, a picture or the archive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/current_directory.h"

// ---------------------------------------------------------------------------------------------
// Dates and the directory search.

// A moment in local time.
struct FileDate {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// One entry of a directory listing.
struct FileFindInfo {
  char name[260] = {};
  int32_t isDirectory = 0;
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  FileDate creationDate;
  FileDate lastWriteDate;
};

// Converts a Windows FILETIME (100 ns steps since 1601-01-01 UTC) to local time. 0, or -1 (with
// an all-zero date) when the moment cannot be represented (the top bit set, as on Windows).
int FileTimeToLocalDate(uint64_t fileTime, FileDate* out);

// ---------------------------------------------------------------------------------------------
// Plain files: read-only access by path. Only regular files open: a folder, a FIFO or a device
// is refused without waiting on it.

struct PlainFile;

// A handle, or null. The use-cache flag is ignored; reads always complete before they return,
// whatever the async flag says, so such a handle is always idle.
PlainFile* PlainFileOpen(const char* path, int useCache, int blockRead, int async);
int PlainFileClose(PlainFile* file);
long long PlainFileTell(PlainFile* file);  // -1 on failure
// origin 0 start, 1 current, 2 end. 0, or -1 on failure (the position is then unchanged).
int PlainFileSeek(PlainFile* file, long long offset, int origin);
// Reads whole elements up to the end of the file and returns their number; the bytes of a
// partial last element are consumed. An element size of 0 reads nothing.
size_t PlainFileRead(void* buffer, size_t elementSize, size_t count, PlainFile* file);
int PlainFileEof(PlainFile* file);     // -1 once a read has met the end, else 0
int PlainFileIsIdle(PlainFile* file);  // 1: no read is ever left pending
// The file's size in bytes, -1 on failure.
long long PlainFileSize(PlainFile* file);
// True when both handles are open on the same file (same device, inode and size): a path may
// name another file by the time it is opened again.
bool PlainFileSameFile(PlainFile* a, PlainFile* b);

// The name to open for `path` on a file system that tells case apart: `path` itself when
// something of that name exists; otherwise the first entry of its folder (in byte order) whose
// name equals the last component when the letters a to z are compared without regard to case.
// Writes it to `out` (of `outSize` bytes) and returns 0, or -1 when there is none or it does not
// fit.
int PlainFileMatchName(const char* path, char* out, size_t outSize);

// The directory search. The pattern is a folder path (split at its last '/') and a name pattern
// with '*' (any run) and '?' (any one byte); names compare byte for byte. Entries come in byte
// order of their names, "." and ".." included. FindFirst gives a search handle or -1.
int PlainFileFindFirst(const char* pattern, FileFindInfo* info);
int PlainFileFindNext(int search, FileFindInfo* info);  // 0, or -1 at the end
int PlainFileFindClose(int search);                     // 0, or -1 for no such search

// How often the plain back end has asked the file system for something (opens, name checks,
// folder scans); lets a test show that a path needs no search.
uint64_t PlainFileSystemCalls();

// ---------------------------------------------------------------------------------------------
// Memory.

void* PlatformAlloc(size_t size);  // not cleared; null on failure; size 0 gives a valid block
void PlatformFree(void* block);    // accepts null
void PlatformMemFill(void* block, int byte, size_t count);
void PlatformMemCopy(void* destination, const void* source, size_t count);  // may overlap

// ---------------------------------------------------------------------------------------------
// One lock (recursive, like a critical section).

struct PlatformLock {
  alignas(8) unsigned char storage[64];
};
void PlatformLockInit(PlatformLock* lock);
void PlatformLockDelete(PlatformLock* lock);
void PlatformLockEnter(PlatformLock* lock);
void PlatformLockLeave(PlatformLock* lock);

void Sleep(unsigned milliseconds);

// ---------------------------------------------------------------------------------------------
// The log: appends to Log.txt in the current directory while logging is on. Logging is on until
// it is turned off (the game does, through SetOutApplicationLogValidFlag).
void PlatformLog(const char* text);
void SetPlatformLogEnabled(int flag);  // nonzero: on
int PlatformLogEnabled();              // 1 on, 0 off

// ---------------------------------------------------------------------------------------------
// Character sets. Classes: 1 Japanese (Shift-JIS), 2 Korean, 3 Traditional Chinese, 4 Simplified
// Chinese; 0 and 1 share one lead-byte rule. CHAR_CODE_CLASS_UTF8 is the class of this system's
// file names: UTF-8 never puts a '/' or a letter a to z inside a multi-byte character, so every
// byte is a character of its own.
constexpr int CHAR_CODE_CLASS_UTF8 = 5;

int CharCodeClassFromCodePage(uint32_t codePage, int otherwise);
int GetCharCodeClass();  // the system's class
// Classes 2, 3 and 4: 0x80 to 0xFF; class CHAR_CODE_CLASS_UTF8: none; every other class: 0x81 to
// 0x9F and 0xE0 to 0xFC.
int IsLeadByte(unsigned char byte, int charClass);
// 0 for a single-byte character at the index, 1 for the first and 2 for the second byte of a
// double-byte character, -1 at or past the end. A lead byte right before the end is a single
// byte.
int IsDoubleByteChar(const char* text, int index, int charClass);

// With the system's class, and with a class of the caller's.
char* MbStrUpr(char* text);
char* MbStrUprClass(char* text, int charClass);
const char* MbStrChr(const char* text, int byte);
const char* MbStrChrClass(const char* text, int byte, int charClass);
int MbStrCmp(const char* a, const char* b);             // 0 when equal
int MbStrNCmp(const char* a, const char* b, size_t n);  // 0 when the first n bytes are equal
char* MbStrCopy(char* destination, const char* source);
