/*
 * Writes a recorded run as text and reads it back, replays a recording in a fresh harness, and
 * compares a replay's outcome with the recorded one. FormatRecordedRun and ParseRecordedRun share
 * one line format: the name, free "about" lines, the seed, save.ini's bytes as hex, the pass
 * count, input lines that fold runs of equal passes into ranges, periodic state hashes, the
 * digest's lines and save.ini as the run left it. ReplayRun turns an InputRecording into a
 * RunOutcome, and CompareOutcomes reports where two outcomes part: the first differing check, each
 * differing digest line and the first differing byte of save.ini.
 */
#include "run_recording.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "play/stage.h"
#include "player_hands.h"
#include "platform/platform.h"
#include "testdata.h"

namespace {

// The keys a run is played with, by name; any other key is written as key<number>.
constexpr std::pair<platform::Key, const char*> kKeyNames[] = {
    {platform::KEY_A, "A"},           {platform::KEY_C, "C"},
    {platform::KEY_D, "D"},           {platform::KEY_Q, "Q"},
    {platform::KEY_S, "S"},           {platform::KEY_W, "W"},
    {platform::KEY_X, "X"},           {platform::KEY_Z, "Z"},
    {platform::KEY_ESCAPE, "ESCAPE"}, {platform::KEY_SPACE, "SPACE"},
    {platform::KEY_RIGHT, "RIGHT"},   {platform::KEY_LEFT, "LEFT"},
    {platform::KEY_DOWN, "DOWN"},     {platform::KEY_UP, "UP"},
};

// Pad direction bits that have a name; FormatInput writes them in this order, joined by '+', and
// any other bit becomes d<number>.
constexpr std::pair<uint32_t, const char*> kDirectionNames[] = {
    {PAD_INPUT_LEFT, "LEFT"}, {PAD_INPUT_RIGHT, "RIGHT"}, {PAD_INPUT_UP, "UP"}, {PAD_INPUT_DOWN, "DOWN"}};

// The only first words accepted as about lines; the rest of such a line is kept as it stands, in
// file order.
constexpr const char* kAboutKeys[] = {"mode",       "players",     "character", "devices",
                                      "difficulty", "first-stage", "continue-at", "stages"};

// Each hex line holds up to 32 bytes (64 hex digits), and its offset is a multiple of 32.
constexpr size_t kHexBytesPerLine = 32;

std::string FormatFloat(float value) {
  char buffer[32];
  // Nine significant digits are enough for any float to read back through strtof to the same
  // value, so stick positions survive the text.
  std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
  return buffer;
}

// One pass's input as the tokens of an input line.
std::string FormatInput(const platform::InputSnapshot& input) {
  std::string out;
  // Joins the tokens with single spaces.
  auto token = [&out](const std::string& text) {
    if (!out.empty()) out += ' ';
    out += text;
  };
  // Keys go out in number order, so equal snapshots always give the same line.
  for (int key = 0; key < platform::KEY_COUNT; ++key) {
    if (!input.keys.test(static_cast<size_t>(key))) continue;
    const char* name = nullptr;
    for (const auto& [k, n] : kKeyNames) {
      if (k == key) name = n;
    }
    token(name != nullptr ? std::string(name) : "key" + std::to_string(key));
  }
  if (input.mouseButton) token("mouse");
  // The pad count goes before the pad tokens because the parser accepts p<n> only for n up to a
  // pads= count already read on the line.
  if (!input.pads.empty()) token("pads=" + std::to_string(input.pads.size()));
  for (size_t i = 0; i < input.pads.size(); ++i) {
    const platform::PadDevice& pad = input.pads[i];
    std::string held;
    auto part = [&held](const std::string& text) { held += (held.empty() ? "" : "+") + text; };
    uint32_t directions = pad.directions;
    for (const auto& [bit, name] : kDirectionNames) {
      if ((directions & bit) != 0) part(name);
      // Each named bit is cleared once it is looked at, so whatever remains afterwards is exactly
      // the unnamed bits, written as a single d<number>.
      directions &= ~bit;
    }
    if (directions != 0) part("d" + std::to_string(directions));
    for (int button = 1; button <= 32; ++button) {
      // Button n is bit n - 1: button 3 is bit 2 (value 4), written b3.
      if ((pad.buttons & (1u << (button - 1))) != 0) part("b" + std::to_string(button));
    }
    if (pad.stickX != 0.0f) part("x" + FormatFloat(pad.stickX));
    if (pad.stickY != 0.0f) part("y" + FormatFloat(pad.stickY));
    // A connected pad with nothing held writes no token but still counts in pads=, so it stays
    // connected in a replay.
    if (!held.empty()) token("p" + std::to_string(i + 1) + ":" + held);
  }
  // An empty pass is written as "." because the parser wants at least one token after the range.
  return out.empty() ? "." : out;
}

// Compares exactly the fields FormatInput writes; the record uses it to fold consecutive equal
// passes into one range line.
bool SameInput(const platform::InputSnapshot& a, const platform::InputSnapshot& b) {
  if (a.keys != b.keys || a.mouseButton != b.mouseButton || a.pads.size() != b.pads.size()) return false;
  for (size_t i = 0; i < a.pads.size(); ++i) {
    const platform::PadDevice& p = a.pads[i];
    const platform::PadDevice& q = b.pads[i];
    if (p.buttons != q.buttons || p.directions != q.directions || p.stickX != q.stickX || p.stickY != q.stickY) {
      return false;
    }
  }
  return true;
}

// A file's bytes as `label`-size and the lines of 32 bytes that are not all zero.
void FormatHex(std::string& out, const std::string& label, const std::string& bytes) {
  // The size line is written even for an empty file, and all-zero lines are left out, since the
  // parser starts from a buffer of that many zero bytes.
  out += label + "-size " + std::to_string(bytes.size()) + "\n";
  for (size_t offset = 0; offset < bytes.size(); offset += kHexBytesPerLine) {
    const std::string line = bytes.substr(offset, kHexBytesPerLine);
    if (line.find_first_not_of('\0') == std::string::npos) continue;
    char start[32];
    std::snprintf(start, sizeof(start), " %04zx ", offset);
    out += label + start;
    for (unsigned char byte : line) {
      char hex[3];
      std::snprintf(hex, sizeof(hex), "%02x", byte);
      out += hex;
    }
    out += '\n';
  }
}

// getline drops each newline, and text ending in a newline gives no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The whole text must be a number. strtoll takes a sign, so "-3" passes and each caller checks the
// range itself.
bool ParseNumber(const std::string& text, long long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0';
}

bool ParseFloat(const std::string& text, float* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtof(text.c_str(), &end);
  return *end == '\0';
}

// One token of an input line into `input`; false when it names nothing.
bool ParseInputToken(const std::string& token, platform::InputSnapshot* input) {
  // Key names are tried first, so "A" or "UP" is a key and never a pad part.
  for (const auto& [key, name] : kKeyNames) {
    if (token == name) {
      input->keys.set(static_cast<size_t>(key));
      return true;
    }
  }
  long long number = 0;
  // Keys without a name come as key<number>, for example key200, and are accepted only below
  // KEY_COUNT.
  if (token.rfind("key", 0) == 0 && ParseNumber(token.substr(3), &number) && number >= 0 &&
      number < platform::KEY_COUNT) {
    input->keys.set(static_cast<size_t>(number));
    return true;
  }
  if (token == "mouse") {
    input->mouseButton = true;
    return true;
  }
  if (token.rfind("pads=", 0) == 0) {
    // Between 1 and 16 pads. Resizing adds pads with nothing held, which later p<n> tokens fill.
    if (!ParseNumber(token.substr(5), &number) || number < 1 || number > 16) return false;
    input->pads.resize(static_cast<size_t>(number));
    return true;
  }
  const size_t colon = token.find(':');
  // A pad token is p<n>:<parts> with n from 1 up to the pad count this line has given so far.
  if (token[0] != 'p' || colon == std::string::npos || !ParseNumber(token.substr(1, colon - 1), &number) ||
      number < 1 || static_cast<size_t>(number) > input->pads.size()) {
    return false;
  }
  platform::PadDevice& pad = input->pads[static_cast<size_t>(number - 1)];
  std::istringstream parts(token.substr(colon + 1));
  std::string part;
  while (std::getline(parts, part, '+')) {
    // An empty part, as in "p1:LEFT++b3", names nothing.
    if (part.empty()) return false;
    bool direction = false;
    for (const auto& [bit, name] : kDirectionNames) {
      if (part == name) {
        pad.directions |= bit;
        direction = true;
      }
    }
    if (direction) continue;
    const std::string rest = part.substr(1);
    // d<number> ORs in any nonzero 32-bit mask; b<number> sets the bit for button 1 to 32. The x
    // and y branches have empty bodies because ParseFloat has already stored the stick value.
    if (part[0] == 'd' && ParseNumber(rest, &number) && number > 0 && number <= 0xffffffffll) {
      pad.directions |= static_cast<uint32_t>(number);
    } else if (part[0] == 'b' && ParseNumber(rest, &number) && number >= 1 && number <= 32) {
      pad.buttons |= 1u << (number - 1);
    } else if (part[0] == 'x' && ParseFloat(rest, &pad.stickX)) {
    } else if (part[0] == 'y' && ParseFloat(rest, &pad.stickY)) {
    } else {
      return false;
    }
  }
  return true;
}

// A line of hex bytes into `bytes` (sized by its -size line) at its offset, past `*end`, the end
// of the line before.
bool ParseHexLine(const std::vector<std::string>& words, std::string* bytes, size_t* end) {
  // A hex line is exactly three words: the label, a four-digit hex offset and an even number of
  // hex digits, at most 64.
  if (words.size() != 3 || words[1].size() != 4 || words[2].empty() || words[2].size() % 2 != 0 ||
      words[2].size() > 2 * kHexBytesPerLine) {
    return false;
  }
  char* stop = nullptr;
  const size_t offset = std::strtoul(words[1].c_str(), &stop, 16);
  // The offset must not fall before the end of the previous line, must be a multiple of 32 and
  // must fit the declared size. After a full line at 0x0020 the end is 0x40, so the next line
  // starts at 0x0040 or later.
  if (*stop != '\0' || offset < *end || offset % kHexBytesPerLine != 0 || offset + words[2].size() / 2 > bytes->size()) {
    return false;
  }
  for (size_t i = 0; i < words[2].size(); i += 2) {
    const std::string pair = words[2].substr(i, 2);
    const long value = std::strtol(pair.c_str(), &stop, 16);
    if (*stop != '\0') return false;
    (*bytes)[offset + i / 2] = static_cast<char>(value);
  }
  *end = offset + words[2].size() / 2;
  return true;
}

}  // namespace

