// The small-file services the save record needs: a bounded read that tells "missing" from
// "unreadable", and a replacement that never leaves a half-written file behind where the folder
// allows it, even while another program replaces the same file.
#pragma once

#include <cstddef>
#include <cstdint>

// Two programs may keep one file (Zandrel and ZandrelExclusive share their folder's save.ini).
// Each read and each replacement holds an advisory lock on the folder that holds the file, shared
// to read and exclusive to replace, so that they take turns: a replacement never works on a
// temporary file or an in-place rewrite of another's, and a read never sees a rewrite half-way.
// The folder is locked, not the file, because a replacement puts a new file in the old one's
// place, and the new one would hold no lock. Where the folder cannot be opened or locked (a folder
// that may not be listed, a file system without such locks), the file is used without the lock.
//
// How long a read or a replacement waits at most for another program to finish its own. Holding
// the lock takes as long as one write of the file (a few milliseconds); a program that holds it
// longer has stopped or hangs.
constexpr int kSmallFileLockWaitMs = 2000;

enum class SmallFileRead { Read, Missing, Unreadable };

// Reads up to `size` bytes of `name` (relative to the current directory) into `buffer`. When the
// file is unreadable, `why` (when given) is set to the reason in words. `fileSize` (when given)
// receives the file's whole size, which may be more than was read. When the lock is not had
// within kSmallFileLockWaitMs the file is read all the same.
SmallFileRead ReadSmallFile(const char* name, void* buffer, size_t size, size_t* bytesRead,
                            const char** why = nullptr, uint64_t* fileSize = nullptr);

// Whether `name` is a regular file that holds exactly these `size` bytes, no more and no fewer.
// It takes no lock: a file being rewritten in place reads as different.
bool SmallFileHolds(const char* name, const void* data, size_t size);

// Whether `name` exists and is read-only: no write bit in its mode (read-only even for root), or
// not writable by this process, or on a read-only file system.
bool SmallFileReadOnly(const char* name);

// Busy: another program held the lock for the whole of the wait; nothing was written.
enum class SmallFileWrite { Written, ReadOnly, Busy, Failed };

// Replaces `name` with exactly `size` bytes, waiting up to `lockWaitMs` for another program that
// replaces it at the same moment. A symbolic link stays a link: the file it leads to is replaced.
// The new bytes are written in full to a temporary file beside that file (one fixed name: while
// the lock is held no other program is using it, and a crash leaves at most that one behind),
// flushed and renamed over it; the new file keeps the old one's permission bits, and its group
// where the process may give it that group. Where the folder allows no new file (or no rename),
// the file is rewritten in place instead: written over, cut to `size` and flushed. A read-only
// file, or anything but a regular file, is left alone. On failure, `why` (when given) is set to
// the reason in words.
SmallFileWrite ReplaceSmallFile(const char* name, const void* data, size_t size, int lockWaitMs,
                                const char** why = nullptr);
