// Benchmark of the reading section on the full-size data: building the list
// pane at the entry into a section (the index records loaded, every title
// decoded byte by byte, the list written and its headings formatted, the
// learner's word list loaded), for the speaking list's 2025 titles and the
// reading list's 408; and opening the largest lesson of either list (its text
// with the sentence tables and the lesson pane, then its translations).
//
// Usage: bench_reading_bench [data folder] [runs]
//   data folder   a built data folder (default: build/data of the source
//                 tree, made by `build/mkdata build --source data/sample --out
//                 build/data`); skipped with a message when its list files
//                 are missing.
//
// The folder's files are copied into a temporary folder that serves as the
// program's folder, since opening the data files creates the missing ones
// and opens every file for writing. The window is shown as in the program;
// the list pane is hidden while its list is built, as the section's entry
// keeps it.
//
// The program has its own main: the test support library it is linked with
// also holds one, but a static library's member is only linked in when a
// symbol is missing, and main is not.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/lesson_text.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "core/startup.h"
#include "main_window/form_e.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "support/program_env.h"

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Ms;
using benchsupport::Stopwatch;
using lumeran::Bytes;

const char* const kNeeded[] = {"data.vt", "data.av", "datasp.vt", "datasp.av"};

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

void Print(const char* what, const Stats& s) {
  std::printf("%-58s median %9.3f ms   mean %9.3f   min %9.3f   max %9.3f\n", what, s.median, s.mean, s.min, s.max);
}

// What a menu button does before the list is shown.
void EnterSection(int section, int list) {
  lumeran::Globals& g = lumeran::G();
  g.CurSection = section;
  g.IndexLoaded = false;
  lumeran::E().R1.SetFontSize(g.BaseFontSize - 1);
  lumeran::SetIndexFiles(list);
  lumeran::EnterReading();
}

struct Largest {
  int section = 1, list = 1, item = 0;
  std::size_t length = 0;
};

// The entry whose stored text is longest, over both lists (headings are
// never opened).
Largest FindLargest() {
  Largest best;
  for (const auto& [section, list, entries] : {std::tuple{1, 1, 408}, std::tuple{7, 22, 2025}}) {
    EnterSection(section, list);
    platform::RecordFile& text = platform::Runtime::Get().files().At(lumeran::G().TextFileNo);
    for (int i = 1; i <= entries; ++i) {
      const Bytes t =
          lumeran::ReadCodedText(text, static_cast<long long>(lumeran::G().ItemPos[static_cast<std::size_t>(i)]) + 1,
                                 "@", false);
      if (t.find('*') != Bytes::npos && t.find('*') < t.find('\r')) continue;
      if (t.size() > best.length) best = {section, list, i, t.size()};
    }
  }
  return best;
}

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
  benchsupport::PrepareWindow({&lumeran::E().R1, &lumeran::E().R2});
  lumeran::OpenDataFiles();
  std::printf("data: %s (copied to %s)   runs: %d\n", data.c_str(), env.dir().path().c_str(), runs);

  // ---- the list at the entry into a section ----------------------------------------------
  auto time_entry = [&](int section, int list) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      const auto t0 = Stopwatch::now();
      EnterSection(section, list);
      v.push_back(benchsupport::LaidOutMs(t0));
    }
    return Summarise(v);
  };
  const Stats speaking = time_entry(7, 22);
  std::printf("speaking list: %d lines, %zu characters, %d headings formatted\n", lumeran::G().ItemCount,
              lumeran::Lists().ListText.size(), lumeran::Lists().HeadingCount);
  const Stats reading = time_entry(1, 1);
  std::printf("reading list: %d lines, %zu characters, %d headings formatted\n", lumeran::G().ItemCount,
              lumeran::Lists().ListText.size(), lumeran::Lists().HeadingCount);
  Print("speaking list built (SetIndexFiles 22 + EnterReading)", speaking);
  Print("reading list built (SetIndexFiles 1 + EnterReading)", reading);

  // ---- the largest lesson --------------------------------------------------------------
  const Largest big = FindLargest();
  if (big.item == 0) {
    std::printf("no lesson to open\n");
    return 0;
  }
  EnterSection(big.section, big.list);
  std::vector<double> open, text_only, translations_only;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Stopwatch::now();
    lumeran::LoadLesson(big.item);
    benchsupport::LayOutPanes();
    const auto t1 = Stopwatch::now();
    lumeran::LoadLessonTranslations(big.item);
    benchsupport::LayOutPanes();
    const auto t2 = Stopwatch::now();
    open.push_back(Ms(t2 - t0));
    text_only.push_back(Ms(t1 - t0));
    translations_only.push_back(Ms(t2 - t1));
  }
  std::printf("largest lesson: entry %d of list %d, %zu characters as stored (decoded), %zu in the pane, "
              "%d markers, %zu translation pieces\n",
              big.item, big.list, big.length, lumeran::G().ItemText.size(), lumeran::G().SentenceCount,
              lumeran::G().LessonTrans.size());
  Print("largest lesson opened (LoadLesson + LoadLessonTranslations)", Summarise(open));
  Print("  of which LoadLesson (text, tables, lesson pane)", Summarise(text_only));
  Print("  of which LoadLessonTranslations", Summarise(translations_only));
  return 0;
}
