// The desktop backend on SDL2: a window (or the whole screen) showing the frame buffer, the
// keyboard, joysticks and mouse, sound through an SDL audio device, and 60 steps a second.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/desktop.h"
#include "platform/desktop_logic.h"
#include "platform/internal.h"

static_assert(desktop::kHatUp == SDL_HAT_UP && desktop::kHatRight == SDL_HAT_RIGHT &&
              desktop::kHatDown == SDL_HAT_DOWN && desktop::kHatLeft == SDL_HAT_LEFT);
static_assert(SDL_NUM_SCANCODES <= platform::KEY_COUNT);
// Keys are numbered the way SDL numbers scancodes, so a scancode is the key.
static_assert(int{platform::KEY_Z} == int{SDL_SCANCODE_Z} &&
              int{platform::KEY_ESCAPE} == int{SDL_SCANCODE_ESCAPE} &&
              int{platform::KEY_KP_8} == int{SDL_SCANCODE_KP_8});

namespace {

// A termination signal (SIGTERM, or SIGINT from Ctrl+C) asks for the same orderly end as the
// window's close button: the frame loop sees it at its next ProcessMessage and the save file is
// written. Repeated signals ask the same again (some senders signal twice: the process and its
// group).
volatile sig_atomic_t g_terminationRequested = 0;
void OnTerminationSignal(int) { g_terminationRequested = 1; }

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepUntilUs(int64_t whenUs) {
  std::this_thread::sleep_until(
      std::chrono::steady_clock::time_point(std::chrono::microseconds(whenUs)));
}

void AudioCallback(void*, Uint8* stream, int length) {
  std::memset(stream, 0, static_cast<size_t>(length));
  platform::MixSound(reinterpret_cast<int16_t*>(stream),
                     length / static_cast<int>(sizeof(int16_t) * platform::kMixChannels));
}

class DesktopBackend : public platform::Backend {
 public:
  int Init(const platform::Settings& settings) override {
    *this = DesktopBackend();  // a fresh state for every initialisation
    // The program handles termination signals itself (see above), from the very start: a signal
    // that arrives while the window is being made still ends the game at its first
    // ProcessMessage, with the save file written. SDL keeps its hands off them (its own handlers
    // would only post a quit event); the hint is forced so an environment variable cannot undo it.
    g_terminationRequested = 0;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, &oldTerm_);
    sigaction(SIGINT, &action, &oldInt_);
    signalsInstalled_ = true;
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // Joysticks keep being read while another window has the focus, so a button let go meanwhile
    // is not still held when the game goes on.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      SDL_Log("cannot start the video: %s", SDL_GetError());
      return -1;
    }
    if (!ShowsOnScreen()) {
      SDL_Log("no display to open the window on");
      Shutdown();
      return -1;
    }
    // Hidden until the renderer is settled: making one may replace the window with a new one.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    int width = SCREEN_WIDTH;
    int height = SCREEN_HEIGHT;
    if (!settings.windowed) {
      // The whole screen at its own resolution. The window is also made as large as the screen,
      // so that it covers it even where nothing manages windows.
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_DisplayMode desktop;
      if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        width = desktop.w;
        height = desktop.h;
      }
    }
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ == nullptr) return FailInit("cannot open the window");
    // SDL starts taking text at start-up; an input method would then swallow game keys.
    SDL_StopTextInput();
    // Synchronised with the display to avoid tearing, where the display is fast enough (see
    // UpdateVsync); the pace itself comes from our own clock.
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ != nullptr && OpenGlRunsInSoftware(renderer_)) {
      // Without a graphics processor, OpenGL emulated on the CPU costs several times what SDL's own
      // software renderer does for this one copy a frame, so use that one, straight into the
      // window's own frame buffer.
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (renderer_ != nullptr) {
      synchronises_ = true;
      UpdateVsync();
    } else {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) return FailInit("cannot draw in the window");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 SCREEN_WIDTH, SCREEN_HEIGHT);
    if (texture_ == nullptr) return FailInit("cannot make the screen texture");
    // Sprite sheets and pixel art: every picture pixel becomes a sharp block.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SetIcon(settings.iconId);
    SDL_ShowWindow(window_);
    // Black until the first frame is shown.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);

    // Joysticks and sound are welcome but not required.
    // SDL's HIDAPI drivers report the d-pad of common pads as plain buttons; the system's own
    // drivers report it as a hat, which is read as directions.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) SDL_JoystickEventState(SDL_ENABLE);
    OpenAudio();
    return 0;
  }

  void Shutdown() override {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    for (Pad& pad : pads_) SDL_JoystickClose(pad.joystick);
    pads_.clear();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
    if (signalsInstalled_) {
      sigaction(SIGTERM, &oldTerm_, nullptr);
      sigaction(SIGINT, &oldInt_, nullptr);
      signalsInstalled_ = false;
    }
  }

  bool PumpEvents(platform::InputSnapshot* input) override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    if (!activity_.Active() && !Closing()) {
      // The game stands still while the window is inactive: wait here until it is active again
      // or a close arrives. Waking now and then notices a termination signal.
      if (audio_ != 0) SDL_PauseAudioDevice(audio_, 1);
      while (!activity_.Active() && !Closing()) {
        if (SDL_WaitEventTimeout(&event, 100)) Handle(event);
      }
      if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
      pacer_.Restart();
    }
    input->keys = keys_.Take();
    input->mouseButton = mouse_.Take().any();
    input->pads.clear();
    for (const Pad& pad : pads_) input->pads.push_back(ReadPad(pad));
    return Closing();
  }

  void Present(const uint32_t* pixels) override {
    SDL_UpdateTexture(texture_, nullptr, pixels, SCREEN_WIDTH * static_cast<int>(sizeof(uint32_t)));
    int outW = 0;
    int outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0)
      SDL_GetWindowSize(window_, &outW, &outH);
    desktop::Rect r = desktop::PictureRect(outW, outH);
    SDL_Rect destination = {r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
    SDL_RenderPresent(renderer_);
    int64_t next = pacer_.NextStart(NowUs());
    if (next > NowUs()) SleepUntilUs(next);
  }

  void Wait(int ms) override {
    int64_t end = NowUs() + static_cast<int64_t>(ms) * 1000;
    for (;;) {
      int64_t left = end - NowUs();
      if (left <= 0) break;
      SDL_Event event;
      if (left >= 1000) {
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left / 1000))) Handle(event);
      } else {
        while (SDL_PollEvent(&event)) Handle(event);
        SleepUntilUs(end);
      }
    }
  }

  uint64_t NowMs() override { return static_cast<uint64_t>(NowUs() / 1000); }
  bool AudioDeviceRunning() override { return audio_ != 0; }

 private:
  struct Pad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
    std::vector<bool> axisIgnored;
  };

  int FailInit(const char* what) {
    SDL_Log("%s: %s", what, SDL_GetError());
    Shutdown();
    return -1;
  }

  // Waits for the display's refresh when presenting only where that keeps 60 steps a second.
  // Only the renderer asked for vsync is touched; the software one presents at once anyway.
  void UpdateVsync() {
    if (!synchronises_ || renderer_ == nullptr) return;
    int refreshHz = 0;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
      refreshHz = mode.refresh_rate;
    }
    SDL_RenderSetVSync(renderer_, desktop::PresentInStepWithDisplay(refreshHz) ? 1 : 0);
  }

  // SDL falls back to drivers that show nothing when no display is reachable; a game running
  // unseen is a window that could not be opened. They serve only when asked for by name.
  static bool ShowsOnScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && std::strstr(asked, driver) != nullptr;
  }

  // True when the renderer draws through OpenGL and that OpenGL is a CPU rasteriser. The renderer
  // has just been made, so its context is the current one.
  static bool OpenGlRunsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
      return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    return desktop::IsSoftwareRasterizer(reinterpret_cast<const char*>(getString(kGlRenderer)));
  }

  void SetIcon(int id) {
    std::vector<uint32_t> pixels;
    int size = 0;
    if (!desktop::BuiltInIcon(id, &pixels, &size)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  void OpenAudio() {
    // No audio device is no failure: the game runs silently and the sounds keep their state.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want = {};
    want.freq = platform::kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = platform::kMixChannels;
    want.samples = 1024;
    want.callback = AudioCallback;
    SDL_AudioSpec have = {};
    // Anything the device does differently is converted by SDL.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    SDL_PauseAudioDevice(audio_, 0);
  }

  bool Closing() const { return closeRequested_ || g_terminationRequested != 0; }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID == SDL_GetWindowID(window_)) HandleWindow(event.window.event);
        break;
      case SDL_KEYDOWN:
        keys_.Press(event.key.keysym.scancode);
        break;
      case SDL_KEYUP:
        keys_.Release(event.key.keysym.scancode);
        break;
      case SDL_MOUSEBUTTONDOWN:
        mouse_.Press(event.button.button);
        break;
      case SDL_MOUSEBUTTONUP:
        mouse_.Release(event.button.button);
        break;
      case SDL_JOYDEVICEADDED:
        OpenPad(event.jdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED:
        ClosePad(event.jdevice.which);
        break;
      default:
        break;
    }
  }

  void HandleWindow(Uint8 what) {
    using Change = desktop::WindowActivity::Change;
    switch (what) {
      case SDL_WINDOWEVENT_CLOSE:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // moved to another screen, maybe a slower one
        UpdateVsync();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        activity_.Apply(Change::kFocusLost);
        // Key releases are not seen while another window has the focus.
        keys_.ReleaseAll();
        mouse_.ReleaseAll();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        activity_.Apply(Change::kFocusGained);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        activity_.Apply(Change::kMinimized);
        keys_.ReleaseAll();
        mouse_.ReleaseAll();
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        activity_.Apply(Change::kRestored);
        break;
      default:
        break;
    }
  }

  void OpenPad(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (const Pad& pad : pads_) {
      if (pad.id == id) {  // already open: drop the extra reference
        SDL_JoystickClose(joystick);
        return;
      }
    }
    Pad pad;
    pad.joystick = joystick;
    pad.id = id;
    int axes = std::max(SDL_JoystickNumAxes(joystick), 0);
    pad.axisIgnored.assign(static_cast<size_t>(axes), false);
    for (int i = 0; i < axes; ++i) {
      Sint16 rest = 0;
      if (SDL_JoystickGetAxisInitialState(joystick, i, &rest) && desktop::AxisRestsAtEnd(rest)) {
        pad.axisIgnored[static_cast<size_t>(i)] = true;
      }
    }
    pads_.push_back(std::move(pad));  // pads are numbered in the order they were connected
  }

  void ClosePad(SDL_JoystickID id) {
    auto it =
        std::find_if(pads_.begin(), pads_.end(), [&](const Pad& pad) { return pad.id == id; });
    if (it == pads_.end()) return;
    SDL_JoystickClose(it->joystick);
    pads_.erase(it);
  }

  static platform::PadDevice ReadPad(const Pad& pad) {
    desktop::JoystickState state;
    int buttons = std::max(SDL_JoystickNumButtons(pad.joystick), 0);
    for (int i = 0; i < buttons; ++i)
      state.buttons.push_back(SDL_JoystickGetButton(pad.joystick, i) != 0);
    int hats = std::max(SDL_JoystickNumHats(pad.joystick), 0);
    for (int i = 0; i < hats; ++i) state.hats.push_back(SDL_JoystickGetHat(pad.joystick, i));
    int axes = std::min(std::max(SDL_JoystickNumAxes(pad.joystick), 0), 2);
    for (int i = 0; i < axes; ++i) state.axes.push_back(SDL_JoystickGetAxis(pad.joystick, i));
    state.axisIgnored = pad.axisIgnored;
    return desktop::ToPadDevice(state);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  std::vector<Pad> pads_;
  desktop::HeldTracker keys_;
  desktop::HeldTracker mouse_;
  desktop::WindowActivity activity_;
  desktop::FramePacer pacer_;
  bool closeRequested_ = false;
  bool synchronises_ = false;  // the renderer is one that can wait for the display
  struct sigaction oldTerm_ = {};
  struct sigaction oldInt_ = {};
  bool signalsInstalled_ = false;
};

DesktopBackend g_backend;

}  // namespace

void platform::InstallProgramBackend() { platform::SetBackend(&g_backend); }
