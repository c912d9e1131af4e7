// Benchmark of the two dictionaries on the full-size data: the start-up loads
// (LoadDictD, LoadDictPositions, LoadDictHeadwords with its 385,082 headword
// lines), FindWord with CleanWord on every compared key, LookupWord of
// misspelt words that fall back to a prefix, and the memory the loaded
// dictionaries take.
//
// Usage: bench_dictionaries_bench [data folder | --synthetic] [runs] [look-ups]
//   data folder   a folder with datatu.txt, data.mtd, data.avt, datatuD.txt,
//                 dataD.vt and dataD.av (default: build/data of the source
//                 tree, made by `build/mkdata build --source data/sample --out
//                 build/data`); skipped with a message when files are missing.
//   --synthetic   writes a full-size synthetic dictionary (385,082 headwords,
//                 12,239 second headwords, entries from a pool of 1,000) to a
//                 temporary folder and runs on it.
//
// The dictionary files are linked into a temporary folder that serves as the
// program's folder, so that the data files the main loader opens (and creates
// when missing) never appear in the data folder itself. The window is shown,
// so the progress steps really repaint; the clock is virtual, so the pacing of
// successive repaints (about 16 ms each on the real clock) is not counted.
//
// The program has its own main: the test support library it is linked with
// also holds one, but a static library's member is only linked in when a
// symbol is missing, and main is not.
#include <malloc.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/clean_word.h"
#include "core/dictionaries.h"
#include "core/program.h"
#include "core/word_lookup.h"
#include "main_window/form_e.h"
#include "support/dict_fixture.h"
#include "support/program_env.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;
using lumeran::Bytes;

const char* const kFiles[] = {"datatu.txt", "data.mtd", "data.avt", "datatuD.txt", "dataD.vt", "dataD.av"};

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
  std::printf("%-52s median %10.3f %s   mean %10.3f   min %10.3f   max %10.3f\n", what, s.median, unit, s.mean,
              s.min, s.max);
}

// Resident memory of the process in MB.
double RssMb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      in >> kb;
      return kb / 1024.0;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return 0;
}

// ---- a synthetic full-size set -----------------------------------------------------

std::string RandomWord(std::mt19937& rng, char first) {
  static const char* kVowels = "aeiouy";
  static const char* kConsonants = "bcdfghjklmnprstvwz";
  std::uniform_int_distribution<int> len(2, 14);
  const int n = len(rng);
  std::string w(1, first);
  bool vowel = std::string(kVowels).find(first) == std::string::npos;
  while (static_cast<int>(w.size()) < n) {
    w += vowel ? kVowels[rng() % 6] : kConsonants[rng() % 18];
    vowel = !vowel || rng() % 5 == 0;
  }
  return w;
}

void MakeSynthetic(const fs::path& dir) {
  std::mt19937 rng(20240601);
  // Shares of the letters in an English dictionary (per mille), then scaled
  // to the 385,056 headwords besides the letter lines.
  const int share[26] = {60, 55, 90, 55, 40, 40, 33, 38, 38, 8,  10, 33, 55,
                         22, 25, 80, 6,  55, 110, 50, 25, 15, 20, 2,  4,  3};
  int total_share = 0;
  for (int s : share) total_share += s;
  const int words_needed = lumeran::kDictPositions - 26;
  std::vector<std::string> pool;
  for (int i = 0; i < 1000; ++i) {
    std::string e = "#n# ";
    const int senses = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < senses; ++s) {
      if (s > 0) e += "_";
      const int words = 3 + static_cast<int>(rng() % 12);
      for (int w = 0; w < words; ++w) e += (w ? " " : "") + RandomWord(rng, static_cast<char>('a' + rng() % 26));
      if (rng() % 3 == 0) e += " ^fig. " + RandomWord(rng, 'm');
    }
    pool.push_back(e);
  }
  testsupport::MainDictFiles main;
  std::vector<std::string> all_words;
  int made = 0;
  for (int k = 0; k < 26; ++k) {
    const char letter = static_cast<char>('a' + k);
    const int want = k == 25 ? words_needed - made
                             : static_cast<int>(static_cast<long long>(words_needed) * share[k] / total_share);
    std::set<std::string> words;
    while (static_cast<int>(words.size()) < want) words.insert(RandomWord(rng, letter));
    made += want;
    main.lines.push_back({std::string(1, letter), "ch\xdf" " " + std::string(1, letter)});
    for (const std::string& w : words) {
      main.lines.push_back({w, pool[rng() % pool.size()]});
      all_words.push_back(w);
    }
  }
  testsupport::WriteMainDict(dir.string(), main);
  testsupport::SecondDictFiles second;
  std::vector<std::string> picked;
  std::sample(all_words.begin(), all_words.end(), std::back_inserter(picked), lumeran::kDictDLines, rng);
  std::sort(picked.begin(), picked.end());
  for (const std::string& w : picked) second.lines.push_back({w, w + "~ngh\xe3" "a <n>"});
  testsupport::WriteSecondDict(dir.string(), second);
}

