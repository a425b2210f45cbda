/*
 * Reads and writes whole files in binary mode, so every byte passes through unchanged.
 */
#include "file_bytes.h"

#include <fstream>
#include <iterator>

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Closing first makes a failed flush of the buffered bytes show in the stream's state, so false
  // also covers errors at close.
  return static_cast<bool>(out);
}
