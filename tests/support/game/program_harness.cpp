/*
 * Drives the game's own start-up, frame loop and exit from a test, on the headless platform inside
 * the harness's folder, and condenses the game's global state into a text digest. Only one harness
 * is live at a time: making one ends a program the previous one left running, resets the platform
 * and the game's globals, and enters its own folder; the destructor goes back to the directory it
 * found. Start, then RunFrame passes, then End must come in that order, and each call checks this
 * with a test failure rather than a crash. The seed, the script, the save file and each pass's
 * input go into a recording that Replay runs again. StateDigest writes one line per area of state,
 * and StateHash hashes that text.
 */
#include "program_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <unistd.h>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "app/assets.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "archive/file_access.h"
#include "field_count.h"
#include "front/options.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "testdata.h"
#include "world/save.h"

namespace {

// The most recently made harness. Start, RunFrame, End, PutSaveFile and StateDigest refuse any
// other, since the game's state and the platform are global and belong to the last one made.
ProgramHarness* g_live = nullptr;

// One line of the digest: named values in a readable form, and running hashes of large tables.
// Values are added field by field (never as raw records), so padding never enters a digest.
class DigestLine {
 public:
  // A line starts with the area's name and a colon, and each Add appends " name=value"; for
  // example, DigestLine("menu").Add("cursor", 2) gives "menu: cursor=2".
  explicit DigestLine(const char* area) : text_(area) { text_ += ':'; }

  template <typename T>
  DigestLine& Add(const char* name, T value) {
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += Format(value);
    return *this;
  }
  // Text such as a hash's hex digits goes in as it is, without Format.
  DigestLine& Add(const char* name, const std::string& value) {
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += value;
    return *this;
  }
  std::string Text() const { return text_; }

  template <typename T>
  static std::string Format(T value) {
    // 64 bytes hold any of the three forms; a full long long or a %.9g value with its exponent
    // needs under 30 characters.
    char buffer[64];
    if constexpr (std::is_floating_point_v<T>) {
      // Nine significant digits give a float back exactly.
      std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
      std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(value));
    } else {
      // Unsigned values land here, and so does bool, which therefore reads 0 or 1.
      std::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(value));
    }
    return buffer;
  }

 private:
  std::string text_;
};

// FNV-1a over the values fed to it, each by its own bytes.
class Hash {
 public:
  template <typename T>
  Hash& operator<<(T value) {
    // Only plain values are accepted, because a record fed whole would bring its padding bytes
    // into the hash.
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Each byte, in memory order, is xored in and then multiplied by the 64-bit FNV prime.
    for (unsigned char b : bytes) value_ = (value_ ^ b) * 1099511628211ull;
    return *this;
  }
  // A Box is fed as its four edges in this order, so no padding between them counts.
  Hash& operator<<(const Box& box) { return *this << box.left << box.right << box.top << box.bottom; }
  std::string Text() const {
    char buffer[32];
    // Sixteen zero-padded hex digits, so every hash text has the same width.
    std::snprintf(buffer, sizeof(buffer), "%016llx", static_cast<unsigned long long>(value_));
    return buffer;
  }

 private:
  // The 64-bit FNV offset basis, which is also what a hash fed nothing reads as.
  uint64_t value_ = 1469598103934665603ull;
};

// Each list of fields below is checked against its record's count of fields (field_count.h): a
// field added to a record fails the build until the digest takes it in or says why not.
std::string PlayerLine(int index, const Player& p) {
  static_assert(kFieldCount<Player> == 55);
  Hash all;
  all << p.burstCount << p.onGround << p.jumpsUsed << p.jumpHold << p.y << p.x << p.cameraX << p.vx << p.vy
      << p.halfDistance << p.character << p.liveHit1 << p.liveHit2 << p.liveHit3 << p.liveHit4 << p.liveHit5
      << p.airDodging << p.dashing << p.facing << p.maxHp << p.hp << p.hpBar << p.overheadBarTimer << p.sp
      << p.spBar << p.knockDownTimer << p.hitStun << p.airDodgeCount << p.attackPowerA << p.attackPowerB
      << p.jumpLatch << p.airborne << p.attack1 << p.comboStep << p.attack2 << p.attack3 << p.attackLatch
      << p.specialLatch << p.evadeLatch << p.airDodgeLatch << p.bufferedAction << p.blockedRight
      << p.blockedLeft << p.superActive << p.superLatch << p.cutInTimer << p.superTicks << p.superSteps
      << p.animRow << p.animColumn << p.animTime << p.blinkTimer << p.inputDevice << p.bodyBox << p.attackBox;
  const std::string area = "player" + std::to_string(index);
  // The readable values repeat some of the hashed fields, so that a differing digest shows which
  // of them moved.
  return DigestLine(area.c_str())
      .Add("x", p.x)
      .Add("y", p.y)
      .Add("vx", p.vx)
      .Add("vy", p.vy)
      .Add("cameraX", p.cameraX)
      .Add("hp", p.hp)
      .Add("sp", p.sp)
      .Add("character", p.character)
      .Add("facing", p.facing)
      .Add("animRow", p.animRow)
      .Add("animColumn", p.animColumn)
      .Add("all", all.Text())
      .Text();
}

