// The small-file services the save record needs: a bounded read that tells "missing" from
// "unreadable", and a replacement that never leaves a half-written file behind where the folder
// allows it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class SmallFileRead { Read, Missing, Unreadable };

// Reads up to `size` bytes of `name` (relative to the current directory) into `buffer`. When the
// file is unreadable, `why` (when given) is set to the reason in words. `fileSize` (when given)
// receives the file's whole size, which may be more than was read.
SmallFileRead ReadSmallFile(const char* name, void* buffer, size_t size, size_t* bytesRead,
                            const char** why = nullptr, uint64_t* fileSize = nullptr);

// Whether `name` exists and is read-only: no write bit in its mode (read-only even for root), or
// not writable by this process, or on a read-only file system.
bool SmallFileReadOnly(const char* name);

enum class SmallFileWrite { Written, ReadOnly, Failed };

// Replaces `name` with exactly `size` bytes. A symbolic link stays a link: the file it leads to
// is replaced. The new bytes are written in full to a temporary file beside that file (one fixed
// name, so that a crash leaves at most that one behind), flushed and renamed over it. Where the
// folder allows no new file (or no rename), the file is rewritten in place instead: written over,
// cut to `size` and flushed. A read-only file, or anything but a regular file, is left alone.
// On failure, `why` (when given) is set to the reason in words.
SmallFileWrite ReplaceSmallFile(const char* name, const void* data, size_t size,
                                const char** why = nullptr);
