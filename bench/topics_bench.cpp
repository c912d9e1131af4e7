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

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Ms;
using benchsupport::Stopwatch;

const char* const kNeeded[] = {"datavp.vt", "datavp.n", "data.Muc", "data.vbt", "data.bt"};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::optional<fs::path> folder = benchsupport::DataFolder(argc, argv, kNeeded);
  if (!folder) return 0;
  const fs::path& data = *folder;
  const int runs = benchsupport::Runs(argc, argv, 15);
  testsupport::ProgramEnv env;
  benchsupport::CopyFolder(data, env.dir().path());
  benchsupport::PrepareWindow({&lumeran::E().RVP1, &lumeran::E().RVP2, &lumeran::E().RDT, &lumeran::E().RABCD,
                               &lumeran::E().Rsai, &lumeran::E().Rxep});
  lumeran::OpenDataFiles();
  lumeran::Globals& g = lumeran::G();
  std::printf("data: %s   runs: %d\n", data.c_str(), runs);

  std::vector<double> index, counts, exercise;
  for (int i = 0; i < runs; ++i) {
    g.CurSection = 3;
    auto t0 = Stopwatch::now();
    lumeran::LoadVanPham();
    index.push_back(benchsupport::LaidOutMs(t0));

    g.QTotal = 0;  // read once per run: forget the last reading
    std::fill(g.GroupCount.begin(), g.GroupCount.end(), 0);
    t0 = Stopwatch::now();
    lumeran::LoadExerciseCounts();
    counts.push_back(benchsupport::LaidOutMs(t0));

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
    exercise.push_back(benchsupport::LaidOutMs(t0));
    if (i == 0)
      std::printf("index: %zu characters; QTotal %d; %d topics marked, %d questions in the exercise\n",
                  static_cast<std::size_t>(lumeran::E().RVP1.Length()), g.QTotal, marked, g.QCount);
  }
  benchsupport::PrintMs("LoadVanPham (titles, index in RVP1, headings)", index, "under 20 ms");
  benchsupport::PrintMs("LoadExerciseCounts (366 records, a yield each)", counts, "under 5 ms");
  benchsupport::PrintMs("BuildTopicExercise, every markable topic marked", exercise, "under 10 ms");
  return 0;
}
