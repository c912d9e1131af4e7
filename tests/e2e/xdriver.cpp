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
//   xdriver changes SECONDS     prints "ready" once it has seen the screen,
//                               then "changed" as soon as more than a
//                               blinking caret differs from that (status 0),
//                               or "unchanged" after SECONDS (status 1)
//   xdriver still MS SECONDS    waits until the screen holds still (no more
//                               change than a blinking caret) for MS
//                               milliseconds; status 1 when it still moves
//                               after SECONDS
//   xdriver boxes R,G,B SECONDS prints "ready" once it has seen the screen,
//                               then "ms w h x y" (or "ms none") whenever
//                               the bounding box of the pixels of that exact
//                               colour changes, for SECONDS or until its
//                               output is closed
//   xdriver watch C S B SECONDS [KEEP FRAME]
//                               watches two strips C and S and a band B of
//                               the screen (each WxH+X+Y) as often as the X
//                               server answers: prints "ready" after the
//                               first sample, then "ms c s n" for each: the
//                               strips' mean brightness (0 to 1000) and how
//                               many pixels of the band differ from the
//                               first sample's. Ends once something changed
//                               and then nothing did for 3 s, or prints
//                               "timeout" after SECONDS. With KEEP it writes
//                               the whole screen of one moment to FRAME (a
//                               PPM): "half", the first moment C brightened
//                               again while S stayed at its darkest; "most",
//                               the moment the band differed most.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// A rectangle of the screen, "WxH+X+Y".
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

bool ParseRect(const char* text, Rect& r) {
  return std::sscanf(text, "%dx%d+%d+%d", &r.w, &r.h, &r.x, &r.y) == 4 && r.w > 0 && r.h > 0;
}

struct ImageDeleter {
  void operator()(XImage* i) const {
    if (i) XDestroyImage(i);
  }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

Image Grab(Display* d, const Rect& r) {
  return Image(XGetImage(d, DefaultRootWindow(d), r.x, r.y, static_cast<unsigned>(r.w),
                         static_cast<unsigned>(r.h), AllPlanes, ZPixmap));
}

// The 8-bit red, green and blue of a pixel of a true-colour image.
void Rgb(XImage* i, int x, int y, int& r, int& g, int& b) {
  const unsigned long p = XGetPixel(i, x, y);
  auto channel = [p](unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<int>(((p & mask) >> shift) * 255 / max);
  };
  r = channel(i->red_mask);
  g = channel(i->green_mask);
  b = channel(i->blue_mask);
}

// The mean brightness of an image, 0 (black) to 1000 (white).
int Brightness(XImage* i) {
  double sum = 0;
  for (int y = 0; y < i->height; ++y)
    for (int x = 0; x < i->width; ++x) {
      int r, g, b;
      Rgb(i, x, y, r, g, b);
      sum += 0.299 * r + 0.587 * g + 0.114 * b;
    }
  return static_cast<int>(std::lround(sum * 1000 / 255 / (static_cast<double>(i->width) * i->height)));
}

// How many pixels of two images of one size differ.
int Differing(XImage* a, XImage* b) {
  int n = 0;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) ++n;
  return n;
}

// How many pixels two grabs of one rectangle differ in.
int DifferingFast(XImage* a, XImage* b) {
  const int bytes = a->bits_per_pixel / 8;
  if (bytes < 1 || a->bits_per_pixel % 8 != 0 || a->bytes_per_line != b->bytes_per_line) return Differing(a, b);
  int n = 0;
  for (int y = 0; y < a->height; ++y) {
    const char* ra = a->data + static_cast<std::ptrdiff_t>(y) * a->bytes_per_line;
    const char* rb = b->data + static_cast<std::ptrdiff_t>(y) * b->bytes_per_line;
    for (int x = 0; x < a->width; ++x)
      if (std::memcmp(ra + x * bytes, rb + x * bytes, static_cast<std::size_t>(bytes)) != 0) ++n;
  }
  return n;
}

