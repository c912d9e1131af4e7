// Benchmark of the headword pane on the full-size sample data, through the
// learner's key path: each key is a KeyDown, KeyPress and KeyUp dispatched
// from the input queue to the pane with the focus, followed by one turn of
// the event loop, which paints what the key changed.
//
// - The first opening: a letter typed in a reading lesson, from the key to
//   the painted pane. The key loads the 385,082 headword lines into the pane
//   (once per run), opens it, jumps to the letter and highlights it; its
//   release highlights again. Measured on a fresh tutor each time.
// - One typed key in the open pane, over words spread across the alphabet:
//   after Esc (the caret at the top), the first letter of each word jumps
//   far, to its letter's section; the further letters jump within it.
// - The pieces, called directly: HighlightRTDLine, the scan for the line at
//   the caret (in slot order, so its cost grows with the line's slot), made
//   on every key release and left-button release in the pane.
//
// Usage: bench_headword_bench [data folder] [runs] [words]
//   data folder   a full data folder (default: build/data of the source tree,
//                 made by `build/mkdata build --source data/sample --out
//                 build/data`); skipped with a message when it is missing.
//                 It is copied to a temporary folder, where the tutor starts.
//   runs          fresh tutors for the first opening, and repetitions of the
//                 other sets (default 7)
//   words         words typed per run (default 300)
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another, on a
// 1024 x 768 screen, with the virtual clock of the test support.
//
// The program has its own main: the test support library it is linked with
// also holds one, but a static library's member is only linked in when a
// symbol is missing, and main is not.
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
#include <random>
#include <string>
#include <vector>

#include "core/clean_word.h"
#include "core/dictionaries.h"
#include "core/headword_pane.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "main_window/form_e.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;
using lumeran::Bytes;
namespace vk = platform::vk;

double Ms(Stopwatch::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
  double median, mean, min, max;
};

Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, sum / static_cast<double>(n), v.front(), v.back()};
}

void Print(const char* what, const std::vector<double>& v, const char* unit, const char* goal = nullptr) {
  const Stats s = Summarise(v);
  std::printf("%-50s median %9.3f %s   mean %9.3f   min %9.3f   max %9.3f   (n %zu)%s%s\n", what, s.median, unit,
              s.mean, s.min, s.max, v.size(), goal ? "   goal " : "", goal ? goal : "");
}

// Counts the paint events of the headword pane, to show that the turn of the
// event loop after a key painted it.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void WatchPaints(PaintCounter& counter) {
  QWidget* w = lumeran::E().RTD.widget();
  w->installEventFilter(&counter);
  for (QObject* child : w->findChildren<QWidget*>()) child->installEventFilter(&counter);
}

// A key as the learner types it: down, character, up, each dispatched.
void TypeKey(testsupport::ProgramEnv& env, char c) {
  const int code = c >= 'a' && c <= 'z' ? c - 32 : c == '-' ? 189 : c == ' ' ? vk::kSpace : c;
  env.Key(code, c);
}

