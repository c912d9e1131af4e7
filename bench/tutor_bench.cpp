// What a learner feels, measured on the real executable under an Xvfb of
// its own (1024 x 768, no window manager):
//  - start-up: from launch until the pointer lands on the first menu button
//    and until that button shows its first hover picture, and the processor
//    time the tutor took until then (steadier than the wall time on a busy
//    machine);
//  - the menu left idle with the first button focused (its hover animation
//    running): processor time the tutor uses per second, over the last
//    IDLE_RUNS runs;
//  - the headword pane's first opening: in a reading lesson, from the letter
//    typed to the pane on the screen with the letter's headword highlighted;
//    meanwhile the "Loading Data..." message is watched: its red frame must
//    never show without the message inside it.
//
//   bench_tutor_bench [DATA_FOLDER] [RUNS] [IDLE_SECONDS] [EXECUTABLE] [IDLE_RUNS] [HEADWORD_RUNS]
//
// DATA_FOLDER defaults to build/data (the full-size sample data that
// scripts/run.sh builds); EXECUTABLE to the tutor built with this bench (name
// another build to compare; empty for this one). IDLE_RUNS defaults to 3, HEADWORD_RUNS to RUNS
// (0 leaves the headword pane out). Keys reach the tutor's window as the
// window system sends them to it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xvfb.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Processor time (user + system) of a process, in milliseconds.
double CpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(s.substr(s.rfind(')') + 2));
  std::string f;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stod(f);
    if (i == 15) stime = std::stod(f);
  }
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The first menu button shows a hover picture (a red face) rather than its
// idle orange or pastel face: most pixels of its left end, clear of the
// caption, are red with green and blue close together.
bool ButtonIsAnimated(Display* d, int x, int y, int w, int h) {
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          AllPlanes, ZPixmap);
  if (!img) return false;
  int red = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const unsigned long p = XGetPixel(img, i, j);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r > 0xD0 && std::abs(g - b) < 0x30 && r - g > 0x20) ++red;
    }
  XDestroyImage(img);
  return red * 2 > w * h;
}

// The colour of a pixel as 0xRRGGBB (read straight from a 32-bit image:
// XGetPixel is too slow for the screen grabs polled here).
unsigned Rgb(XImage* img, int x, int y) {
  if (img->bits_per_pixel != 32) return static_cast<unsigned>(XGetPixel(img, x, y) & 0xFFFFFF);
  std::uint32_t p;
  std::memcpy(&p, img->data + y * img->bytes_per_line + x * 4, 4);
  return p & 0xFFFFFF;
}

bool Dark(unsigned p) { return ((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50; }

// The tutor's window: the first viewable one whose name contains the title.
std::string WindowName(Display* d, Window w) {
  char* name = nullptr;
  std::string s;
  if (XFetchName(d, w, &name) && name) {
    s = name;
    XFree(name);
  }
  return s;
}

Window FindWindow(Display* d, Window root, const char* part) {
  Window r, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &r, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        WindowName(d, children[i]).find(part) != std::string::npos)
      found = children[i];
    if (!found) found = FindWindow(d, children[i], part);
  }
  if (children) XFree(children);
  return found;
}

// A key pressed and released on the tutor's window.
void SendKey(Display* d, Window w, KeySym sym) {
  XKeyEvent k{};
  k.display = d;
  k.window = w;
  k.root = DefaultRootWindow(d);
  k.subwindow = None;
  k.time = CurrentTime;
  k.x = k.y = k.x_root = k.y_root = 1;
  k.same_screen = True;
  k.keycode = XKeysymToKeycode(d, sym);
  k.type = KeyPress;
  XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&k));
  k.type = KeyRelease;
  XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&k));
  XFlush(d);
}

