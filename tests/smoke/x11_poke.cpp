// Does to an X window what a person and a window manager would: asks it to close the way a
// close button does (a WM_DELETE_WINDOW message), presses and releases a key in it, or takes the
// input focus away from it and gives it back.
// Usage: x11_poke close <window id>
//        x11_poke key <window id> <key name, as X names it: Escape, z, space>
//        x11_poke focus-out <window id>
//        x11_poke focus-in <window id>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool SendClose(Display* display, Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  return XSendEvent(display, window, False, NoEventMask, &event) != 0;
}

bool SendKey(Display* display, Window window, const char* name) {
  KeySym symbol = XStringToKeysym(name);
  if (symbol == NoSymbol) return false;
  KeyCode code = XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  for (int type : {KeyPress, KeyRelease}) {
    XEvent event = {};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.keycode = code;
    event.xkey.same_screen = True;
    long mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
    if (XSendEvent(display, window, True, mask, &event) == 0) return false;
    XSync(display, False);
  }
  return true;
}

bool SendFocus(Display* display, Window window, bool in) {
  XEvent event = {};
  event.xfocus.type = in ? FocusIn : FocusOut;
  event.xfocus.display = display;
  event.xfocus.window = window;
  event.xfocus.mode = NotifyNormal;
  event.xfocus.detail = NotifyNonlinear;
  return XSendEvent(display, window, False, FocusChangeMask, &event) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "";
  bool close = argc == 3 && std::strcmp(command, "close") == 0;
  bool key = argc == 4 && std::strcmp(command, "key") == 0;
  bool focusOut = argc == 3 && std::strcmp(command, "focus-out") == 0;
  bool focusIn = argc == 3 && std::strcmp(command, "focus-in") == 0;
  if (!close && !key && !focusOut && !focusIn) {
    std::fprintf(stderr,
                 "usage: %s close|focus-out|focus-in <window id> | key <window id> <key name>\n",
                 argv[0]);
    return 2;
  }
  char* end = nullptr;
  unsigned long window = std::strtoul(argv[2], &end, 0);
  if (end == argv[2] || *end != '\0' || window == 0) {
    std::fprintf(stderr, "not a window id: %s\n", argv[2]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  bool sent = close ? SendClose(display, window)
              : key ? SendKey(display, window, argv[3])
                    : SendFocus(display, window, focusIn);
  XSync(display, False);
  XCloseDisplay(display);
  if (!sent) std::fprintf(stderr, "could not send the event\n");
  return sent ? 0 : 1;
}