// ---- one fresh program on the data ---------------------------------------------------

struct Run {
  std::unique_ptr<testsupport::ProgramEnv> env;
  double load_d_ms = 0, positions_ms = 0, headwords_ms = 0, rss_before = 0, rss_after = 0;
};

Run LoadOnce(const fs::path& data) {
  Run r;
  malloc_trim(0);
  r.rss_before = RssMb();
  r.env = std::make_unique<testsupport::ProgramEnv>();
  for (const char* f : kFiles) fs::create_symlink(fs::absolute(data / f), fs::path(r.env->dir().path()) / f);
  lumeran::FormE& e = lumeran::E();
  e.Show();
  auto t0 = Stopwatch::now();
  lumeran::LoadDictD();
  auto t1 = Stopwatch::now();
  lumeran::LoadDictPositions();
  auto t2 = Stopwatch::now();
  lumeran::LoadDictHeadwords();  // positions again, then the headwords and the data files
  auto t3 = Stopwatch::now();
  malloc_trim(0);
  r.rss_after = RssMb();
  r.load_d_ms = Ms(t1 - t0);
  r.positions_ms = Ms(t2 - t1);
  r.headwords_ms = Ms(t3 - t2);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::string arg = argc > 1 ? argv[1] : std::string(LUMERAN_SOURCE_DIR) + "/build/data";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const int lookups = argc > 3 ? std::max(100, std::atoi(argv[3])) : 20000;

  // Made absolute now: each load runs with the current folder changed.
  fs::path data = arg == "--synthetic" ? fs::path(arg) : fs::absolute(arg);
  std::unique_ptr<testsupport::TempDir> synthetic;
  if (arg == "--synthetic") {
    synthetic = std::make_unique<testsupport::TempDir>();
    data = synthetic->path();
    std::printf("writing a synthetic full-size dictionary to %s ...\n", data.c_str());
    MakeSynthetic(data);
  }
  for (const char* f : kFiles) {
    if (!fs::exists(data / f)) {
      std::printf("SKIPPED: %s has no %s. Build the data folder first (build/mkdata build --source "
                  "data/sample --out build/data), name another folder, or pass --synthetic.\n",
                  data.c_str(), f);
      return 0;
    }
  }
  std::printf("data: %s   runs: %d   look-ups per run: %d\n", data.c_str(), runs, lookups);

  // ---- the start-up loads, each on a fresh program -------------------------------------
  std::vector<double> load_d, positions, headwords, rss_delta;
  std::unique_ptr<testsupport::ProgramEnv> env;
  std::size_t table_bytes = 0;
  for (int i = 0; i < runs; ++i) {
    env.reset();
    Run r = LoadOnce(data);
    load_d.push_back(r.load_d_ms);
    positions.push_back(r.positions_ms);
    headwords.push_back(r.headwords_ms);
    rss_delta.push_back(r.rss_after - r.rss_before);
    table_bytes = lumeran::DictIndex().MemoryBytes();
    env = std::move(r.env);
  }
  const lumeran::DictIndexTable& index = lumeran::DictIndex();
  std::printf("headword lines: %d   letter sections from slot %d   buttons shown: %d of 18\n", index.KeyCount(),
              lumeran::LetterStart(1), std::min(lumeran::LoadStep(), 18));
  Print("LoadDictD (second dict., yields per line/record)", Summarise(load_d), "ms");
  Print("LoadDictPositions (385,082 records)", Summarise(positions), "ms");
  Print("LoadDictHeadwords (positions + headwords + files)", Summarise(headwords), "ms");
  Print("RSS growth of a fresh program with both loaded", Summarise(rss_delta), "MB");
  std::printf("%-52s %10.3f MB\n", "main index tables (keys + positions)", static_cast<double>(table_bytes) / 1048576.0);

  // ---- searches -----------------------------------------------------------------------------
  std::mt19937 rng(7);
  std::vector<Bytes> hits, misses, misspelt;
  for (int i = 0; i < lookups; ++i) {
    const auto slot = static_cast<std::int32_t>(1 + rng() % static_cast<unsigned>(index.KeyCount()));
    const Bytes key = lumeran::CleanWord(Bytes(index.Key(slot)));
    hits.push_back(key);
    misses.push_back(key + "qz");
  }
  for (std::int32_t slot = 1; slot <= index.KeyCount() && static_cast<int>(misspelt.size()) < 2000;
       slot += 1 + static_cast<std::int32_t>(rng() % 300)) {
    const Bytes key = lumeran::CleanWord(Bytes(index.Key(slot)));
    if (key.size() < 6 || !lumeran::IsEnglishWord(key)) continue;
    // Two wrong letters at the end: the prefix step walks back to a headword.
    misspelt.push_back(key.substr(0, key.size() - 1) + "qx");
  }
  auto per_lookup_us = [&](const std::vector<Bytes>& words, bool fetch) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      const auto t0 = Stopwatch::now();
      for (const Bytes& w : words) lumeran::FindWord(w, fetch);
      v.push_back(Ms(Stopwatch::now() - t0) * 1000.0 / static_cast<double>(words.size()));
    }
    return Summarise(v);
  };
  // What the data gives back: sampled headwords found with an entry that
  // ends with its carriage return, and every second-dictionary headword of
  // the searched slots found.
  int found = 0, with_entry = 0;
  for (const Bytes& w : hits) {
    lumeran::FindWord(w, true);
    found += lumeran::G().WordFound ? 1 : 0;
    const Bytes& r = lumeran::G().LookupResult;
    with_entry += !r.empty() && r.back() == '\r' ? 1 : 0;
  }
  int second = 0, second_found = 0;
  for (std::int32_t j = 1; j <= lumeran::kDictDSearchHi; ++j) {
    const Bytes key = lumeran::DictIndexD(j).Key;
    if (key.empty()) continue;
    ++second;
    lumeran::FindWordD(lumeran::CleanWord(key));
    second_found += lumeran::G().CtrlLookupText != "?" && !lumeran::G().CtrlLookupText.empty() ? 1 : 0;
  }
  std::printf("sampled headwords found again: %d of %zu, with an entry ending in CR: %d\n", found, hits.size(),
              with_entry);
  std::printf("second-dictionary headwords found with an entry: %d of %d\n", second_found, second);
  Print("FindWord, headword, no fetch", per_lookup_us(hits, false), "us");
  Print("FindWord, headword, entry fetched", per_lookup_us(hits, true), "us");
  Print("FindWord, not a headword", per_lookup_us(misses, false), "us");

  // LookupWord on misspelt words: the word, its base form, then prefixes;
  // the pop-up is filled and shown for what is found.
  lumeran::Globals& g = lumeran::G();
  std::vector<double> lookup_us;
  int shown = 0, searches = 0;
  for (int i = 0; i < runs; ++i) {
    shown = 0;
    const auto t0 = Stopwatch::now();
    for (const Bytes& w : misspelt) {
      g.CurWord = w;
      g.LookupResult.clear();
      lumeran::LookupWord();
      if (g.CurWord != w) ++shown;
    }
    lookup_us.push_back(Ms(Stopwatch::now() - t0) * 1000.0 / static_cast<double>(misspelt.size()));
  }
  // The searches alone: the same fall-back without the pop-up.
  std::vector<double> chain_us;
  for (int i = 0; i < runs; ++i) {
    searches = 0;
    const auto t0 = Stopwatch::now();
    for (const Bytes& w : misspelt) {
      lumeran::FindWord(w, true);
      ++searches;
      if (g.LookupResult.empty()) {
        lumeran::FindWord(lumeran::BaseForm(w), true);
        ++searches;
      }
      Bytes p = w;
      while (g.LookupResult.empty() && p.size() > 1) {
        lumeran::FindWord(p, true);
        ++searches;
        if (g.LookupResult.empty()) p.pop_back();
      }
    }
    chain_us.push_back(Ms(Stopwatch::now() - t0) * 1000.0 / static_cast<double>(misspelt.size()));
  }
  std::printf("misspelt words: %zu, shown under a prefix: %d, searches per word: %.2f\n", misspelt.size(), shown,
              static_cast<double>(searches) / static_cast<double>(misspelt.size()));
  Print("LookupWord, misspelt word, with the pop-up", Summarise(lookup_us), "us");
  Print("  of which the searches of the fall-back", Summarise(chain_us), "us");
  env.reset();
  return 0;
}