std::string EnemiesLine() {
  static_assert(kFieldCount<Enemy> == 38);
  Hash all;
  int alive = 0;
  for (const Enemy& e : Enemies.EnemySlots) {
    // A slot counts as alive when it has a kind and is not dead. Every slot, empty ones too, goes
    // into the hash, so a change left in a free slot still changes the line.
    if (e.kind != 0 && e.dead == 0) ++alive;
    all << e.kind << e.hp << e.shownHp << e.maxHp << e.facing << e.attackPower << e.sightRange << e.scoreValue
        << e.hitboxPadX << e.hitboxPadTop << e.gravity << e.large << e.statsApplied << e.dead << e.hitByP1
        << e.hitByP2 << e.engagedP1 << e.engagedP2 << e.launched << e.launchStep << e.launchHitLatch
        << e.offsetX << e.offsetY << e.vx << e.vy << e.cellX << e.cellY << e.hitbox << e.age << e.hitStun
        << e.spriteRow << e.burstCount << e.actionTimer << e.lungeTimer << e.extraSprayTimer
        << e.respawnTimer << e.frame << e.animClock;
  }
  return DigestLine("enemies").Add("alive", alive).Add("all", all.Text()).Text();
}

std::string BreakablesLine() {
  static_assert(kFieldCount<Breakable> == 23);
  Hash all;
  int alive = 0;
  for (const Breakable& b : Breakables.BreakableSlots) {
    if (b.type != 0 && !b.dead) ++alive;
    all << b.type << b.spriteRow << b.hp << b.scoreValue << b.contactPad << b.gravity << b.dead
        << b.statsApplied << b.hitByP1 << b.hitByP2 << b.launchCellFlag << b.launchStep << b.launched
        << b.offsetX << b.offsetY << b.vx << b.vy << b.cellX << b.cellY << b.hitbox << b.launchTimer
        << b.burstCount << b.blastTicks;
  }
  return DigestLine("breakables").Add("alive", alive).Add("all", all.Text()).Text();
}

// A pool's line: its live records and a hash of every record, each field fed by `feed`.
template <typename Record, size_t Count, typename Feed>
std::string PoolLine(const char* name, const Record (&pool)[Count], Feed feed) {
  Hash all;
  int live = 0;
  for (const Record& r : pool) {
    // A nonzero active flag counts as live, but inactive records are hashed as well, leftover
    // fields and all.
    if (r.active != 0) ++live;
    feed(all, r);
  }
  return DigestLine(name).Add("live", live).Add("all", all.Text()).Text();
}

std::string PoolLines() {
  static_assert(kFieldCount<Particle> == 10 && kFieldCount<DamageNumber> == 10 && kFieldCount<BackEffect> == 7);
  static_assert(kFieldCount<DropItem> == 11 && kFieldCount<EnemyShot> == 11 && kFieldCount<YomeShot> == 13);
  std::string out;
  out += PoolLine("particles", Effects.Particles, [](Hash& h, const Particle& r) {
    h << r.active << r.x << r.y << r.vx << r.vy << r.gravity << r.alpha << r.cellX << r.cellY << r.spawnCameraX;
  });
  out += '\n';
  out += PoolLine("damageNumbers", Effects.DamageNumbers, [](Hash& h, const DamageNumber& r) {
    h << r.active << r.x << r.y << r.landingY << r.vx << r.vy << r.gravity << r.value << r.alpha << r.spawnCameraX;
  });
  out += '\n';
  out += PoolLine("backEffects", Effects.BackEffects, [](Hash& h, const BackEffect& r) {
    h << r.active << r.x << r.y << r.vx << r.spawnCameraX << r.shrinkX << r.shrinkY;
  });
  out += '\n';
  out += PoolLine("dropItems", Shots.DropItems, [](Hash& h, const DropItem& r) {
    h << r.active << r.x << r.y << r.landingY << r.vx << r.vy << r.gravity << r.life << r.cellX << r.cellY
      << r.spawnCameraX;
  });
  out += '\n';
  out += PoolLine("enemyShots", Shots.EnemyShots, [](Hash& h, const EnemyShot& r) {
    h << r.active << r.x << r.y << r.vx << r.vy << r.gravity << r.life << r.cellX << r.cellY << r.animTime
      << r.spawnCameraX;
  });
  out += '\n';
  out += PoolLine("yomeShots", Shots.YomeShots, [](Hash& h, const YomeShot& r) {
    h << r.active << r.x << r.y << r.vx << r.vy << r.ay << r.life << r.cellX << r.cellY << r.animTime
      << r.spawnCameraX << r.locked << r.target;
  });
  return out;
}