// Ranges count passes from 1, and save-after is always written, empty or not, since the parser
// requires it.
std::string FormatRecordedRun(const RecordedRun& run) {
  std::string out;
  out += "# A whole run of whole_runs_test: the input of every pass from a fresh start, and what the run\n"
         "# ends in. recorded_runs_test replays it; scripts/record-runs.sh records it again (see\n"
         "# tests/recordings/README.md).\n";
  out += "run " + run.name + "\n";
  for (const auto& [key, value] : run.about) out += key + " " + value + "\n";
  out += "seed " + std::to_string(run.input.randSeed) + "\n";
  if (run.input.saveBefore) FormatHex(out, "save-before", *run.input.saveBefore);
  const std::vector<platform::InputSnapshot>& frames = run.input.frames;
  out += "passes " + std::to_string(frames.size()) + "\n";
  for (size_t first = 0; first < frames.size();) {
    size_t last = first;
    while (last + 1 < frames.size() && SameInput(frames[last + 1], frames[first])) ++last;
    out += std::to_string(first + 1);
    if (last > first) out += "-" + std::to_string(last + 1);
    out += " " + FormatInput(frames[first]) + "\n";
    first = last + 1;
  }
  for (const RunCheck& check : run.outcome.checks) {
    out += "check " + std::to_string(check.pass) + " " + std::to_string(check.stageId) + " " + check.hash + "\n";
  }
  // Every line of the digest is kept, each behind its own "digest" word.
  for (const std::string& line : Lines(run.outcome.digest)) out += "digest " + line + "\n";
  FormatHex(out, "save-after", run.outcome.saveAfter);
  return out;
}

