#include "app/startup.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/assets.h"
#include "archive/file_access.h"
#include "front/scenes.h"
#include "platform/platform.h"
#include "world/save.h"

namespace {

// The program's folder: the module path cut after its last '/'. A path that did not fit the
// buffer leaves the folder unknown, so that no file lands in a wrong one.
void RecordExeDir(void* instance) {
  char* dir = Startup.ExeDir;
  unsigned length = GetModuleFileNameA(instance, dir, sizeof(Startup.ExeDir));
  if (length == 0 || length >= sizeof(Startup.ExeDir)) {
    std::memset(dir, 0, sizeof(Startup.ExeDir));
    return;
  }
  for (int i = static_cast<int>(length); i >= 0 && dir[i] != '/'; --i) dir[i] = '\0';
}

// Whether the current directory holds an entry of this name (a folder, or not a folder).
bool HasEntry(const char* name, bool folder) {
  FileFindInfo info;
  const int search = PlainFileFindFirst(name, &info);
  if (search == -1) return false;
  PlainFileFindClose(search);
  return (info.isDirectory != 0) == folder;
}

// A word the shell reads back as `text`: in single quotes, each quote in it closed, escaped and
// reopened, so that spaces, quotes and the shell's other characters in a folder's name stay
// part of the name.
std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The program's file name as the shell reads it: as it is when it holds only letters, digits and
// "._+-", quoted otherwise.
std::string ShellWord(const std::string& text) {
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("._+-", c) == nullptr) return ShellQuoted(text);
  }
  return text.empty() ? ShellQuoted(text) : text;
}

// Every picture and sound is read from data/ or data.dat in the current directory: a player who
// started the program from elsewhere is told where it looked and how to start it, in one line,
// instead of a line for each file the start-up then does not find.
void TellWhenDataIsMissing() {
  if (HasEntry("data", true) || HasEntry("data.dat", false)) return;
  char cwd[256] = {};
  if (GetCurrentDirectoryA(sizeof(cwd), cwd) == 0) std::strcpy(cwd, "the current directory");
  std::string text = std::string("neither data/ nor data.dat is in ") + cwd +
                     ", where the game looks for its pictures and sounds: it runs without them. "
                     "Start it from its own folder, with data/ or data.dat beside it, as the "
                     "README says: ./scripts/play.sh in the repository";
  char program[4096] = {};
  if (Startup.ExeDir[0] != '\0' && GetModuleFileNameA(nullptr, program, sizeof(program)) != 0) {
    const char* slash = std::strrchr(program, '/');
    text += ", or cd " + ShellQuoted(Startup.ExeDir) + " && ./" + ShellWord(slash ? slash + 1 : program);
  }
  ReportMissingFolder("data", text.c_str());
}

}  // namespace

int StartProgram(void* instance) {
  SetWindowIconID(103);
  SetOutApplicationLogValidFlag(FALSE);
  SetArchiveExtension("dat");
  RecordExeDir(instance);
  ChangeWindowMode(Startup.WindowMode);
  SetMainWindowText("Zandrel");
  if (PlatformInit() == -1) return -1;
  if (SetDrawScreen(SCREEN_BACK) != 0) return -1;
  TellWhenDataIsMissing();
  LoadAll();
  return 0;
}

bool RunFrame() {
  if (ProcessMessage() != 0) return false;
  if (ClearDrawScreen(nullptr) != 0) return false;
  if (Startup.QuitRequested) return false;
  SetDrawScreen(SCREEN_BACK);
  RunScene();
  // The wipe comes after the scene's step so that its bars cover whatever the scene drew.
  UpdateScreenWipe();
  ScreenFlip();
  return true;
}

int EndProgram() {
  WriteSaveFile();
  PlatformEnd();
  return 0;
}

int WinMain(void* instance, void*, char*, int) {
  const int startCode = StartProgram(instance);
  if (startCode != 0) return startCode;
  while (RunFrame()) {
  }
  return EndProgram();
}