std::string MapLine() {
  // StageState must be exactly the stage id plus kMapRows times kMapColumns cells, so any field
  // added to it fails this check.
  static_assert(sizeof(StageState) == sizeof(int32_t) * (1 + kMapRows * kMapColumns));
  Hash all;
  for (const auto& row : Stage.StageMap) {
    for (int32_t cell : row) all << cell;
  }
  return DigestLine("stage").Add("StageId", Stage.StageId).Add("map", all.Text()).Text();
}

std::string SaveLine() {
  // The whole record is 904 bytes; a change in its size fails the build.
  static_assert(sizeof(SaveRecord) == 904);
  Hash all;
  // Unlike the other records, this one is hashed byte by byte, which is allowed here only because
  // the record has no padding.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&SaveData);
  // The record is the file's image: every byte of it is a field.
  for (size_t i = 0; i < sizeof(SaveRecord); ++i) all << bytes[i];
  return DigestLine("save")
      .Add("bestArcade1P", SaveData.bestArcade1P)
      .Add("bestArcade2P", SaveData.bestArcade2P)
      .Add("totalDamage", SaveData.totalDamage)
      .Add("all", all.Text())
      .Text();
}

std::string MenuLine() {
  // Eleven fields and the three emitters of two.
  static_assert(kFieldCount<MenuState> == 11 + 3 && kFieldCount<TitleEmitter> == 2);
  Hash emitters;
  // The emitters' positions go into the hash only.
  for (const TitleEmitter& e : Menu.TitleEmitters) emitters << e.x << e.y;
  return DigestLine("menu")
      .Add("page", Menu.CurrentMenuPage)
      .Add("cursor", Menu.MenuCursor)
      .Add("players", Menu.MenuPlayers)
      .Add("P1Character", Menu.P1Character)
      .Add("DarkDifficulty", Menu.DarkDifficulty)
      .Add("repeat", Menu.MenuRepeat)
      .Add("confirmLatch", Menu.MenuConfirmLatch)
      .Add("TitleFade", Menu.TitleFade)
      .Add("LogoAlpha", Menu.LogoAlpha)
      .Add("SelectFade", Menu.SelectFade)
      .Add("PlayerCount", Menu.PlayerCount)
      .Add("emitters", emitters.Text())
      .Text();
}

std::string OptionsLine() {
  // The labels, one initialiser per character, and four fields.
  static_assert(kFieldCount<OptionState> == kKeyLabelCount * kKeyLabelSize + 4);
  Hash labels;
  for (const auto& label : Options.KeyLabels) {
    // Every character of each label is fed, including those after its end, so leftover bytes count
    // too.
    for (char c : label) labels << c;
  }
  return DigestLine("options")
      .Add("OptionBgAlpha", Options.OptionBgAlpha)
      .Add("OptionCursor", Options.OptionCursor)
      .Add("OptionRepeat", Options.OptionRepeat)
      .Add("CapturingKey", Options.CapturingKey)
      .Add("labels", labels.Text())
      .Text();
}

}  // namespace

ProgramHarness::ProgramHarness(bool withDataTree) {
  // A program the previous harness left running is shut down first (without its exit write), so
  // that nothing it opened carries over.
  if (g_live != nullptr && g_live->started_ && !g_live->ended_) {
    // Only the platform is ended, so the earlier program's exit sequence and save write never run.
    // Its flags are set so that it is not ended a second time.
    PlatformEnd();
    g_live->ended_ = true;
    g_live->loopEnded_ = true;
  }
  char cwd[4096];
  // The directory the destructor returns to, or "/" when getcwd fails.
  originalDirectory_ = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
  g_live = this;
  // The platform and the game's globals are reset before this harness's folder is entered, so
  // nothing from an earlier test reaches this one.
  headless::ResetPlatform();
  ResetGameState();
  InstallFileAccessTable(nullptr);
  headless::SetModulePath(dir_ / "Zandrel");
  // The working directory becomes the harness's folder, so the data tree written to "." below
  // lands in it.
  if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
  if (withDataTree) testdata::WriteGameDataTree(".");
}

