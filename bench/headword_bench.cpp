// Benchmark of the headword pane on the full-size sample data: the first
// opening (which loads the 385,082 headword lines into the pane), the
// highlight of the line at the caret that runs on every key release and
// left-button release in the pane (a scan over the pane positions in slot
// order, so its cost grows with the line's slot), and one type-ahead key (a
// dictionary search, two caret moves and the highlight).
//
// Usage: bench_headword_bench [data folder] [runs] [samples]
//   data folder   a full data folder (default: build/data of the source tree,
//                 made by `build/mkdata build --source data/sample --out
//                 build/data`); skipped with a message when it is missing.
//                 It is copied to a temporary folder, where the tutor starts.
//   runs          repetitions of each measured set (default 7)
//   samples       carets or words per set (default 2000)
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another, on a
// 1024 x 768 screen, with the virtual clock of the test support.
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
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/clean_word.h"
#include "core/dictionaries.h"
#include "core/headword_pane.h"
#include "core/program.h"
#include "main_window/form_e.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;
using lumeran::Bytes;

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

void Print(const char* what, const Stats& s, const char* unit) {
  std::printf("%-52s median %9.3f %s   mean %9.3f   min %9.3f   max %9.3f\n", what, s.median, unit, s.mean, s.min,
              s.max);
}

// The offset at which line `slot` of the pane begins.
int LineStart(std::int32_t slot) { return slot <= 1 ? 0 : lumeran::DictIndex().PanePos(slot - 1); }

// The time of each call of `step` on each of the samples, in microseconds.
template <class Prepare, class Step>
std::vector<double> TimeEach(std::size_t samples, const Prepare& prepare, const Step& step) {
  std::vector<double> us;
  us.reserve(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    prepare(i);
    const auto t0 = Stopwatch::now();
    step(i);
    us.push_back(Ms(Stopwatch::now() - t0) * 1000.0);
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_FONT_DPI", "96", 0);
  QApplication app(argc, argv);
  // Absolute: the program runs with its own temporary folder as the current one.
  const fs::path data = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(LUMERAN_SOURCE_DIR) / "build" / "data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const auto samples = static_cast<std::size_t>(argc > 3 ? std::max(10, std::atoi(argv[3])) : 2000);
  if (!fs::exists(data / "datatu.txt") || !fs::exists(data / "data.mtd")) {
    std::printf("SKIPPED: %s holds no full data folder. Build it first (build/mkdata build --source "
                "data/sample --out build/data) or name another folder.\n",
                data.c_str());
    return 0;
  }

  testsupport::ProgramEnv env(1024, 768);
  fs::copy(data, env.dir().path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (env.RunMain().ended) {
    std::printf("FAILED: the tutor did not start on %s\n", data.c_str());
    return 1;
  }
  lumeran::Globals& g = lumeran::G();
  lumeran::FormE& e = lumeran::E();
  const lumeran::DictIndexTable& index = lumeran::DictIndex();
  const std::int32_t lines = index.KeyCount();
  std::printf("data: %s (copied to %s)   headword lines: %d   runs: %d   samples: %zu\n", data.c_str(),
              env.dir().path().c_str(), lines, runs, samples);

  // ---- the first opening: the list is loaded into the pane ----------------------------
  auto t0 = Stopwatch::now();
  lumeran::GoiRTD("a");
  const double first_open_ms = Ms(Stopwatch::now() - t0);
  std::printf("%-52s %9.1f ms   (pane length %d characters)\n", "first GoiRTD, loading the list", first_open_ms,
              e.RTD.Length());
  t0 = Stopwatch::now();
  lumeran::GoiRTD("b");
  std::printf("%-52s %9.3f ms\n", "a later GoiRTD", Ms(Stopwatch::now() - t0));

  // ---- HighlightRTDLine at carets spread over the whole list ---------------------------
  std::mt19937 rng(11);
  std::vector<std::int32_t> picked(samples);
  for (auto& s : picked) s = 1 + static_cast<std::int32_t>(rng() % static_cast<unsigned>(lines));
  std::vector<double> per_run_median, all;
  for (int r = 0; r < runs; ++r) {
    std::vector<double> us = TimeEach(
        samples, [&](std::size_t i) { e.RTD.SetSelStart(LineStart(picked[i])); },
        [&](std::size_t) { lumeran::HighlightRTDLine(); });
    per_run_median.push_back(Summarise(us).median);
    all.insert(all.end(), us.begin(), us.end());
  }
  // What the highlight finds: the slot of the line the caret stands on.
  int right_line = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    e.RTD.SetSelStart(LineStart(picked[i]) + 1);
    lumeran::HighlightRTDLine();
    right_line += g.RTDIndex == picked[i] && e.RTD.SelText() == Bytes(index.Key(picked[i])) ? 1 : 0;
  }
  std::printf("highlight found the caret's line for %d of %zu random carets\n", right_line, samples);
  Print("HighlightRTDLine, random line (all calls)", Summarise(all), "us");
  Print("HighlightRTDLine, random line (median of each run)", Summarise(per_run_median), "us");
  std::vector<double> last;
  for (int r = 0; r < runs; ++r) {
    std::vector<double> us = TimeEach(
        200, [&](std::size_t) { e.RTD.SetSelStart(LineStart(lines)); },
        [&](std::size_t) { lumeran::HighlightRTDLine(); });
    last.insert(last.end(), us.begin(), us.end());
  }
  Print("HighlightRTDLine, last line (the whole scan)", Summarise(last), "us");

  // ---- one type-ahead key: the search, two caret moves and the highlight -----------------
  std::vector<Bytes> words;
  for (std::size_t i = 0; i < samples; ++i) {
    const Bytes w = lumeran::CleanWord(Bytes(index.Key(picked[i])));
    if (w.size() >= 2 && w.size() < lumeran::kMaxSearchWord) words.push_back(w);
  }
  std::vector<double> keys;
  int landed = 0;
  for (int r = 0; r < runs; ++r) {
    landed = 0;
    std::vector<double> us = TimeEach(
        words.size(),
        [&](std::size_t i) { g.CurWord = words[i].substr(0, words[i].size() - 1); },
        [&](std::size_t i) { lumeran::TypeAheadRTD(Bytes(1, words[i].back())); });
    keys.insert(keys.end(), us.begin(), us.end());
  }
  for (const Bytes& w : words) {
    g.CurWord = w.substr(0, w.size() - 1);
    lumeran::TypeAheadRTD(Bytes(1, w.back()));
    landed += lumeran::CleanWord(lumeran::RTDHeadword()) == w ? 1 : 0;
  }
  std::printf("type-ahead landed on the typed headword for %d of %zu words\n", landed, words.size());
  Print("TypeAheadRTD, last letter of a headword", Summarise(keys), "us");
  return 0;
}