bool ParseRecordedRun(const std::string& text, RecordedRun* run, std::string* error) {
  *run = RecordedRun{};
  long long passes = -1;
  std::string hexLabel;  // the bytes the hex lines fill: those of the last -size line
  size_t hexEnd = 0;
  bool hasSaveAfter = false;
  const std::vector<std::string> lines = Lines(text);
  // Error messages give the line number counted from 1 and quote the line.
  auto fail = [&](size_t index, const std::string& why) {
    *error = "line " + std::to_string(index + 1) + ": " + why + ": \"" + lines[index] + "\"";
    return false;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Blank lines and lines beginning with '#' are skipped, so the header written by
    // FormatRecordedRun reads back as nothing.
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    const std::vector<std::string> words = Words(line);
    long long number = 0;
    if (word == "run") {
      if (words.size() != 2) return fail(i, "a run's name is one word");
      run->name = words[1];
    } else if (word == "seed") {
      if (words.size() != 2 || !ParseNumber(words[1], &number) || number < 0) return fail(i, "not a seed");
      run->input.randSeed = static_cast<uint64_t>(number);
    } else if (word == "save-before-size" || word == "save-after-size") {
      // Sizes run from 0 to 1 MiB.
      if (words.size() != 2 || !ParseNumber(words[1], &number) || number < 0 || number > (1 << 20)) {
        return fail(i, "not a size");
      }
      std::string* bytes = &run->outcome.saveAfter;
      // emplace gives save-before a value even at size 0, which stands for an empty save.ini,
      // unlike a recording with no save-before lines, where no file is put in place.
      if (word == "save-before-size") bytes = &run->input.saveBefore.emplace();
      bytes->assign(static_cast<size_t>(number), '\0');
      hexEnd = 0;
      // Strips "-size" (five characters): "save-after-size" becomes "save-after", the word that
      // the hex lines after it must carry.
      hexLabel = word.substr(0, word.size() - 5);
      hasSaveAfter = hasSaveAfter || hexLabel == "save-after";
    } else if (word == "save-before" || word == "save-after") {
      std::string* bytes = word == "save-after" ? &run->outcome.saveAfter
                           : run->input.saveBefore ? &*run->input.saveBefore
                                                   : nullptr;
      // Hex lines must follow the size line of their own file, with only other lines of that file
      // in between. A save-before line after save-after-size fails here.
      if (word != hexLabel || bytes == nullptr) return fail(i, "bytes without their -size line just before");
      if (!ParseHexLine(words, bytes, &hexEnd)) return fail(i, "not a line of hex bytes after the one before");
    } else if (word == "passes") {
      if (words.size() != 2 || !ParseNumber(words[1], &passes) || passes < 0) return fail(i, "not a count");
    } else if (word == "check") {
      long long pass = 0;
      long long stage = 0;
      if (words.size() != 4 || !ParseNumber(words[1], &pass) || !ParseNumber(words[2], &stage) ||
          words[3].size() != 16) {
        return fail(i, "a check is a pass, a stage and a hash");
      }
      run->outcome.checks.push_back({static_cast<int>(pass), static_cast<int32_t>(stage), words[3]});
    } else if (word == "digest") {
      // Each digest line is added back with its newline, rebuilding the text that Lines split
      // apart.
      run->outcome.digest += rest + "\n";
    } else if (word[0] >= '0' && word[0] <= '9') {
      const size_t dash = word.find('-');
      long long first = 0;
      long long last = 0;
      if (!ParseNumber(word.substr(0, dash), &first) ||
          !ParseNumber(dash == std::string::npos ? word : word.substr(dash + 1), &last) || last < first) {
        return fail(i, "not a range of passes");
      }
      // Ranges must follow one another from pass 1 with no gap or overlap.
      if (static_cast<size_t>(first) != run->input.frames.size() + 1) {
        return fail(i, "the input does not go on from pass " + std::to_string(run->input.frames.size()));
      }
      platform::InputSnapshot input;
      for (size_t w = 1; w < words.size(); ++w) {
        // "." is taken only as the single token of its line.
        if (words[w] == "." && words.size() == 2) continue;
        if (!ParseInputToken(words[w], &input)) return fail(i, "\"" + words[w] + "\" is no input");
      }
      if (words.size() < 2) return fail(i, "no input given (\".\" for none)");
      // The parsed snapshot is copied once for each pass of the range.
      run->input.frames.insert(run->input.frames.end(), static_cast<size_t>(last - first + 1), input);
    } else {
      bool about = false;
      for (const char* key : kAboutKeys) about = about || word == key;
      if (!about) return fail(i, "\"" + word + "\" is not a line of a recording");
      run->about.emplace_back(word, rest);
    }
  }
  if (run->name.empty()) {
    *error = "the run has no name";
    return false;
  }
  // The stated pass count must match the passes the input lines cover, which also makes a missing
  // passes line an error.
  if (passes < 0 || static_cast<size_t>(passes) != run->input.frames.size()) {
    *error = "the input covers " + std::to_string(run->input.frames.size()) + " passes, not the " +
             std::to_string(passes) + " it says";
    return false;
  }
  if (run->outcome.digest.empty() || !hasSaveAfter) {
    *error = "the run has no digest or no save.ini to end in";
    return false;
  }
  return true;
}

