// Plain-folder file access: the table every open goes through. The archive-aware set replaces
// this once the archive reader lands.
#include "archive/file_access.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kHandleTag = static_cast<int>(0xF0000000u);
std::vector<FILE*> g_files;

FILE* Lookup(int handle) {
  int slot = handle & 0x0FFFFFFF;
  if ((handle & kHandleTag) != kHandleTag || slot >= static_cast<int>(g_files.size())) return nullptr;
  return g_files[slot];
}

int PlainOpen(const char* path, int, int, int) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 0;
  for (size_t i = 0; i < g_files.size(); ++i) {
    if (g_files[i] == nullptr) {
      g_files[i] = f;
      return static_cast<int>(i) | kHandleTag;
    }
  }
  g_files.push_back(f);
  return static_cast<int>(g_files.size() - 1) | kHandleTag;
}
int PlainClose(int h) {
  FILE* f = Lookup(h);
  if (f == nullptr) return -1;
  std::fclose(f);
  g_files[h & 0x0FFFFFFF] = nullptr;
  return 0;
}
long long PlainTell(int h) {
  FILE* f = Lookup(h);
  return f ? std::ftell(f) : -1;
}
int PlainSeek(int h, long long off, int origin) {
  FILE* f = Lookup(h);
  if (f == nullptr) return -1;
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return std::fseek(f, static_cast<long>(off), whence) == 0 ? 0 : -1;
}
size_t PlainRead(void* buf, size_t size, size_t count, int h) {
  FILE* f = Lookup(h);
  if (f == nullptr || size == 0) return 0;
  return std::fread(buf, size, count, f);
}
int PlainEof(int h) {
  FILE* f = Lookup(h);
  if (f == nullptr) return -1;
  return std::feof(f) ? -1 : 0;
}
int PlainIsIdle(int h) { return Lookup(h) ? 1 : -1; }
int PlainSetDir(const char* path) {
  if (path) (void)chdir(path);
  return 0;
}
int PlainGetDir(char* buf) {
  if (getcwd(buf, 256) == nullptr) buf[0] = '\0';
  return 0;
}
int NoFindFirst(const char*, FileFindInfo*) { return -1; }
int NoFindNext(int, FileFindInfo*) { return -1; }
int NoFindClose(int) { return 0; }

const FileAccessTable kPlainTable = {PlainOpen, PlainClose, PlainTell,   PlainSeek,
                                     PlainRead, PlainEof,   PlainIsIdle, PlainSetDir,
                                     PlainGetDir, NoFindFirst, NoFindNext, NoFindClose};
FileAccessTable g_table = kPlainTable;

}  // namespace

void InstallFileAccessTable(const FileAccessTable* table) { g_table = table ? *table : kPlainTable; }
const FileAccessTable* GetFileAccessTable() { return &g_table; }
void SetArchiveExtension(const char*) {}
int ArchiveModuleInit() { return 0; }
int ArchiveModuleEnd() { return 0; }

int FileAccessOpen(const char* path, int a, int b, int c) { return g_table.open(path, a, b, c); }
int FileAccessClose(int h) { return g_table.close(h); }
long long FileAccessTell(int h) { return g_table.tell(h); }
int FileAccessSeek(int h, long long off, int origin) { return g_table.seek(h, off, origin); }
size_t FileAccessRead(void* buf, size_t size, size_t count, int h) {
  return g_table.read(buf, size, count, h);
}
int FileAccessEof(int h) { return g_table.eof(h); }
int FileAccessIsIdle(int h) { return g_table.isIdle(h); }
int FileAccessSetCurrentDir(const char* path) { return g_table.setCurrentDir(path); }
int FileAccessGetCurrentDir(char* buf) { return g_table.getCurrentDir(buf); }