// More pixels than a blinking caret (and the anti-aliasing around it)
// changes: the screen answered.
constexpr int kScreenChange = 300;

Rect WholeScreen(Display* d) {
  return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

int Changes(Display* d, double seconds) {
  const Rect all = WholeScreen(d);
  Image first = Grab(d, all);
  if (!first) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Image now = Grab(d, all);
    if (now && DifferingFast(first.get(), now.get()) > kScreenChange) {
      std::printf("changed\n");
      return 0;
    }
  }
  std::printf("unchanged\n");
  return 1;
}

int Still(Display* d, int still_ms, double seconds) {
  const Rect all = WholeScreen(d);
  Image last = Grab(d, all);
  if (!last) return 2;
  auto since = Clock::now();
  const auto deadline = since + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Image now = Grab(d, all);
    if (!now) continue;
    if (DifferingFast(last.get(), now.get()) > kScreenChange) {
      since = Clock::now();
      last = std::move(now);
    } else if (Clock::now() - since >= std::chrono::milliseconds(still_ms)) {
      return 0;
    }
  }
  return 1;
}

// The pixel value of an 8-bit colour in a true-colour image's format.
unsigned long PixelOf(XImage* i, int r, int g, int b) {
  auto part = [](int v, unsigned long mask) {
    if (!mask) return 0UL;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return (static_cast<unsigned long>(v) * (mask >> shift) / 255) << shift;
  };
  return part(r, i->red_mask) | part(g, i->green_mask) | part(b, i->blue_mask);
}

