// Benchmark of the structure section and the question store on the sample
// data: preparing the topic index (the 357 titles decoded, the index written
// into RVP1 and its headings formatted), reading the 366 question counts with
// their yields, and building the exercise of every markable topic marked at
// once, up to the first question shown.
//
// Usage: bench_topics_bench [data folder] [runs]
//   data folder   a built data folder (default: build/data of the source
//                 tree); skipped with a message when its topic or question
//                 files are missing.
//
// The folder is copied into a temporary one that serves as the program's
// folder (opening the data files opens them for writing).
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/data_files.h"
#include "core/program.h"
#include "core/startup.h"
#include "exercises/exercise_engine.h"
#include "exercises/question_store.h"
#include "lessons/structure_topics.h"
#include "main_window/form_e.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;

const char* const kNeeded[] = {"datavp.vt", "datavp.n", "data.Muc", "data.vbt", "data.bt"};

double Ms(Stopwatch::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> v, const char* goal) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%-58s median %8.3f ms   min %8.3f   max %8.3f   (aim: %s)\n", what, median, v.front(), v.back(),
              goal);
}

// The window as the start-up leaves it: metrics, the text area, the panes
// in their fonts.
void PrepareWindow() {
  lumeran::Globals& g = lumeran::G();
  g.ScreenW = platform::screen::Width();
  g.ScreenH = static_cast<std::int32_t>(platform::IDiv(platform::Round(platform::screen::Height() * 97.0), 100));
  lumeran::FormE& e = lumeran::E();
  platform::Runtime::Get().SetMainForm(&e);
  e.SetWidth(g.ScreenW);
  e.SetHeight(g.ScreenH);
  lumeran::SetScreenMetrics();
  lumeran::ComputeTextArea();
  for (platform::RichTextBox* p : {&e.RVP1, &e.RVP2, &e.RDT, &e.RABCD, &e.Rsai, &e.Rxep}) {
    p->SetFontName("x1");
    p->Move(g.TextAreaLeft, g.TextAreaTop, g.TextAreaW, g.TextAreaH);
  }
  e.Show();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const fs::path data = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(LUMERAN_SOURCE_DIR) / "build" / "data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  for (const char* f : kNeeded) {
    if (!fs::exists(data / f)) {
      std::printf("SKIPPED: %s has no %s. Build the data folder first (build/mkdata build --source "
                  "data/sample --out build/data) or name another folder.\n",
                  data.c_str(), f);
      return 0;
    }
  }
  testsupport::ProgramEnv env;
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(env.dir().path()) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  PrepareWindow();
  lumeran::OpenDataFiles();
  lumeran::Globals& g = lumeran::G();
  std::printf("data: %s   runs: %d\n", data.c_str(), runs);

  std::vector<double> index, counts, exercise;
  for (int i = 0; i < runs; ++i) {
    g.CurSection = 3;
    auto t0 = Stopwatch::now();
    lumeran::LoadVanPham();
    index.push_back(Ms(Stopwatch::now() - t0));

    g.QTotal = 0;  // read once per run: forget the last reading
    std::fill(g.GroupCount.begin(), g.GroupCount.end(), 0);
    t0 = Stopwatch::now();
    lumeran::LoadExerciseCounts();
    counts.push_back(Ms(Stopwatch::now() - t0));

    int marked = 0;
    for (int t = 1; t <= lumeran::kTopicCount; ++t) {
      std::uint8_t& flag = lumeran::VanPham().VPFlag[static_cast<std::size_t>(t)];
      if (flag == lumeran::kTopicMarkable) {
        flag = lumeran::kTopicMarked;
        ++marked;
      }
    }
    t0 = Stopwatch::now();
    lumeran::BuildTopicExercise();
    exercise.push_back(Ms(Stopwatch::now() - t0));
    if (i == 0)
      std::printf("index: %zu characters; QTotal %d; %d topics marked, %d questions in the exercise\n",
                  static_cast<std::size_t>(lumeran::E().RVP1.Length()), g.QTotal, marked, g.QCount);
  }
  Print("LoadVanPham (titles, index in RVP1, headings)", index, "under 20 ms");
  Print("LoadExerciseCounts (366 records, a yield each)", counts, "under 5 ms");
  Print("BuildTopicExercise, every markable topic marked", exercise, "under 10 ms");
  return 0;
}