ProgramHarness::~ProgramHarness() {
  // Only the live harness touches the platform; an older one just returns to its directory.
  if (Live()) {
    // A program left running is shut down without its exit write, as a test would abandon it.
    if (started_ && !ended_) PlatformEnd();
    g_live = nullptr;
  }
  if (chdir(originalDirectory_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << originalDirectory_;
}

bool ProgramHarness::Live() const { return g_live == this; }

void ProgramHarness::SeedRand(uint64_t seed) {
  // Kept in the recording, so that Replay seeds the generator the same way.
  recording_.randSeed = seed;
  headless::SeedRand(seed);
}

void ProgramHarness::ScriptRand(const std::vector<std::pair<int, int>>& draws) {
  recording_.randScript = draws;
  headless::ScriptRand(draws);
}

void ProgramHarness::PutSaveFile(const std::string& bytes) {
  // The file has to be in place before Start, whose start-up reads save.ini.
  if (!Live() || started_) {
    ADD_FAILURE() << "PutSaveFile: the harness is not live or was already started";
    return;
  }
  if (!testdata::WriteFile(SaveFilePath(), std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
    ADD_FAILURE() << "PutSaveFile: cannot write " << SaveFilePath();
  }
  // Recorded even when the write failed, so the recording holds the bytes that were asked for.
  recording_.saveBefore = bytes;
}

int ProgramHarness::Start() {
  if (!Live() || started_) {
    ADD_FAILURE() << "Start: the harness is not live or was already started";
    return -1;
  }
  // Marked as started before the call, so a failed start still blocks a second Start.
  started_ = true;
  const int code = StartProgram(nullptr);
  if (code != 0) {
    ended_ = true;  // an early end: the exit sequence does not run
    loopEnded_ = true;
  }
  return code;
}

bool ProgramHarness::RunFrame() {
  if (!Live() || !started_) {
    ADD_FAILURE() << "RunFrame: the harness is not live or not started";
    return false;
  }
  // Once the loop has ended (the game quit, End ran, or Start ended early), this returns false
  // without failing the test.
  if (loopEnded_) return false;
  // The actions of this pass, in the order they were given.
  auto [first, last] = scheduled_.equal_range(frame_ + 1);
  std::vector<std::function<void()>> actions;
  // The actions are moved out and erased before any of them runs, so an action that schedules more
  // cannot disturb this range.
  for (auto it = first; it != last; ++it) actions.push_back(std::move(it->second));
  scheduled_.erase(first, last);
  for (auto& action : actions) action();
  // The game's own pass. False means its loop has ended, and every later call then returns false.
  if (!::RunFrame()) {
    loopEnded_ = true;
    return false;
  }
  // frame_ counts only the passes that completed.
  ++frame_;
  // The input as the platform took it this pass, which RunFrameWith can later put back for Replay.
  if (keepRecording_) recording_.frames.push_back(platform::CurrentInput());
  return true;
}

bool ProgramHarness::RunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    // Stops at the first pass that cannot run, so true means all count passes ran; a count of 0 or
    // less gives true.
    if (!RunFrame()) return false;
  }
  return true;
}

// Asks the headless platform for a close after no further flips; the loop's end then shows up as
// RunFrame returning false.
void ProgramHarness::Close() { headless::RequestCloseAfterFlips(0); }

int ProgramHarness::End() {
  if (!Live() || !started_ || ended_) {
    ADD_FAILURE() << "End: the harness is not live, not started or already ended";
    return -1;
  }
  // Both flags are set before EndProgram, so End cannot run twice and no later RunFrame reaches
  // the game.
  ended_ = true;
  loopEnded_ = true;
  return EndProgram();
}

void ProgramHarness::Hold(platform::Key key) { headless::SetKeyDown(key, true); }
void ProgramHarness::Release(platform::Key key) { headless::SetKeyDown(key, false); }

void ProgramHarness::ReleaseAll() {
  headless::ReleaseAllKeys();
  // Keys and pad buttons are all released, but pad directions stay as they were.
  for (platform::PadDevice& pad : pads_) pad.buttons = 0;
  ApplyPads();
}

// Every pad change is pushed to the platform as the whole list of pads.
void ProgramHarness::ApplyPads() { headless::SetPads(pads_); }

void ProgramHarness::HoldPadButton(int pad, int button) {
  if (pad < 1 || pad > 2 || button < 1 || button > 24) {
    ADD_FAILURE() << "HoldPadButton: no pad " << pad << " button " << button;
    return;
  }
  // The list grows to reach the pad asked for, so holding a button on pad 2 first also makes a
  // default pad 1.
  if (pads_.size() < static_cast<size_t>(pad)) pads_.resize(static_cast<size_t>(pad));
  // Button 1 is bit 0 and button 24 is bit 23.
  pads_[static_cast<size_t>(pad - 1)].buttons |= 1u << (button - 1);
  ApplyPads();
}

void ProgramHarness::ReleasePadButton(int pad, int button) {
  // A pad never held on has nothing to let go, so this returns quietly, unlike HoldPadButton.
  if (pad < 1 || static_cast<size_t>(pad) > pads_.size() || button < 1 || button > 24) return;
  pads_[static_cast<size_t>(pad - 1)].buttons &= ~(1u << (button - 1));
  ApplyPads();
}

void ProgramHarness::HoldPadDirections(int pad, uint32_t directions) {
  constexpr uint32_t kDirections = PAD_INPUT_DOWN | PAD_INPUT_LEFT | PAD_INPUT_RIGHT | PAD_INPUT_UP;
  // Only the four direction bits are accepted; any other bit fails the test.
  if (pad < 1 || pad > 2 || (directions & ~kDirections) != 0) {
    ADD_FAILURE() << "HoldPadDirections: no pad " << pad << " or not directions " << directions;
    return;
  }
  if (pads_.size() < static_cast<size_t>(pad)) pads_.resize(static_cast<size_t>(pad));
  // Replaces the directions, so passing 0 lets every direction go.
  pads_[static_cast<size_t>(pad - 1)].directions = directions;
  ApplyPads();
}

// The key is released after the passes whether or not they all ran, so the release is seen from
// the next pass on.
void ProgramHarness::PressFor(platform::Key key, int frames) {
  Hold(key);
  RunFrames(frames);
  Release(key);
}

void ProgramHarness::At(int frame, std::function<void()> action) {
  // Pass frame_ has already run, so an action at it or earlier could never be reached.
  if (frame <= frame_) {
    ADD_FAILURE() << "At: pass " << frame << " has already run";
    return;
  }
  scheduled_.emplace(frame, std::move(action));
}

void ProgramHarness::HoldAt(int frame, platform::Key key) {
  At(frame, [key] { headless::SetKeyDown(key, true); });
}

void ProgramHarness::ReleaseAt(int frame, platform::Key key) {
  At(frame, [key] { headless::SetKeyDown(key, false); });
}

bool ProgramHarness::RunFrameWith(const platform::InputSnapshot& input) {
  // Every key is released first, so the pass sees exactly the snapshot's keys; the pads are
  // replaced whole, directions included.
  headless::ReleaseAllKeys();
  for (int key = 0; key < platform::KEY_COUNT; ++key) {
    if (input.keys.test(static_cast<size_t>(key))) headless::SetKeyDown(static_cast<platform::Key>(key), true);
  }
  headless::SetMouseButton(input.mouseButton);
  pads_ = input.pads;
  ApplyPads();
  return RunFrame();
}

bool ProgramHarness::Replay(const InputRecording& recording) {
  // The seed, the script and the save file are all put back before Start, which needs them in
  // place.
  SeedRand(recording.randSeed);
  // An empty script is not applied.
  if (!recording.randScript.empty()) ScriptRand(recording.randScript);
  if (recording.saveBefore) PutSaveFile(*recording.saveBefore);
  if (Start() != 0) return false;
  for (const platform::InputSnapshot& input : recording.frames) {
    // Stops at the first pass the loop refuses, so a recording longer than the game's run gives
    // false.
    if (!RunFrameWith(input)) return false;
  }
  return true;
}

std::string ProgramHarness::StateDigest() const {
  // A harness that is no longer live would read another program's globals.
  if (!Live()) {
    ADD_FAILURE() << "StateDigest: the harness is no longer live (another one was made since)";
    return "not live";
  }
  // Left out on purpose: the program's folder and window mode (StartupState::ExeDir and
  // WindowMode, fixed before start-up), the cell being visited and the records being processed
  // (0 or overwritten between frames), and the loaded handles, fixed at start-up.
  static_assert(kFieldCount<StartupState> == 256 + 1 + 1);
  static_assert(kFieldCount<SceneState> == 5 && kFieldCount<ScreenWipeState> == 4);
  static_assert(kFieldCount<ProgressionState> == 5);
  static_assert(kFieldCount<GameplayState> == 10);
  static_assert(kFieldCount<MapCellState> == 5 + 1);  // CellCode
  static_assert(kFieldCount<MapEnemyState> == 3 + 3);  // CurrentEnemyIndex, CurrentBreakableIndex, BossDeathCount
  static_assert(kFieldCount<AssetState> == int{PictureCount} + int{SoundCount} + 4);
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += '\n';
  };
  // The lines come in a fixed order, area by area, so two digests can be compared line by line.
  line(DigestLine("loop")
           .Add("frames", frame_)
           .Add("flips", headless::FlipCount())
           .Add("QuitRequested", Startup.QuitRequested)
           .Add("randScriptLeft", headless::ScriptedRandLeft())
           .Text());
  line(DigestLine("scene")
           .Add("CurrentScene", Scenes.CurrentScene)
           .Add("NextScene", Scenes.NextScene)
           .Add("wipeClosing", Scenes.ScreenWipe.closing)
           .Add("wipeCovered", Scenes.ScreenWipe.covered)
           .Add("wipeOpening", Scenes.ScreenWipe.opening)
           .Add("wipePosition", Scenes.ScreenWipe.position)
           .Add("EndingPage", Scenes.EndingPage)
           .Add("EndingFrame", Scenes.EndingFrame)
           .Text());
  line(MapLine());
  line(DigestLine("run")
           .Add("RunScore", Progression.RunScore)
           .Add("StageCleared", Progression.StageCleared)
           .Add("PlayerDown", Progression.PlayerDown)
           .Add("ExEligible", Progression.ExEligible)
           .Add("ScreenTimer", Progression.ScreenTimer)
           .Text());
  line(DigestLine("gameplay")
           .Add("Paused", Gameplay.Paused)
           .Add("PauseLatch", Gameplay.PauseLatch)
           .Add("QuitToTitle", Gameplay.QuitToTitle)
           .Add("BackgroundAlpha", Gameplay.BackgroundAlpha)
           .Add("BackEffectCooldown", Gameplay.BackEffectCooldown)
           .Add("LastBackEffectCameraX", Gameplay.LastBackEffectCameraX)
           .Add("BackEffectY", Gameplay.BackEffectY)
           .Add("StageLogoAlpha", Gameplay.StageLogoAlpha)
           .Add("StageLogoHold", Gameplay.StageLogoHold)
           .Add("StageLogoFading", Gameplay.StageLogoFading)
           .Text());
  line(DigestLine("mapCells")
           .Add("TileAnimPhase", MapCells.TileAnimPhase)
           .Add("SlowTileAnimPhase", MapCells.SlowTileAnimPhase)
           .Add("HelpPanelAlpha", MapCells.HelpPanelAlpha)
           .Add("BossBattle", MapCells.BossBattle)
           .Add("CheckpointX", MapCells.CheckpointX)
           .Text());
  line(DigestLine("mapEnemies")
           .Add("StageFrame", MapEnemies.StageFrame)
           .Add("WaveRespawnCount", MapEnemies.WaveRespawnCount)
           .Add("HealSpawnTimer", MapEnemies.HealSpawnTimer)
           .Text());
  // Every player slot is included, even one no player uses.
  for (int i = 0; i < kPlayerSlotCount; ++i) line(PlayerLine(i, Players.PlayerSlots[i]));
  line(EnemiesLine());
  line(BreakablesLine());
  line(PoolLines());
  line(MenuLine());
  line(OptionsLine());
  line(DigestLine("assets")
           .Add("MapSheet", Assets.MapSheet)
           .Add("EnemySheet", Assets.EnemySheet)
           .Add("StageBgm", Assets.StageBgm)
           .Add("StageBgmLoaded", Assets.StageBgmLoaded)
           .Text());
  line(SaveLine());
  return out;
}

std::string ProgramHarness::StateHash() const {
  Hash hash;
  // The digest's text is hashed character by character, so equal digests give equal hashes and a
  // change in any line changes the result.
  for (char c : StateDigest()) hash << c;
  return hash.Text();
}
