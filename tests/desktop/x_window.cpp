// Test helper: finds the application's window on an X display and asks it to close, as a window manager
// would (WM_DELETE_WINDOW), so the tests need no window manager.
//
//   x_window wait  TITLE TIMEOUT_MS   exit 0 once a mapped window with this title exists
//   x_window close TITLE              exit 0 when the close request was sent
//   x_window gone  TITLE TIMEOUT_MS   exit 0 once no window with this title exists

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string window_title(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  for (const auto& [property, type] :
       {std::pair<Atom, Atom>{net_name, utf8}, std::pair<Atom, Atom>{XA_WM_NAME, AnyPropertyType}}) {
    Atom actual_type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
      std::string title(reinterpret_cast<char*>(data), count);
      XFree(data);
      if (!title.empty()) return title;
    }
  }
  return {};
}

// The first mapped window with this title, searched from the root down.
Window find_window(Display* display, Window parent, const std::string& title) {
  Window root, parent_of, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parent_of, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        window_title(display, children[i]) == title)
      found = children[i];
    else
      found = find_window(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

bool wait_until(Display* display, const std::string& title, long timeout_ms, bool present) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    if ((find_window(display, DefaultRootWindow(display), title) != 0) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool send_close(Display* display, const std::string& title) {
  const Window window = find_window(display, DefaultRootWindow(display), title);
  if (!window) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x_window wait|close|gone TITLE [TIMEOUT_MS]\n");
    return 2;
  }
  // Windows come and go while the tree is walked; an error about one that has gone is no failure.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x_window: cannot open the display\n");
    return 2;
  }
  const std::string action = argv[1];
  const std::string title = argv[2];
  const long timeout = argc > 3 ? std::stol(argv[3]) : 10000;
  bool done = false;
  if (action == "wait")
    done = wait_until(display, title, timeout, true);
  else if (action == "gone")
    done = wait_until(display, title, timeout, false);
  else if (action == "close")
    done = send_close(display, title);
  XCloseDisplay(display);
  return done ? 0 : 1;
}
