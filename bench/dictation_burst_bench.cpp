// A dictation hit by a burst of keys, on the real executable under an Xvfb
// of its own (1024 x 768, no window manager). The reading list opens with
// Return, a right click on its fourth line starts the dictation of that
// lesson, and a burst of random characters (mostly wrong keys) is typed one
// millisecond apart through the X server (xdotool). Then:
//  - Esc: two Esc keys (the first closes the translation box, the second
//    ends the dictation); timed from the burst's last key until the
//    dictation's pane is gone from the screen;
//  - the close box: the window is asked to close (WM_DELETE_WINDOW); timed
//    from the burst's last key until the tutor has ended.
// Goal: half a second for both, whatever the burst.
//
//   bench_dictation_burst_bench [DATA_FOLDER] [KEYS] [RUNS] [EXECUTABLE]
//
// DATA_FOLDER defaults to build/data (the full-size sample data that
// scripts/run.sh builds), copied to a temporary folder where the tutor
// starts; KEYS to 2000; RUNS (of each ending) to 3; EXECUTABLE to the tutor
// built with this bench (name another build to compare).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "xvfb.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kTitle[] = "LUMERAN 2.4";
// The central text area of the panes on a 1024 x 768 screen (pixels),
// inside the panes' borders and left of their scroll bars.
constexpr int kTextX = 130, kTextY = 80, kTextW = 750, kTextH = 580;
// The column down the middle of the dictation's red frames.
constexpr int kMiddleX = 512;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs a helper program on the display to its end.
void Run(const std::vector<std::string>& argv, const std::string& display) {
  const pid_t pid = benchsupport::Spawn(argv, {"DISPLAY=" + display}, fs::current_path());
  waitpid(pid, nullptr, 0);
}

bool WaitFor(const std::function<bool()>& check, int timeout_ms, int poll_us = 1000) {
  const Clock::time_point t0 = Clock::now();
  while (MsSince(t0) < timeout_ms) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(poll_us));
  }
  return false;
}

class Screen {
 public:
  explicit Screen(Display* d) : d_(d) {}
  // "r g b" of a pixel packed as 0xRRGGBB.
  unsigned long Pixel(int x, int y) const {
    XImage* img = XGetImage(d_, DefaultRootWindow(d_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }
  // The reading list: white inside the pane and on its frame.
  bool ListOnShow() const { return Pixel(500, 400) == 0xFFFFFF && Pixel(117, 400) == 0xFFFFFF; }
  // The middle of each line of text (dark pixels) in the text area.
  std::vector<int> TextLines() const {
    XImage* img = XGetImage(d_, DefaultRootWindow(d_), kTextX, kTextY, kTextW, kTextH, AllPlanes, ZPixmap);
    std::vector<int> lines;
    if (!img) return lines;
    int start = -1;
    for (int y = 0; y <= kTextH; ++y) {
      bool ink = false;
      for (int x = 0; y < kTextH && x < kTextW && !ink; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        ink = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
      }
      if (ink && start < 0) start = y;
      if (!ink && start >= 0) {
        lines.push_back(kTextY + (start + y - 1) / 2);
        start = -1;
      }
    }
    XDestroyImage(img);
    return lines;
  }
  // The lowest red row down the middle of the screen: the bottom edge of the
  // frame around the typing pane (-1 for none).
  int LowestRedRow() const {
    XImage* img = XGetImage(d_, DefaultRootWindow(d_), kMiddleX, 0, 1, 768, AllPlanes, ZPixmap);
    int row = -1;
    if (!img) return row;
    for (int y = 0; y < 768; ++y)
      if ((XGetPixel(img, 0, y) & 0xFFFFFF) == 0xFF0000) row = y;
    XDestroyImage(img);
    return row;
  }

 private:
  Display* d_;
};

Window FindWindow(Display* d, Window under) {
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, under, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && XFetchName(d, children[i], &name) &&
        name) {
      if (std::string(name).find(kTitle) != std::string::npos) found = children[i];
      XFree(name);
    }
    if (!found) found = FindWindow(d, children[i]);
  }
  if (children) XFree(children);
  return found;
}

// Random characters of the keyboard's own keys (no Enter, Tab or Esc):
// letters, digits, blanks and punctuation, the same for every run.
std::string Burst(int keys) {
  static const std::string kKeys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789     ,.;'-/=[]";
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::size_t> pick(0, kKeys.size() - 1);
  std::string s;
  for (int i = 0; i < keys; ++i) s += kKeys[pick(random)];
  return s;
}

struct Outcome {
  double burst_ms = -1;  // the burst as sent
  double answer_ms = -1;  // burst's end -> the dictation gone, or the tutor ended
  std::string failure;
};

