// Benchmark of the listening section on the sample data: loading the store
// as the listening list opens it (the 556 index records, then every header
// read byte by byte), and showing one item (its body read, the choices
// shuffled and laid out on the template, the pane opened over the list and
// its segment started).
//
// Usage: bench_listening_bench [data folder] [runs]
//   data folder   a built data folder (default: build/data of the source
//                 tree, made by `build/mkdata build --source data/sample --out
//                 build/data`); skipped with a message when its listening
//                 files are missing.
//
// The tutor is started as in the tests (offscreen, the window at 1024 x 768,
// a silent sound output) in a copy of the folder, since opening the data
// files opens them for writing. The items shown are those of every lesson
// in turn, each timed on its own.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/program.h"
#include "core/wave_playback.h"
#include "lessons/listening.h"
#include "lessons/listening_run.h"
#include "main_window/form_e.h"
#include "bench_support.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Ms;
using benchsupport::Stopwatch;

void Print(const char* what, std::vector<double> v, const char* goal) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%-58s median %8.3f ms   min %8.3f   max %8.3f   (%zu runs; aim: %s)\n", what, median, v.front(),
              v.back(), n, goal);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 0);
  QApplication app(argc, argv);
  // Absolute: the program runs with its own temporary folder as the current one.
  const fs::path data = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(LUMERAN_SOURCE_DIR) / "build" / "data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
  for (const char* f : {"dataN.vt", "dataN.av", "dataABCD.rtf", "datatu.txt"}) {
    if (!fs::exists(data / f)) {
      std::printf("SKIPPED: %s has no %s. Build the data folder first (build/mkdata build --source "
                  "data/sample --out build/data) or name another folder.\n",
                  data.c_str(), f);
      return 0;
    }
  }
  testsupport::ProgramEnv env(1024, 768);
  fs::copy(data, env.dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (env.RunMain().ended) {
    std::printf("FAILED: the tutor did not start on %s\n", data.c_str());
    return 1;
  }
  lumeran::Globals& g = lumeran::G();
  lumeran::FormE& e = lumeran::E();

  // The listening list as its button opens it: template, lines, store.
  g.CurSection = 4;
  lumeran::OpenListPane();
  env.Pump();
  if (!e.RN1.Visible()) {
    std::printf("FAILED: the listening list did not open\n");
    return 1;
  }
  int items = 0;
  for (int i = 1; i <= lumeran::kListenItemCount; ++i) items += lumeran::Listening().Items[static_cast<std::size_t>(i)].Lesson != 0;
  std::printf("data: %s   runs: %d   items of lessons 1 to 9: %d of %d records\n", data.c_str(), runs, items,
              lumeran::kListenItemCount);

  std::vector<double> load;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = Stopwatch::now();
    lumeran::LoadListeningIndex();
    load.push_back(Ms(Stopwatch::now() - t0));
  }

  // One item after another, over every lesson: the first of each lesson as
  // the lesson starts it, then the items picked by <Next>.
  std::vector<double> show;
  lumeran::ListeningRun& run = lumeran::ListenRun();
  for (int lesson = 1; static_cast<int>(show.size()) < runs; lesson = lesson % lumeran::kListenLessons + 1) {
    g.CurItem = lesson;
    g.Score = 0;
    lumeran::StartListeningLesson();  // opens the recording and shows a first item
    env.Pump();
    while (run.HistPos < run.LessonItemCount && static_cast<int>(show.size()) < runs) {
      lumeran::BackToListeningList();
      ++run.HistPos;
      lumeran::PickRandomItem();
      run.History[static_cast<std::size_t>(run.HistPos)] = static_cast<std::int16_t>(run.CurLessonItem);
      const lumeran::ListenItemRec& item =
          lumeran::Listening().Items[static_cast<std::size_t>(run.LessonOffset + run.CurLessonItem)];
      lumeran::Listening().ReadPos = item.Pos;
      run.CurSegment = item.Segment;
      const auto t0 = Stopwatch::now();
      lumeran::ShowListeningItem();
      show.push_back(benchsupport::LaidOutMs(t0));
      env.Pump();
    }
    lumeran::BackToListeningList();
  }
  std::printf("RN2 after the last item: %d characters\n", e.RN2.Length());

  Print("LoadListeningIndex (556 records and headers)", load, "under 10 ms");
  Print("ShowListeningItem (read, shuffle, lay out, open, play)", show, "under 20 ms");
  return 0;
}