RunOutcome ReplayRun(const InputRecording& input) {
  RunOutcome outcome;
  // Constructing the harness makes it the live one, so any harness the caller still holds can no
  // longer run or read state.
  ProgramHarness h;
  headless::SetFileSync(false);      // save.ini is read back, but never after a power cut
  headless::SetPixelsDrawn(false);   // the state is compared, not the pictures ...
  headless::SetCallsLogged(false);    // ... nor the calls made
  // A replay adds no passes to its own recording, so memory does not grow with a long run.
  h.KeepRecording(false);
  h.SeedRand(input.randSeed);
  if (!input.randScript.empty()) h.ScriptRand(input.randScript);
  if (input.saveBefore) h.PutSaveFile(*input.saveBefore);
  if (h.Start() != 0) {
    outcome.failure = "the program did not start";
    return outcome;
  }
  ActionWatch watch;
  for (const platform::InputSnapshot& frame : input.frames) {
    // RunFrameWith lets go of whatever the previous pass held, so each pass sees exactly its
    // recorded input.
    if (!h.RunFrameWith(frame)) {
      outcome.failure = "the frame loop ended in pass " + std::to_string(h.Frame() + 1) + " (stage " +
                        std::to_string(Stage.StageId) + "), before the input did";
      return outcome;
    }
    // A hash is kept whenever the pass count is a multiple of kRunCheckEvery; CompareOutcomes uses
    // these to narrow down where two runs parted.
    if (h.Frame() % kRunCheckEvery == 0) outcome.checks.push_back({h.Frame(), Stage.StageId, h.StateHash()});
    watch.Look();
  }
  outcome.idle = watch.Idle();
  outcome.digest = h.StateDigest();
  // A failed exit is noted, but save.ini is still read, since End is what writes it.
  if (h.End() != 0) outcome.failure = "the program's exit failed";
  outcome.saveAfter = testdata::ReadText(h.SaveFilePath());
  return outcome;
}