// One tutor: the dictation, the burst, then Esc or the close box.
Outcome OneRun(Display* d, const std::string& display, const std::string& exe, const fs::path& data,
               const std::string& burst, bool close_box) {
  Outcome out;
  Screen screen(d);
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 700, 700);
  XSync(d, False);
  const pid_t tutor = benchsupport::Spawn({exe}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}, data);
  bool ended = false;
  auto fail = [&](const char* what) {
    out.failure = what;
    return out;
  };
  auto finish = [&] {
    if (!ended) {
      kill(tutor, SIGKILL);
      waitpid(tutor, nullptr, 0);
    }
  };
  Window win = 0;
  // Started: the window is there and the pointer has left where we put it
  // (Main puts it on the first menu button).
  const bool started = WaitFor(
      [&] {
        Window root, child;
        int rx = 0, ry = 0, wx, wy;
        unsigned int mask;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return (rx != 700 || ry != 700) && (win = FindWindow(d, DefaultRootWindow(d))) != 0;
      },
      30000, 5000);
  if (!started) {
    finish();
    return fail("the tutor did not start");
  }
  Pause(1000);
  XSetInputFocus(d, win, RevertToParent, CurrentTime);
  XSync(d, False);
  Run({"/usr/bin/xdotool", "key", "Return"}, display);
  if (!WaitFor([&] { return screen.ListOnShow(); }, 10000, 20000)) {
    finish();
    return fail("Return did not open the reading list");
  }
  Pause(500);
  const std::vector<int> lines = screen.TextLines();
  if (lines.size() < 4) {
    finish();
    return fail("the reading list shows fewer than four lines");
  }
  Run({"/usr/bin/xdotool", "mousemove", "300", std::to_string(lines[3]), "click", "3"}, display);
  int frame_row = -1;
  if (!WaitFor([&] { return (frame_row = screen.LowestRedRow()) > 384; }, 10000, 20000)) {
    finish();
    return fail("a right click on the fourth line started no dictation");
  }
  Pause(1500);  // the first sentence is heard

  const Clock::time_point t0 = Clock::now();
  Run({"/usr/bin/xdotool", "type", "--delay", "1", "--", burst}, display);
  out.burst_ms = MsSince(t0);
  const Clock::time_point t_end = Clock::now();
  if (screen.Pixel(kMiddleX, frame_row) != 0xFF0000) {
    finish();
    return fail("the burst ended the dictation by itself: it measures nothing");
  }
  if (close_box) {
    // What a window manager sends when its close box is clicked.
    Run({LUMERAN_XDRIVER, "close", std::to_string(win)}, display);
    if (WaitFor([&] { return waitpid(tutor, nullptr, WNOHANG) == tutor; }, 300000)) {
      ended = true;
      out.answer_ms = MsSince(t_end);
    }
  } else {
    Run({"/usr/bin/xdotool", "key", "Escape", "Escape"}, display);
    if (WaitFor([&] { return screen.Pixel(kMiddleX, frame_row) != 0xFF0000; }, 300000)) out.answer_ms = MsSince(t_end);
  }
  finish();
  if (out.answer_ms < 0) return fail(close_box ? "the close box did not end the tutor" : "Esc did not end the dictation");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path data = benchsupport::PreparedDataFolder(argc > 1 ? argv[1] : nullptr);
  const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::string exe = argc > 4 ? fs::absolute(argv[4]).string() : std::string(LUMERAN_EXE);
  if (data.empty()) return 0;
  if (!fs::exists("/usr/bin/xdotool")) {
    std::printf("SKIPPED: the burst is typed with xdotool, which is not installed.\n");
    return 0;
  }
  char folder[] = "/tmp/lumeran-burst-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const fs::path copy = folder;
  fs::copy(data, copy, fs::copy_options::recursive);

  std::string display;
  const pid_t xvfb = benchsupport::StartXvfb(display, "1024x768x24");
  Display* d = nullptr;
  for (int i = 0; i < 100 && !(d = XOpenDisplay(display.c_str())); ++i) Pause(20);
  int status = 0;
  if (!d) {
    std::fprintf(stderr, "cannot open display %s\n", display.c_str());
    status = 1;
  } else {
    std::printf("tutor: %s\ndata: %s   display %s 1024x768   keys: %d   runs: %d\n", exe.c_str(), data.c_str(),
                display.c_str(), keys, runs);
    const std::string burst = Burst(keys);
    std::vector<double> sent, esc, close;
    for (int run = 0; run < runs && status == 0; ++run) {
      for (const bool close_box : {false, true}) {
        const Outcome o = OneRun(d, display, exe, copy, burst, close_box);
        if (!o.failure.empty()) {
          std::fprintf(stderr, "run %d: %s\n", run + 1, o.failure.c_str());
          status = 1;
          break;
        }
        sent.push_back(o.burst_ms);
        (close_box ? close : esc).push_back(o.answer_ms);
      }
    }
    benchsupport::Print("the burst as sent (xdotool, 1 ms a key)", sent, "ms");
    benchsupport::Print("burst end -> Esc closed the dictation (goal 500)", esc, "ms");
    benchsupport::Print("burst end -> close box ended tutor (goal 500)", close, "ms");
    XCloseDisplay(d);
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  fs::remove_all(copy);
  return status;
}
