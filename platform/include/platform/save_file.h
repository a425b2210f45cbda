// The small-file services the save record needs: a bounded read that tells "missing" from
// "unreadable", and a replacement that never leaves a half-written file behind.
#pragma once

#include <cstddef>

enum class SmallFileRead { Read, Missing, Unreadable };

// Reads up to `size` bytes of `name` (relative to the current directory) into `buffer`.
SmallFileRead ReadSmallFile(const char* name, void* buffer, size_t size, size_t* bytesRead);

// Replaces `name` with exactly `size` bytes: a temporary file in the same folder is written in
// full, flushed and renamed over it. A read-only file (no write bit in its mode) is left alone.
// Returns 0 on success, -1 when the file was left as it was.
int ReplaceFileAtomically(const char* name, const void* data, size_t size);
