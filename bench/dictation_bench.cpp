// Benchmark of dictation on the full-size sample data, through the learner's
// key path: a right click on a title of the reading list starts the
// dictation of that lesson, and every character of every sentence is typed
// right, each key a KeyDown, KeyPress and KeyUp dispatched from the input
// queue to Rviet, followed by one turn of the event loop, which paints what
// the key changed.
//
// - A right key inside a sentence: from the key to the painted character.
// - The key that completes a sentence is left out of that figure: it adds
//   the full stop, waits 500 ms (virtual time here) and opens the next
//   sentence; it is reported on its own.
//
// Usage: bench_dictation_bench [data folder] [runs]
//   data folder   a full data folder (default: build/data of the source tree,
//                 made by `build/mkdata build --source data/sample --out
//                 build/data`); skipped with a message when it is missing.
//                 It is copied to a temporary folder, where the tutor starts.
//   runs          dictations of each lesson (default 3)
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another, on a
// 1024 x 768 screen, with the virtual clock of the test support.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/program.h"
#include "core/reading_lists.h"
#include "lessons/dictation.h"
#include "main_window/form_e.h"
#include "platform/pane.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;
using lumeran::Bytes;
namespace vk = platform::vk;

// Lessons of the sample's reading list with sentences of every kind
// (commas, hyphens, apostrophes, quotes, digits).
const int kLessons[] = {4, 5, 6, 7, 8, 16, 17};

double Ms(Stopwatch::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> v, const char* goal = nullptr) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%-50s median %8.3f ms   mean %8.3f   min %8.3f   max %8.3f   (n %zu)%s%s\n", what, median,
              sum / static_cast<double>(n), v.front(), v.back(), n, goal ? "   goal " : "", goal ? goal : "");
}

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void WatchPaints(PaintCounter& counter) {
  QWidget* w = lumeran::E().Rviet.widget();
  w->installEventFilter(&counter);
  for (QObject* child : w->findChildren<QWidget*>()) child->installEventFilter(&counter);
}

// The event loop's turn after the key: what the key changed is painted.
void Paint() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// The character typed as the learner types it (a letter as its key).
void TypeKey(testsupport::ProgramEnv& env, char c) {
  if (c >= 'a' && c <= 'z') {
    env.Key(c - 'a' + 'A', c);
  } else if (c >= 'A' && c <= 'Z') {
    env.Key(c, c);
  } else if (c == ' ') {
    env.Key(vk::kSpace, ' ');
  } else {
    env.Key(0, static_cast<unsigned char>(c));
  }
}

// A tutor started on a copy of the data folder, the reading list open.
std::unique_ptr<testsupport::ProgramEnv> StartInList(const fs::path& data) {
  auto env = std::make_unique<testsupport::ProgramEnv>(1024, 768);
  fs::copy(data, env->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (env->RunMain().ended) return nullptr;
  lumeran::FormE& e = lumeran::E();
  for (int n = 1; n <= 18; ++n) e.But(n).SetVisible(true);
  platform::CommandButton& b = e.but1;
  const QPointF middle(b.Width() / 30.0, b.Height() / 30.0);
  env->Press(b, middle);
  env->Release(b, middle);
  if (!e.R1.Visible()) return nullptr;
  Paint();
  return env;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 0);
  QApplication app(argc, argv);
  const fs::path data = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(LUMERAN_SOURCE_DIR) / "build" / "data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  if (!fs::exists(data / "data.vt") || !fs::exists(data / "data.av") || !fs::exists(data / "data.mtd")) {
    std::printf("SKIPPED: %s holds no full data folder. Build it first (build/mkdata build --source "
                "data/sample --out build/data) or name another folder.\n",
                data.c_str());
    return 0;
  }
  std::printf("data: %s   runs: %d   lessons: %zu\n", data.c_str(), runs, std::size(kLessons));

  auto env = StartInList(data);
  if (!env) {
    std::printf("FAILED: the tutor did not open the reading list on %s\n", data.c_str());
    return 1;
  }
  lumeran::Globals& g = lumeran::G();
  lumeran::FormE& e = lumeran::E();
  PaintCounter counter;
  WatchPaints(counter);

  std::vector<double> inside, handled, completing;
  int keys = 0, painted = 0, sentences = 0;
  for (int r = 0; r < runs; ++r) {
    for (const int lesson : kLessons) {
      const int at = lumeran::Lists().ItemEnd[static_cast<std::size_t>(lesson - 1)] + 3;
      e.R1.SetSelStart(at);
      env->ClickChar(e.R1, at, platform::kRightButton);
      Paint();
      if (!e.Rviet.Visible() || !g.DictationBusy) {
        std::printf("FAILED: a right click on lesson %d started no dictation\n", lesson);
        return 1;
      }
      while (e.Rviet.Visible()) {
        const Bytes sentence = g.ExpectedText;
        if (sentence.empty()) {  // nothing to type: on to the next
          env->Key(vk::kDown);
          Paint();
          continue;
        }
        for (std::size_t i = 0; i < sentence.size(); ++i) {
          const bool last = i + 1 == sentence.size();
          const std::size_t before = e.Rviet.Text().size();
          const int paints = counter.paints;
          const auto t0 = Stopwatch::now();
          TypeKey(*env, sentence[i]);
          const auto t1 = Stopwatch::now();
          Paint();
          const double ms = Ms(Stopwatch::now() - t0);
          if (last) {
            completing.push_back(ms);
            ++sentences;
            continue;
          }
          if (e.Rviet.Text().size() != before + 1) {
            std::printf("FAILED: \"%c\" of \"%s\" wrote nothing\n", sentence[i], sentence.c_str());
            return 1;
          }
          inside.push_back(ms);
          handled.push_back(Ms(t1 - t0));
          painted += counter.paints > paints ? 1 : 0;
          ++keys;
        }
      }
    }
  }
  std::printf("sentences typed: %d; the pane painted after %d of %d keys inside a sentence\n", sentences, painted,
              keys);
  Print("a right key inside a sentence: handled", handled);
  Print("a right key inside a sentence: painted", inside, "<= 5 ms");
  Print("the key that completes a sentence (wait virtual)", completing);
  return 0;
}