std::string CompareOutcomes(const RunOutcome& recorded, const RunOutcome& replayed) {
  // An empty result means the two outcomes agree on everything compared.
  std::string out;
  if (!replayed.failure.empty()) out += replayed.failure + "\n";
  // Checks are compared by position; one missing on either side counts as a difference, and only
  // the first difference is reported.
  for (size_t i = 0; i < recorded.checks.size() || i < replayed.checks.size(); ++i) {
    if (i < recorded.checks.size() && i < replayed.checks.size() && recorded.checks[i] == replayed.checks[i]) continue;
    const RunCheck& at = i < recorded.checks.size() ? recorded.checks[i] : replayed.checks[i];
    const auto stageAt = [i](const std::vector<RunCheck>& checks) {
      return i < checks.size() ? std::to_string(checks[i].stageId) : std::string("-");
    };
    // The reported window starts just after the last check that matched (pass 1 when the first
    // check differs) and ends at the pass of the check that differs.
    out += "the state parted between pass " + std::to_string(i == 0 ? 1 : recorded.checks[i - 1].pass + 1) +
           " and pass " + std::to_string(at.pass) + " (the first check that differs; in stage " +
           stageAt(recorded.checks) + " recorded, " + stageAt(replayed.checks) + " replayed)\n";
    break;
  }
  const std::vector<std::string> want = Lines(recorded.digest);
  const std::vector<std::string> got = Lines(replayed.digest);
  for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string a = i < want.size() ? want[i] : "<none>";
    const std::string b = i < got.size() ? got[i] : "<none>";
    if (a != b) out += "digest, recorded: " + a + "\n        replayed: " + b + "\n";
  }
  if (recorded.saveAfter != replayed.saveAfter) {
    size_t at = 0;
    // Finds the first differing byte; when one file is a prefix of the other, that is the shorter
    // file's length.
    while (at < recorded.saveAfter.size() && at < replayed.saveAfter.size() &&
           recorded.saveAfter[at] == replayed.saveAfter[at]) {
      ++at;
    }
    char line[160];
    std::snprintf(line, sizeof(line), "save.ini (%zu bytes recorded, %zu replayed) first differs at byte 0x%03zx\n",
                  recorded.saveAfter.size(), replayed.saveAfter.size(), at);
    out += line;
  }
  return out;
}
