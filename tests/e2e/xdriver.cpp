// A small X11 helper for the end-to-end tests: finds top-level windows by
// name, reports their geometry and name, and asks a window to close the way
// a window manager's close box does (WM_DELETE_WINDOW).
//
//   xdriver wait NAME SECONDS   prints the id of the first window whose name contains NAME
//   xdriver waitexact NAME SECONDS   the same for a name equal to NAME
//   xdriver name ID             prints the window's name (exactly, between brackets)
//   xdriver geometry ID         prints "x y width height" of the window on the screen
//   xdriver close ID            sends WM_DELETE_WINDOW
//   xdriver clipown TEXT SECONDS   owns the CLIPBOARD with TEXT and serves it,
//                               as another program would, until it loses the
//                               ownership or SECONDS pass
//   xdriver clipget SECONDS     prints the CLIPBOARD's text; fails when it
//                               has no owner or the owner sends nothing
//   xdriver answer X Y SECONDS key KEYSYM | close ID
//                               presses and releases the key (as the keyboard
//                               does, through XTEST) or sends WM_DELETE_WINDOW,
//                               then prints how many milliseconds passed until
//                               the screen pixel X,Y changed; fails when it
//                               did not within SECONDS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

// The XTEST extension's fake key event (libXtst), declared here: only its
// library comes with the machine's packages.
extern "C" int XTestFakeKeyEvent(Display* display, unsigned int keycode, Bool is_press, unsigned long delay);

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

using Clock = std::chrono::steady_clock;

// The next event for window w, waiting at most until the deadline.
bool NextEvent(Display* d, Window w, XEvent& e, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    for (int type : {SelectionRequest, SelectionClear, SelectionNotify})
      if (XCheckTypedWindowEvent(d, w, type, &e)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int ClipOwn(Display* d, const std::string& text, double seconds) {
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom text_atom = XInternAtom(d, "TEXT", False);
  XSetSelectionOwner(d, clipboard, w, CurrentTime);
  if (XGetSelectionOwner(d, clipboard) != w) return 1;
  XFlush(d);
  const auto deadline = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  XEvent e;
  while (NextEvent(d, w, e, deadline)) {
    if (e.type == SelectionClear) return 0;
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = r.property == None ? r.target : r.property;
    if (r.target == targets) {
      const Atom offered[] = {targets, utf8, XA_STRING, text_atom};
      XChangeProperty(d, r.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 4);
    } else if (r.target == utf8 || r.target == XA_STRING || r.target == text_atom) {
      XChangeProperty(d, r.requestor, reply.xselection.property, r.target == utf8 ? utf8 : XA_STRING, 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    } else {
      reply.xselection.property = None;
    }
    XSendEvent(d, r.requestor, False, NoEventMask, &reply);
    XFlush(d);
  }
  return 0;
}

int ClipGet(Display* d, double seconds) {
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  if (XGetSelectionOwner(d, clipboard) == None) return 1;
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom property = XInternAtom(d, "XDRIVER_CLIP", False);
  XConvertSelection(d, clipboard, utf8, property, w, CurrentTime);
  XFlush(d);
  const auto deadline = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  XEvent e;
  while (NextEvent(d, w, e, deadline)) {
    if (e.type != SelectionNotify) continue;
    if (e.xselection.property == None) return 1;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 65536, True, AnyPropertyType, &type, &format, &n, &after, &data) !=
            Success ||
        !data)
      return 1;
    std::printf("%.*s\n", static_cast<int>(n), reinterpret_cast<char*>(data));
    XFree(data);
    return 0;
  }
  return 1;
}

unsigned long PixelAt(Display* d, int x, int y) {
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0UL;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

int Answer(Display* d, int x, int y, double seconds, const std::string& how, const char* arg) {
  const unsigned long before = PixelAt(d, x, y);
  const auto start = Clock::now();
  if (how == "key") {
    const KeySym sym = XStringToKeysym(arg);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0) return 2;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
  } else if (how == "close") {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::strtoul(arg, nullptr, 10);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  } else {
    return 2;
  }
  XFlush(d);
  const auto deadline = start + std::chrono::milliseconds(int(seconds * 1000));
  while (Clock::now() < deadline) {
    if (PixelAt(d, x, y) != before) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      std::printf("%lld\n", static_cast<long long>(ms));
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 1;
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
  if (cmd == "clipown") {
    const int status = ClipOwn(d, argv[2], argc > 3 ? std::atof(argv[3]) : 60);
    XCloseDisplay(d);
    return status;
  }
  if (cmd == "clipget") {
    const int status = ClipGet(d, std::atof(argv[2]));
    XCloseDisplay(d);
    return status;
  }
  if (cmd == "answer") {
    if (argc < 7) return 2;
    const int status = Answer(d, std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]), argv[5], argv[6]);
    XCloseDisplay(d);
    return status;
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