// The event loop's turn after the key: what the key changed is painted.
void Paint() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// A tutor started on a copy of the data folder, in reading lesson 4 with
// the focus in the lesson.
std::unique_ptr<testsupport::ProgramEnv> StartInLesson(const fs::path& data) {
  auto env = std::make_unique<testsupport::ProgramEnv>(1024, 768);
  fs::copy(data, env->dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (env->RunMain().ended) return nullptr;
  lumeran::FormE& e = lumeran::E();
  for (int n = 1; n <= 18; ++n) e.But(n).SetVisible(true);
  platform::CommandButton& b = e.but1;
  const QPointF middle(b.Width() / 30.0, b.Height() / 30.0);
  env->Press(b, middle);
  env->Release(b, middle);
  const int at = lumeran::Lists().ItemEnd[3] + 3;  // the title of list line 4
  e.R1.SetSelStart(at);
  env->ClickChar(e.R1, at);
  if (!e.R2.Visible() || !e.R2.HasFocus()) return nullptr;
  Paint();
  return env;
}

// The offset at which line `slot` of the pane begins.
int LineStart(std::int32_t slot) { return slot <= 1 ? 0 : lumeran::DictIndex().PanePos(slot - 1); }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 0);
  QApplication app(argc, argv);
  // Absolute: the program runs with its own temporary folder as the current one.
  const fs::path data = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(LUMERAN_SOURCE_DIR) / "build" / "data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const auto word_count = static_cast<std::size_t>(argc > 3 ? std::max(10, std::atoi(argv[3])) : 300);
  if (!fs::exists(data / "datatu.txt") || !fs::exists(data / "data.mtd")) {
    std::printf("SKIPPED: %s holds no full data folder. Build it first (build/mkdata build --source "
                "data/sample --out build/data) or name another folder.\n",
                data.c_str());
    return 0;
  }
  std::printf("data: %s   runs: %d   words per run: %zu\n", data.c_str(), runs, word_count);

  // ---- the first opening, from the key typed in the lesson to the painted pane --------------
  std::vector<double> first_key, first_painted;
  int first_paints = 0;
  for (int r = 0; r < runs; ++r) {
    auto env = StartInLesson(data);
    if (!env) {
      std::printf("FAILED: the tutor did not open a lesson on %s\n", data.c_str());
      return 1;
    }
    PaintCounter counter;
    WatchPaints(counter);
    const auto t0 = Stopwatch::now();
    TypeKey(*env, 'e');
    const auto t1 = Stopwatch::now();
    Paint();
    const auto t2 = Stopwatch::now();
    if (!lumeran::E().RTD.Visible() || lumeran::RTDHeadword() != "e") {
      std::printf("FAILED: the first key did not open the headword pane on \"e\"\n");
      return 1;
    }
    first_key.push_back(Ms(t1 - t0));
    first_painted.push_back(Ms(t2 - t0));
    first_paints += counter.paints > 0 ? 1 : 0;
  }
  Print("first opening: key handled", first_key, "ms");
  Print("first opening: key to painted pane", first_painted, "ms", "<= 100 ms");
  std::printf("  the pane was painted in %d of %d first openings\n", first_paints, runs);

  // ---- one typed key in the open pane --------------------------------------------------------
  auto env = StartInLesson(data);
  if (!env) return 1;
  lumeran::Globals& g = lumeran::G();
  lumeran::FormE& e = lumeran::E();
  const lumeran::DictIndexTable& index = lumeran::DictIndex();
  const std::int32_t lines = index.KeyCount();
  TypeKey(*env, 'a');
  Paint();
  PaintCounter counter;
  WatchPaints(counter);

  // Headwords picked at random over the whole list, typed as the learner
  // types them (their clean form, of letters, blanks and hyphens).
  std::mt19937 rng(11);
  std::vector<Bytes> words;
  while (words.size() < word_count) {
    const std::int32_t slot = 1 + static_cast<std::int32_t>(rng() % static_cast<unsigned>(lines));
    const Bytes w = lumeran::CleanWord(Bytes(index.Key(slot)));
    const bool typeable = w.size() >= 2 && w.size() <= 20 && std::all_of(w.begin(), w.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || c == ' ' || c == '-';
    });
    if (typeable && w.front() != ' ' && w.front() != '-') words.push_back(w);
  }
  std::vector<double> far_keys, near_keys, all_keys, far_unpainted, all_unpainted;
  int landed = 0, typed_keys = 0, painted_keys = 0;
  for (int r = 0; r < runs; ++r) {
    landed = 0;
    for (const Bytes& w : words) {
      TypeKey(*env, 27);  // Esc: a new word, the caret at the top
      Paint();
      for (std::size_t i = 0; i < w.size(); ++i) {
        const int paints = counter.paints;
        const auto t0 = Stopwatch::now();
        TypeKey(*env, w[i]);
        const auto t1 = Stopwatch::now();
        Paint();
        const double painted = Ms(Stopwatch::now() - t0), handled = Ms(t1 - t0);
        painted_keys += counter.paints > paints ? 1 : 0;
        (i == 0 ? far_keys : near_keys).push_back(painted);
        if (i == 0) far_unpainted.push_back(handled);
        all_keys.push_back(painted);
        all_unpainted.push_back(handled);
        ++typed_keys;
      }
      landed += lumeran::CleanWord(lumeran::RTDHeadword()) == w && g.CurWord == w ? 1 : 0;
    }
  }
  std::printf("typed words landed on their headword: %d of %zu (last run); the pane painted after %d of %d keys\n",
              landed, words.size(), painted_keys, typed_keys);
  Print("one key, first letter (far jump): handled", far_unpainted, "ms");
  Print("one key, first letter (far jump): painted", far_keys, "ms", "<= 5 ms");
  Print("one key, further letters: painted", near_keys, "ms", "<= 5 ms");
  Print("one key, every key: handled", all_unpainted, "ms");
  Print("one key, every key: painted", all_keys, "ms", "<= 5 ms");

  // ---- the pieces, called directly ----------------------------------------------------------
  std::vector<std::int32_t> picked(2000);
  for (auto& s : picked) s = 1 + static_cast<std::int32_t>(rng() % static_cast<unsigned>(lines));
  std::vector<double> scan;
  int right_line = 0;
  for (int r = 0; r < runs; ++r) {
    for (const std::int32_t s : picked) {
      e.RTD.SetSelStart(LineStart(s) + 1);
      const auto t0 = Stopwatch::now();
      lumeran::HighlightRTDLine();
      scan.push_back(Ms(Stopwatch::now() - t0) * 1000.0);
      if (r == 0) right_line += g.RTDIndex == s && e.RTD.SelText() == Bytes(index.Key(s)) ? 1 : 0;
    }
  }
  std::printf("HighlightRTDLine found the caret's line for %d of %zu random carets\n", right_line, picked.size());
  Print("HighlightRTDLine, random line", scan, "us");
  std::vector<double> last;
  for (int r = 0; r < runs * 50; ++r) {
    e.RTD.SetSelStart(LineStart(lines));
    const auto t0 = Stopwatch::now();
    lumeran::HighlightRTDLine();
    last.push_back(Ms(Stopwatch::now() - t0) * 1000.0);
  }
  Print("HighlightRTDLine, last line (the whole scan)", last, "us");
  return 0;
}