// What the screen shows in a rectangle of it (1024 x 768, the window's
// client area at the screen's corner), grabbed at once; pixels are read in
// screen coordinates. A small grab keeps the polling light on the X server.
struct Screen {
  int x0, y0;
  XImage* img;
  Screen(Display* d, int x, int y, int w, int h)
      : x0(x), y0(y), img(XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                    AllPlanes, ZPixmap)) {}
  explicit Screen(Display* d) : Screen(d, 0, 0, 1024, 768) {}
  ~Screen() {
    if (img) XDestroyImage(img);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  unsigned At(int x, int y) const {
    if (!img || x < x0 || y < y0 || x >= x0 + img->width || y >= y0 + img->height) return 0;
    return Rgb(img, x - x0, y - y0);
  }
  // The reading list or a lesson: the white page in the text area; a lesson
  // has its frame (&HC0E0FF) beside it.
  bool Page() const { return At(500, 400) == 0xFFFFFF && At(135, 400) == 0xFFFFFF; }
  bool List() const { return Page() && At(117, 400) == 0xFFFFFF; }
  bool Lesson() const { return Page() && At(117, 400) == 0xFFE0C0; }
  // The headword pane over the lesson (a grab of kPaneArea): the pop-up's
  // grey over the text area, dark headwords on it, and a highlighted line.
  bool HeadwordPane() const {
    if (At(117, 400) != 0xFFE0C0 || At(500, 400) != 0xD4D0C8) return false;
    int dark = 0, highlight = 0;
    for (int y = 82; y < 660; y += 2)
      for (int x = 132; x < 400; x += 2) {
        const unsigned p = At(x, y);
        dark += Dark(p) ? 1 : 0;
        highlight += p == 0x308CC6 ? 1 : 0;
      }
    return dark > 200 && highlight > 20;
  }
  // The message box's red frame (255, 0, 0) around the middle of the screen
  // (a grab of kMessageArea); 1 when it shows with the pop-up's grey and
  // dark text inside, -1 when it shows without them, 0 when there is none.
  int Message() const {
    int left = 1024, right = -1, top = 768, bottom = -1;
    for (int y = 150; y < 450; ++y)
      for (int x = 200; x < 824; ++x)
        if (At(x, y) == 0xFF0000) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right - left < 40 || bottom - top < 20) return 0;
    int grey = 0, dark = 0, inside = 0;
    for (int y = top + 12; y < bottom - 12; ++y)
      for (int x = left + 12; x < right - 12; ++x) {
        const unsigned p = At(x, y);
        ++inside;
        grey += p == 0xD4D0C8 ? 1 : 0;
        dark += Dark(p) ? 1 : 0;
      }
    return grey * 2 > inside && dark > 20 ? 1 : -1;
  }
};

// The rectangles the two checks read: the text area's left part with the
// frame beside it, and the middle of the screen where the message stands.
struct Area {
  int x, y, w, h;
};
constexpr Area kPaneArea{117, 82, 384, 580};
constexpr Area kMessageArea{200, 150, 624, 300};

