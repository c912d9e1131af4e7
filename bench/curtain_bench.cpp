// The curtain transition on a real window: the two phases after the 600 ms
// wait (the halves sliding apart, each step drawn), on the three screens the
// tutor is laid out for and on 1920 x 1080. Goal: at most 600 ms.
//
//   bench_curtain_bench [RUNS]
//
// The bench starts an Xvfb of its own (1920 x 1080, no window manager) and
// shows the window there on the xcb platform; each screen size is given to
// the program as its screen, so the window, the lesson pane and the halves
// have that screen's sizes. The lesson pane holds a lesson-sized text, as
// when a lesson opens. What is timed is the whole transition less its 600 ms
// wait: the halves' set-up and the focus and click at the end are counted
// with the phases.
//
// The program has its own main: the test support library it is linked with
// also holds one, but a static library's member is only linked in when a
// symbol is missing, and main is not.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/panes.h"
#include "core/startup.h"
#include "main_window/curtain.h"
#include "main_window/form_e.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/speech.h"
#include "platform/vbrt.h"
#include "platform/wave.h"
#include "support/platform_env.h"
#include "xvfb.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

// A lesson-sized text: about 3,000 characters in paragraphs.
lumeran::Bytes LessonText() {
  lumeran::Bytes t;
  for (int p = 0; p < 12; ++p) {
    for (int s = 0; s < 5; ++s) t += "The learner reads the sentence slowly and clicks a word to hear it. ";
    t += "\r";
  }
  return t;
}

// One transition over the lesson pane on a screen of w x h pixels; the
// milliseconds it took beyond its wait.
double OneTransition(int w, int h) {
  platform::screen::SetSizeForTesting(w * 15.0, h * 15.0);
  platform::Runtime::Options options;
  options.real_pointer = true;
  platform::Runtime rt(options, std::make_unique<platform::RealClock>());
  rt.SetDialogs(std::make_unique<testsupport::ScriptedDialogs>());
  std::unique_ptr<platform::AudioOut> audio = platform::AudioOut::Create(rt.clock(), false);
  platform::FakeSpeechEngine engine(10);
  platform::SpeechControl sss(engine, audio->CreateChannel(), rt.clock(), false);
  platform::WaveDevice mm(audio->CreateChannel());
  double ms = 0;
  {
    lumeran::Program program(sss, mm);
    lumeran::Globals& g = lumeran::G();
    g.ScreenH = static_cast<std::int32_t>(platform::IDiv(platform::Round(platform::screen::Height() * 97.0), 100));
    g.ScreenW = platform::screen::Width();
    lumeran::FormE& e = lumeran::E();
    rt.SetMainForm(&e);
    e.SetHeight(g.ScreenH);
    e.SetWidth(g.ScreenW);
    e.Im1.SetStretch(true);
    e.Im1.Move(0, 0, g.ScreenW, g.ScreenH);
    lumeran::SetScreenMetrics();
    e.Show();
    lumeran::ComputeTextArea();
    e.R2.SetFontName("x1");
    e.R2.SetFontSize(g.BaseFontSize);
    e.R2.SetText(LessonText());
    lumeran::OpenPane(e.R2, e.Frame2);
    platform::Sleep(200);  // the window mapped and painted

    const Stopwatch::time_point t0 = Stopwatch::now();
    lumeran::KeoMan(e.R2);
    ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - t0).count() - 600;
    platform::Sleep(50);
  }
  platform::screen::SetSizeForTesting(0, 0);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::string display;
  const pid_t xvfb = benchsupport::StartXvfb(display, "1920x1080x24");
  setenv("DISPLAY", display.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("QT_FONT_DPI", "96", 0);
  int qargc = 1;
  char* qargv[] = {argv[0], nullptr};
  int status = 0;
  {
    QApplication app(qargc, qargv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::printf("curtain transition: the phases after the 600 ms wait (Xvfb %s, %d runs each)\n", display.c_str(),
                runs);
    const int sizes[][2] = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};
    for (const auto& s : sizes) {
      std::vector<double> v;
      for (int r = 0; r < runs; ++r) v.push_back(OneTransition(s[0], s[1]));
      std::sort(v.begin(), v.end());
      const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
      std::printf("  %4d x %-4d   min %7.1f  median %7.1f  max %7.1f ms   (goal: 600)%s\n", s[0], s[1], v.front(),
                  median, v.back(), median > 600 ? "  OVER" : "");
      if (median > 600) status = 1;
    }
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return status;
}
