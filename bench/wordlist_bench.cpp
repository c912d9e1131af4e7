// Benchmark of the learner's word list at the size of a long-used list: a
// generated list of 500 words (each pointing at one of the sample list's
// sentences) is written as "\data.c"; measured are writing the numbered list
// into Rchon (ShowChosenWords) and deleting one line as the pane does it
// after Yes (XoaTuVung: the rewrite of "\data.c" through a temporary file,
// then the list drawn again).
//
// Usage: bench_wordlist_bench [data folder] [runs]
//   data folder   a built data folder (default: build/data of the source
//                 tree); skipped with a message when its data.c is missing.
//
// The folder is copied into a temporary one that serves as the program's
// folder, so the sample's own list is never touched.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/panes.h"
#include "core/program.h"
#include "core/startup.h"
#include "lessons/word_list.h"
#include "lessons/word_list_pane.h"
#include "main_window/form_e.h"
#include "main_window/word_list_pane_events.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/runtime.h"
#include "platform/vbrt.h"
#include "bench_support.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Ms;
using benchsupport::Stopwatch;
using lumeran::Bytes;

constexpr int kWords = 500;
constexpr std::size_t kRecord = 24;

void Print(const char* what, std::vector<double> v, const char* goal) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%-58s median %8.3f ms   min %8.3f   max %8.3f   (aim: %s)\n", what, median, v.front(), v.back(), goal);
}

// n different lower-case words of 4 to 14 letters made of syllables, the
// same on every run, each with a sentence position taken in turn from the
// given ones.
Bytes GeneratedList(int n, const std::vector<std::int32_t>& positions) {
  static const char* const kOnsets[] = {"b", "c", "d", "f", "g", "h", "l",  "m",  "n",
                                        "p", "r", "s", "t", "v", "w", "br", "st", "tr"};
  static const char* const kVowels[] = {"a", "e", "i", "o", "u", "ea", "ou"};
  std::set<Bytes> seen;
  Bytes file;
  unsigned state = 12345;
  auto next = [&state](unsigned m) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % m;
  };
  while (static_cast<int>(seen.size()) < n) {
    Bytes w;
    const unsigned syllables = 2 + next(4);
    for (unsigned s = 0; s < syllables; ++s)
      w += Bytes(kOnsets[next(std::size(kOnsets))]) + kVowels[next(std::size(kVowels))];
    if (next(2)) w += "n";
    if (w.size() > 14 || !seen.insert(w).second) continue;
    Bytes rec = w + Bytes(20 - w.size(), ' ');
    const auto pos = static_cast<std::uint32_t>(positions[seen.size() % positions.size()]);
    for (int shift = 0; shift < 32; shift += 8) rec += static_cast<char>((pos >> shift) & 0xFF);
    file += rec;
  }
  return file;
}

// The sentence positions of the list in a data.c.
std::vector<std::int32_t> Positions(const std::string& file) {
  std::vector<std::int32_t> out;
  for (std::size_t at = 0; at + kRecord <= file.size(); at += kRecord) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 20 + i])) << (8 * i);
    out.push_back(static_cast<std::int32_t>(v));
  }
  if (out.empty()) out.push_back(1);
  return out;
}

// The window as the start-up leaves it, the word list's pane open in its
// frame as the word-list button opens it.
void PrepareWindow() {
  benchsupport::SizeWindow();
  lumeran::FormE& e = lumeran::E();
  e.Rchon.SetFontName("x1");
  e.Show();
  lumeran::OpenPane(e.Rchon, e.Frame1);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const fs::path data = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(LUMERAN_SOURCE_DIR) / "build" / "data");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  if (!fs::exists(data / "data.c")) {
    std::printf(
        "SKIPPED: %s has no data.c. Build the data folder first (build/mkdata build --source "
        "data/sample --out build/data) or name another folder.\n",
        data.c_str());
    return 0;
  }
  testsupport::ProgramEnv env;
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(env.dir().path()) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  const Bytes list = GeneratedList(kWords, Positions(env.dir().Read("data.c")));
  PrepareWindow();
  lumeran::Globals& g = lumeran::G();
  platform::RichTextBox& rchon = lumeran::E().Rchon;

  // data.c holds the 500 words again, read into memory.
  auto restore = [&] {
    platform::Runtime::Get().files().CloseAll();
    env.dir().Write("data.c", list);
    lumeran::OpenDataFiles();
    lumeran::LoadChosenWords();
  };
  restore();
  std::printf("data: %s   runs: %d   words: %d\n", data.c_str(), runs, g.ChosenCount);

  std::vector<double> show, remove;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Stopwatch::now();
    lumeran::ShowChosenWords();
    show.push_back(benchsupport::LaidOutMs(t0));

    // The learner drags over line 250's number and part of its word and
    // answers Yes (the scripted answer when none is queued).
    const Bytes marker = platform::Str(250) + "\t\t";
    const auto at = static_cast<int>(g.ItemText.find(marker));
    rchon.SetSelStart(at);
    rchon.SetSelLength(static_cast<int>(marker.size()) + 2);
    t0 = Stopwatch::now();
    lumeran::XoaTuVung();
    remove.push_back(benchsupport::LaidOutMs(t0));
    if (g.ChosenCount != kWords - 1 || static_cast<int>(fs::file_size(fs::path(env.dir().path()) / "data.c")) !=
                                           (kWords - 1) * static_cast<int>(kRecord)) {
      std::printf("FAILED: the delete left %d words\n", g.ChosenCount);
      return 1;
    }
    restore();
  }
  Print("ShowChosenWords, 500 words", show, "under 100 ms");
  Print("XoaTuVung of one line (rewrite of data.c and redraw)", remove, "under 100 ms");
  return 0;
}
