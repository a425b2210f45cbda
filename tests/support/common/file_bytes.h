// A whole file as bytes, read or written at once.
#pragma once

#include <string>

// The file's bytes; "" for a file that cannot be read.
std::string ReadFileBytes(const std::string& path);
// Replaces the file with `bytes`. False when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
