// Telling the player what went wrong where the game plays on regardless: a picture or sound that
// did not load, a save file that cannot be kept. Each text goes to standard error once, however
// often the game meets the problem again (a missing stage music at every stage, save.ini at every
// frame of a stage-clear sequence).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/internal.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::set<std::string> g_told;
// Folders told missing as a whole (absolute, with a trailing '/'): a file below one that is not
// found is not told of again.
std::set<std::string> g_missingFolders;

// The length of the UTF-8 sequence at `p` (of `left` bytes) when it is well formed and encodes a
// character a terminal shows (not a C1 control); 0 otherwise.
size_t PrintableSequence(const unsigned char* p, size_t left) {
  size_t length = 0;
  uint32_t code = 0;
  if (p[0] >= 0xC2 && p[0] <= 0xDF) {
    length = 2;
    code = p[0] & 0x1Fu;
  } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
    length = 3;
    code = p[0] & 0x0Fu;
  } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
    length = 4;
    code = p[0] & 0x07u;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (p[i] & 0x3Fu);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code < 0xA0 ? 0 : length;  // U+0080 to U+009F are the C1 controls
}

}  // namespace

std::string PrintableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = bytes[i];
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (size_t n = PrintableSequence(bytes + i, text.size() - i); n != 0) {
        out.append(text, i, n);
        i += n;
        continue;
      }
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char escape[8];
        std::snprintf(escape, sizeof(escape), "\\x%02x", c);
        out += escape;
      }
    }
    ++i;
  }
  return out;
}

void ResetProblemReports() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_told.clear();
  g_missingFolders.clear();
}

std::string AbsolutePath(const char* path) {
  if (path == nullptr || path[0] == '/') return path != nullptr ? path : "";
  char cwd[4096];
  if (getcwd(cwd, sizeof(cwd)) == nullptr) return path;
  std::string result = cwd;
  if (result.back() != '/') result += '/';
  return result + path;
}

void ReportLoadFailure(const char* kind, const char* path, const ReadFailure& failure) {
  if (!failure.archive.empty()) {
    // The archive as a whole: one line for it, whichever file met it first.
    ReportProblem(("could not load pictures and sounds from " + failure.archive + ": " + failure.why).c_str());
    return;
  }
  const std::string absolute = AbsolutePath(path);
  if (failure.why == kNotFound) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::string& folder : g_missingFolders) {
      if (absolute.compare(0, folder.size(), folder) == 0) return;
    }
  }
  ReportProblem(("could not load " + std::string(kind) + " " + absolute + ": " +
                 (failure.why.empty() ? "unknown error" : failure.why))
                    .c_str());
}

void ReportLoadFailure(const char* kind, const char* path, const char* why) {
  ReadFailure failure;
  failure.why = why != nullptr ? why : "";
  ReportLoadFailure(kind, path, failure);
}

}  // namespace platform

void ReportProblem(const char* text) {
  if (text == nullptr) return;
  const std::string& title = platform::CurrentSettings().title;
  // Every byte of the line is made harmless here, whatever part of it came from a file name.
  const std::string line = platform::PrintableText(title + (title.empty() ? "" : ": ") + text);
  {
    std::lock_guard<std::mutex> lock(platform::g_mutex);
    if (!platform::g_told.insert(line).second) return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

void ReportMissingFolder(const char* folder, const char* text) {
  if (folder == nullptr) return;
  std::string absolute = platform::AbsolutePath(folder);
  if (absolute.empty() || absolute.back() != '/') absolute += '/';
  {
    std::lock_guard<std::mutex> lock(platform::g_mutex);
    platform::g_missingFolders.insert(absolute);
  }
  ReportProblem(text);
}
