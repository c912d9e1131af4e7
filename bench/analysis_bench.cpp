// Benchmark of opening an analysis lesson on the full-size data: the lesson
// read into its tables and the lesson pane (LoadLesson), then its notes read
// byte by byte, their topic references expanded and the notes put into the
// segments (LoadPTCau, with its "Loading Data..." message shown and taken
// down), for the analysis entry with the most segments. Aim: 20 ms.
//
// Usage: bench_analysis_bench [data folder] [runs]
//   data folder   a built data folder (default: build/data of the source
//                 tree, made by `build/mkdata build --source data/sample --out
//                 build/data`); skipped with a message when its list or
//                 note files are missing.
//
// The folder's files are copied into a temporary folder that serves as the
// program's folder (opening the data files opens them for writing).
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/data_files.h"
#include "core/lesson_text.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/startup.h"
#include "exercises/sentence_analysis.h"
#include "lessons/structure_topics.h"
#include "main_window/form_e.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;

const char* const kNeeded[] = {"data.vt", "data.av", "datavp.vt", "datavp.n", "dataPt.vt", "dataPt.v"};
constexpr int kFirstEntry = 4, kLastEntry = 14;

double Ms(Stopwatch::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> v, const char* goal) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%-58s median %8.3f ms   min %8.3f   max %8.3f   (aim: %s)\n", what, median, v.front(), v.back(),
              goal);
}

// The window as the start-up leaves it for the analysis section.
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
  for (platform::RichTextBox* p : {&e.R1, &e.R2, &e.RHD}) {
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
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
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
  // What the fifth button does before a line is chosen.
  g.CurSection = 5;
  lumeran::LoadVanPham();
  lumeran::SetIndexFiles(1);
  g.IndexLoaded = false;
  lumeran::EnterReading();

  // The entry with the most segments.
  int largest = 0;
  std::int32_t most = -1;
  for (int entry = kFirstEntry; entry <= kLastEntry; ++entry) {
    lumeran::LoadLesson(entry);
    lumeran::LoadPTCau(entry - (kFirstEntry - 1));
    if (g.BlankCount > most) {
      most = g.BlankCount;
      largest = entry;
    }
  }
  std::printf("data: %s   runs: %d\n", data.c_str(), runs);

  std::vector<double> open, notes;
  std::size_t record = 0;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Stopwatch::now();
    lumeran::LoadLesson(largest);
    const auto t1 = Stopwatch::now();
    lumeran::LoadPTCau(largest - (kFirstEntry - 1));
    const auto t2 = Stopwatch::now();
    open.push_back(Ms(t2 - t0));
    notes.push_back(Ms(t2 - t1));
    record = lumeran::PTRecord().size();
  }
  std::printf("largest analysis lesson: entry %d, %d segments, %zu characters of notes, %zu in the pane\n", largest,
              g.BlankCount, record, g.ItemText.size());
  Print("analysis lesson opened (LoadLesson + LoadPTCau)", open, "<= 20 ms");
  Print("  of which LoadPTCau (notes, references, segments)", notes, "-");
  return 0;
}
