// What a learner feels, measured on the real executable under an Xvfb of
// its own (1024 x 768, no window manager):
//  - start-up: from launch until the pointer lands on the first menu button
//    and until that button shows its first hover picture;
//  - the menu left idle with the first button focused (its hover animation
//    running): processor time the tutor uses per second.
//
//   bench_tutor_bench [DATA_FOLDER] [RUNS] [IDLE_SECONDS] [EXECUTABLE]
//
// DATA_FOLDER defaults to build/data (the full-size sample data that
// scripts/run.sh builds); EXECUTABLE to the tutor built with this bench (name
// another build to compare).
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

}  // namespace

int main(int argc, char** argv) {
  const fs::path data = benchsupport::PreparedDataFolder(argc > 1 ? argv[1] : nullptr);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const int idle_s = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const std::string exe = argc > 4 ? fs::absolute(argv[4]).string() : std::string(LUMERAN_EXE);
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

  std::vector<double> to_pointer, to_frame, idle_cpu;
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
    if (run == runs - 1) {
      std::this_thread::sleep_for(std::chrono::seconds(1));  // past the start-up's last work
      const double c0 = CpuMs(tutor);
      const Clock::time_point i0 = Clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(idle_s));
      const double c1 = CpuMs(tutor);
      idle_cpu.push_back((c1 - c0) / (MsSince(i0) / 1000.0));
    }
    kill(tutor, SIGKILL);
    waitpid(tutor, nullptr, 0);
  }
  XCloseDisplay(d);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);

  benchsupport::Print("launch -> pointer on the first button", to_pointer, "ms");
  benchsupport::Print("launch -> first hover picture (goal: median 300)", to_frame, "ms");
  benchsupport::Print("idle menu, first button animated (goal: 50)", idle_cpu, "ms CPU/s");
  return 0;
}
