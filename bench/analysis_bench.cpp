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

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Ms;
using benchsupport::Stopwatch;

const char* const kNeeded[] = {"data.vt", "data.av", "datavp.vt", "datavp.n", "dataPt.vt", "dataPt.v"};
constexpr int kFirstEntry = 4, kLastEntry = 14;

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::optional<fs::path> folder = benchsupport::DataFolder(argc, argv, kNeeded);
  if (!folder) return 0;
  const fs::path& data = *folder;
  const int runs = benchsupport::Runs(argc, argv, 25);
  testsupport::ProgramEnv env;
  benchsupport::CopyFolder(data, env.dir().path());
  benchsupport::PrepareWindow({&lumeran::E().R1, &lumeran::E().R2, &lumeran::E().RHD});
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
    benchsupport::LayOutPanes();
    const auto t2 = Stopwatch::now();
    open.push_back(Ms(t2 - t0));
    notes.push_back(Ms(t2 - t1));
    record = lumeran::PTRecord().size();
  }
  std::printf("largest analysis lesson: entry %d, %d segments, %zu characters of notes, %zu in the pane\n", largest,
              g.BlankCount, record, g.ItemText.size());
  benchsupport::PrintMs("analysis lesson opened (LoadLesson + LoadPTCau)", open, "<= 20 ms");
  benchsupport::PrintMs("  of which LoadPTCau (notes, references, segments)", notes, "-");
  return 0;
}
