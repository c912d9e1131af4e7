// A small X11 helper for the end-to-end tests: finds top-level windows by
// name, reports their geometry and name, and asks a window to close the way
// a window manager's close box does (WM_DELETE_WINDOW).
//
//   xdriver wait NAME SECONDS   prints the id of the first window whose name contains NAME
//   xdriver waitexact NAME SECONDS   the same for a name equal to NAME
//   xdriver name ID             prints the window's name (exactly, between brackets)
//   xdriver geometry ID         prints "x y width height" of the window on the screen
//   xdriver close ID            sends WM_DELETE_WINDOW
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string WindowName(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, net_name, 0, 4096, False, utf8, &type, &format, &n, &after, &data) == Success &&
      data) {
    std::string s(reinterpret_cast<char*>(data), n);
    XFree(data);
    return s;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    std::string s(name);
    XFree(name);
    return s;
  }
  return {};
}

Window Find(Display* d, Window root, const std::string& part, bool exact) {
  Window r, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &r, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        (exact ? WindowName(d, children[i]) == part : WindowName(d, children[i]).find(part) != std::string::npos))
      found = children[i];
    if (!found) found = Find(d, children[i], part, exact);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xdriver wait|name|geometry|close ARG [SECONDS]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xdriver: no display\n");
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "wait" || cmd == "waitexact") {
    const double seconds = argc > 3 ? std::atof(argv[3]) : 10;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
      if (Window w = Find(d, DefaultRootWindow(d), argv[2], cmd == "waitexact")) {
        std::printf("%lu\n", w);
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 1;
  }
  const Window w = std::strtoul(argv[2], nullptr, 10);
  if (cmd == "name") {
    std::printf("[%s]\n", WindowName(d, w).c_str());
  } else if (cmd == "geometry") {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, a.width, a.height);
  } else if (cmd == "close") {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
  } else {
    return 2;
  }
  XCloseDisplay(d);
  return 0;
}