// Waits up to 20 s for what `shows` looks for on the screen.
template <class Check>
bool WaitFor(Display* d, const Check& shows) {
  const Clock::time_point t0 = Clock::now();
  while (MsSince(t0) < 20000) {
    Screen s(d);
    if (shows(s)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct HeadwordOpening {
  double ms = -1;            // the key to the pane on the screen
  double empty_frame_ms = 0;  // how long the message's frame showed without its text
};

// From the menu: Enter opens the reading list, line 16 ("A Hot Summer Day")
// and Enter open its lesson; once the curtain has gone, "e" opens the
// headword pane for the first time.
HeadwordOpening OpenHeadwordPane(Display* d) {
  HeadwordOpening r;
  const Window w = FindWindow(d, DefaultRootWindow(d), "LUMERAN 2.4");
  if (!w) return r;
  SendKey(d, w, XK_Return);
  if (!WaitFor(d, [](const Screen& s) { return s.List(); })) return r;
  for (int i = 0; i < 15; ++i) {
    SendKey(d, w, XK_Down);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  SendKey(d, w, XK_Return);
  if (!WaitFor(d, [](const Screen& s) { return s.Lesson(); })) return r;
  // The curtain takes about two seconds; the lesson then shows unchanged.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  if (!WaitFor(d, [](const Screen& s) { return s.Lesson(); })) return r;
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const Clock::time_point t0 = Clock::now();
  SendKey(d, w, XK_e);
  double empty_since = -1;
  while (MsSince(t0) < 20000) {
    const Screen m(d, kMessageArea.x, kMessageArea.y, kMessageArea.w, kMessageArea.h);
    const Screen s(d, kPaneArea.x, kPaneArea.y, kPaneArea.w, kPaneArea.h);
    const double now = MsSince(t0);
    const int message = m.Message();
    if (message < 0 && empty_since < 0) empty_since = now;
    if (message >= 0 && empty_since >= 0) {
      r.empty_frame_ms += now - empty_since;
      empty_since = -1;
    }
    if (s.HeadwordPane()) {
      r.ms = now;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (empty_since >= 0) r.empty_frame_ms += MsSince(t0) - empty_since;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path data = benchsupport::PreparedDataFolder(argc > 1 ? argv[1] : nullptr);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const int idle_s = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::string exe = argc > 4 && *argv[4] ? fs::absolute(argv[4]).string() : std::string(LUMERAN_EXE);
  const int idle_runs = argc > 5 ? std::max(0, std::atoi(argv[5])) : 3;
  const int headword_runs = argc > 6 ? std::max(0, std::atoi(argv[6])) : runs;
  if (data.empty()) return 0;
  std::string display;
  const pid_t xvfb = benchsupport::StartXvfb(display, "1024x768x24");
  Display* d = nullptr;
  for (int i = 0; i < 100 && !(d = XOpenDisplay(display.c_str())); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!d) {
    std::fprintf(stderr, "cannot open display %s\n", display.c_str());
    kill(xvfb, SIGTERM);
    return 1;
  }
  std::printf("tutor: %s\ndata: %s   display %s 1024x768   runs: %d\n", exe.c_str(), data.c_str(), display.c_str(),
              runs);

  // Where the pointer lands on a 1024 x 768 screen (the window at the
  // screen's corner, its client area 4 and 23 pixels in), and a strip of the
  // first button's left end.
  const int spot_x = 480 - 4, spot_y = 240 - 23;
  const int strip_x = spot_x - 228, strip_y = spot_y - 3, strip_w = 48, strip_h = 8;

  std::vector<double> to_pointer, to_frame, frame_cpu, idle_cpu, headword_ms, empty_frame_ms;
  int empty_frames = 0;
  for (int run = 0; run < runs; ++run) {
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 700, 700);
    XSync(d, False);
    const Clock::time_point t0 = Clock::now();
    const pid_t tutor = benchsupport::Spawn({exe}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}, data);
    double pointer_ms = -1, frame_ms = -1;
    while (MsSince(t0) < 20000) {
      if (pointer_ms < 0) {
        Window root, child;
        int rx, ry, wx, wy;
        unsigned int mask;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
        if (rx == spot_x && ry == spot_y) pointer_ms = MsSince(t0);
      }
      if (pointer_ms >= 0 && ButtonIsAnimated(d, strip_x, strip_y, strip_w, strip_h)) {
        frame_ms = MsSince(t0);
        frame_cpu.push_back(CpuMs(tutor));
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (frame_ms < 0) {
      std::fprintf(stderr, "run %d: the first button never showed a hover picture (pointer %.1f ms)\n", run + 1,
                   pointer_ms);
      kill(tutor, SIGKILL);
      waitpid(tutor, nullptr, 0);
      kill(xvfb, SIGTERM);
      return 1;
    }
    to_pointer.push_back(pointer_ms);
    to_frame.push_back(frame_ms);
    if (run >= runs - idle_runs) {
      std::this_thread::sleep_for(std::chrono::seconds(1));  // past the start-up's last work
      const double c0 = CpuMs(tutor);
      const Clock::time_point i0 = Clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(idle_s));
      const double c1 = CpuMs(tutor);
      idle_cpu.push_back((c1 - c0) / (MsSince(i0) / 1000.0));
    }
    if (run < headword_runs) {
      const HeadwordOpening h = OpenHeadwordPane(d);
      if (h.ms < 0) {
        std::fprintf(stderr, "run %d: the headword pane did not open over a lesson\n", run + 1);
        kill(tutor, SIGKILL);
        waitpid(tutor, nullptr, 0);
        kill(xvfb, SIGTERM);
        return 1;
      }
      headword_ms.push_back(h.ms);
      empty_frame_ms.push_back(h.empty_frame_ms);
      empty_frames += h.empty_frame_ms > 0 ? 1 : 0;
    }
    kill(tutor, SIGKILL);
    waitpid(tutor, nullptr, 0);
  }
  XCloseDisplay(d);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);

  benchsupport::Print("launch -> pointer on the first button", to_pointer, "ms");
  benchsupport::Print("launch -> first hover picture (goal: median 300)", to_frame, "ms");
  benchsupport::Print("  processor time of the tutor until then", frame_cpu, "ms CPU");
  benchsupport::Print("idle menu, first button animated (goal: 20)", idle_cpu, "ms CPU/s");
  benchsupport::Print("headword pane, first opening (goal: median 100)", headword_ms, "ms");
  if (!headword_ms.empty()) {
    std::printf("the loading message's frame showed without its text in %d of %zu first openings\n", empty_frames,
                headword_ms.size());
    benchsupport::Print("  for", empty_frame_ms, "ms");
  }
  return 0;
}
