// Memory blocks, the lock, the log, waiting and the date conversion.
#include <pthread.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>

#include "os/services.h"

// PlatformLock's storage must be large enough to hold a pthread mutex, which PlatformLockInit
// constructs in it by placement new.
static_assert(sizeof(pthread_mutex_t) <= sizeof(PlatformLock::storage));

// A request for 0 bytes asks malloc for 1 byte instead.
void* PlatformAlloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }
void PlatformFree(void* block) { std::free(block); }
void PlatformMemFill(void* block, int byte, size_t count) {
  // A zero count returns before memset, so pointers with nothing to fill are never passed on.
  if (count != 0) std::memset(block, byte, count);
}
void PlatformMemCopy(void* destination, const void* source, size_t count) {
  // memmove is used, so the two ranges may overlap.
  if (count != 0) std::memmove(destination, source, count);
}

namespace {
pthread_mutex_t* Mutex(PlatformLock* lock) { return reinterpret_cast<pthread_mutex_t*>(lock->storage); }
}  // namespace

void PlatformLockInit(PlatformLock* lock) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // The lock is recursive: the thread that holds it may enter again, and must leave as many times
  // as it entered.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (lock->storage) pthread_mutex_t, &attributes);
  pthread_mutexattr_destroy(&attributes);
}
void PlatformLockDelete(PlatformLock* lock) { pthread_mutex_destroy(Mutex(lock)); }
void PlatformLockEnter(PlatformLock* lock) { pthread_mutex_lock(Mutex(lock)); }
void PlatformLockLeave(PlatformLock* lock) { pthread_mutex_unlock(Mutex(lock)); }

void Sleep(unsigned milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // After an interruption, nanosleep writes the time still left into wait, so the loop sleeps only
  // for the rest.
  while (nanosleep(&wait, &wait) != 0) {
  }
}

namespace {
std::atomic<bool> g_logEnabled{true};
}  // namespace

void SetPlatformLogEnabled(int flag) { g_logEnabled.store(flag != 0, std::memory_order_relaxed); }
int PlatformLogEnabled() { return g_logEnabled.load(std::memory_order_relaxed) ? 1 : 0; }

void PlatformLog(const char* text) {
  if (text == nullptr || !g_logEnabled.load(std::memory_order_relaxed)) return;
  // Log.txt in the current directory is opened for appending and closed again on each call, so
  // each text is written out before the next one.
  if (std::FILE* log = std::fopen("Log.txt", "ab")) {
    std::fputs(text, log);
    std::fclose(log);
  }
}

int FileTimeToLocalDate(uint64_t fileTime, FileDate* out) {
  if (out == nullptr) return -1;
  *out = FileDate{};
  // As on Windows, a FILETIME with its top bit set is no moment.
  if (fileTime >= (1ull << 63)) return -1;
  // 100 ns steps since 1601 to seconds since 1970.
  int64_t seconds = static_cast<int64_t>(fileTime / 10000000ull) - 11644473600ll;
  // Example: 116444736000000000 is 11644473600 seconds, which gives 0, the start of 1970 in UTC,
  // shown in local time.
  time_t t = static_cast<time_t>(seconds);
  tm local;
  // A failure here or at the top-bit check returns with out already zeroed.
  if (localtime_r(&t, &local) == nullptr) return -1;
  // tm counts years from 1900 and months from 0, so both are shifted to calendar numbers.
  out->year = local.tm_year + 1900;
  out->month = local.tm_mon + 1;
  out->day = local.tm_mday;
  out->hour = local.tm_hour;
  out->minute = local.tm_min;
  out->second = local.tm_sec;
  return 0;
}