// The bounding box "w h x y" of the pixels of one colour, or "none".
std::string ColourBox(XImage* i, int r, int g, int b) {
  const unsigned long mask = i->red_mask | i->green_mask | i->blue_mask;
  const unsigned long want = PixelOf(i, r, g, b);
  const bool words = i->bits_per_pixel == 32;
  int x0 = i->width, y0 = i->height, x1 = -1, y1 = -1;
  for (int y = 0; y < i->height; ++y) {
    const char* row = i->data + static_cast<std::ptrdiff_t>(y) * i->bytes_per_line;
    for (int x = 0; x < i->width; ++x) {
      unsigned long p;
      if (words) {
        std::uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        p = v;
      } else {
        p = XGetPixel(i, x, y);
      }
      if ((p & mask) != want) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return "none";
  return std::to_string(x1 - x0 + 1) + " " + std::to_string(y1 - y0 + 1) + " " + std::to_string(x0) + " " +
         std::to_string(y0);
}

// Follows where a colour (a selection's highlight) stands, reporting each
// change at once: a highlight that moves on every second or so is followed
// however slowly screenshots come.
int Boxes(Display* d, const char* colour, double seconds) {
  int r, g, b;
  if (std::sscanf(colour, "%d,%d,%d", &r, &g, &b) != 3) return 2;
  const Rect all = WholeScreen(d);
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  std::string last;
  bool ready = false;
  while (Clock::now() < deadline) {
    Image now = Grab(d, all);
    if (!now) return 1;
    const std::string box = ColourBox(now.get(), r, g, b);
    if (!ready) {
      std::printf("ready\n");
      ready = true;
    }
    if (box != last) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      std::printf("%ld %s\n", static_cast<long>(ms), box.c_str());
      last = box;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 0;  // the reader has gone
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

bool WritePpm(XImage* i, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", i->width, i->height);
  std::vector<unsigned char> row(static_cast<std::size_t>(i->width) * 3);
  for (int y = 0; y < i->height; ++y) {
    for (int x = 0; x < i->width; ++x) {
      int r, g, b;
      Rgb(i, x, y, r, g, b);
      row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(r);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(g);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(b);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

// Samples the strips and the band until the screen has settled; see the
// usage above. A transition drawn in steps a few milliseconds apart is seen
// step by step however slowly screenshots of the whole screen come: a
// sample reads a few thousand pixels.
enum class Keep { kNothing, kHalfOpen, kMostChanged };

int Watch(Display* d, const Rect& c, const Rect& s, const Rect& band, double seconds, Keep keep,
          const char* frame_path) {
  constexpr int kSettledMs = 3000;
  // A blinking caret changes a few pixels of the band; a step of a
  // transition many more.
  constexpr int kBandChange = 6;
  constexpr int kBrightnessChange = 3;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  auto ms = [&start](Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(t - start).count());
  };
  Image first_band, last_band;
  int first_c = -1, first_s = -1, last_c = -1, last_s = -1;
  int c_min = 1001, s_min = 1001, s_max = -1;
  bool changed = false, settled = false;
  Image kept;
  const Rect whole_screen = WholeScreen(d);
  Clock::time_point last_change = start;
  int most = 0;
  while (Clock::now() < deadline) {
    Image ci = Grab(d, c), si = Grab(d, s), bi = Grab(d, band);
    if (!ci || !si || !bi) return 1;
    const auto now = Clock::now();
    const int cb = Brightness(ci.get()), sb = Brightness(si.get());
    if (!first_band) {
      std::printf("ready\n");
      first_c = last_c = cb;
      first_s = last_s = sb;
      first_band = std::move(bi);
      std::printf("%ld %d %d 0\n", ms(now), cb, sb);
    } else {
      const int from_first = DifferingFast(first_band.get(), bi.get());
      std::printf("%ld %d %d %d\n", ms(now), cb, sb, from_first);
      XImage* previous = last_band ? last_band.get() : first_band.get();
      if (DifferingFast(previous, bi.get()) > kBandChange || std::abs(cb - last_c) > kBrightnessChange ||
          std::abs(sb - last_s) > kBrightnessChange)
        last_change = now;
      if (!changed && (from_first > kBandChange || std::abs(cb - first_c) > kBrightnessChange ||
                       std::abs(sb - first_s) > kBrightnessChange)) {
        changed = true;
        last_change = now;
      }
      if (keep == Keep::kMostChanged && from_first > most) {
        most = from_first;
        kept = Grab(d, whole_screen);
      }
      last_band = std::move(bi);
      last_c = cb;
      last_s = sb;
    }
    std::fflush(stdout);
    c_min = std::min(c_min, cb);
    s_min = std::min(s_min, sb);
    s_max = std::max(s_max, sb);
    // The centre bright again while the side is still as dark as it got:
    // a curtain half open.
    if (keep == Keep::kHalfOpen && !kept && cb >= c_min + 150 && sb <= s_min + 10 && s_min < s_max - 100)
      kept = Grab(d, whole_screen);  // written at the end: writing now would pause the samples
    if (changed && now - last_change >= std::chrono::milliseconds(kSettledMs)) {
      settled = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  if (!settled) std::printf("timeout\n");
  if (kept && !WritePpm(kept.get(), frame_path)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xdriver wait|waitexact|name|geometry|close|clipown|clipget|answer|changes|still|boxes|watch ARG...\n");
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
  if (cmd == "changes") {
    const int status = Changes(d, std::atof(argv[2]));
    XCloseDisplay(d);
    return status;
  }
  if (cmd == "still") {
    if (argc < 4) return 2;
    const int status = Still(d, std::atoi(argv[2]), std::atof(argv[3]));
    XCloseDisplay(d);
    return status;
  }
  if (cmd == "boxes") {
    const int status = Boxes(d, argv[2], argc > 3 ? std::atof(argv[3]) : 60);
    XCloseDisplay(d);
    return status;
  }
  if (cmd == "watch") {
    Rect c, s, band;
    if (argc < 6 || !ParseRect(argv[2], c) || !ParseRect(argv[3], s) || !ParseRect(argv[4], band)) return 2;
    Keep keep = Keep::kNothing;
    if (argc > 7) {
      const std::string k = argv[6];
      if (k == "half")
        keep = Keep::kHalfOpen;
      else if (k == "most")
        keep = Keep::kMostChanged;
      else
        return 2;
    }
    const int status = Watch(d, c, s, band, std::atof(argv[5]), keep, keep == Keep::kNothing ? nullptr : argv[7]);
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
