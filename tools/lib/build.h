// The data builder: readable UTF-8 sources in, a data folder the program
// reads out. Every corpus is parsed, then validated, then written into a
// temporary folder beside the output folder and read back with the program's
// own readers and checked; only when no error was found anywhere are the
// files moved into the output folder. A refused build writes nothing there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "lib/diagnostics.h"
#include "lib/options.h"

namespace builder {

struct BuildResult {
  bool ok = false;
  // --if-changed found the output folder up to date and did nothing.
  bool skipped = false;
  Diagnostics diags;
  // The names written into the output folder.
  std::vector<std::string> files;
  // The text of build-report.txt.
  std::string report;
  double seconds = 0;
};

BuildResult Build(const BuildOptions& options);

// Decodes every store found in `data_dir` into UTF-8 files under `out_dir`
// (dict/main.tsv, dict/second.tsv, ...), in the sources' formats so that a
// dump can be read, compared with the sources and built again.
struct DumpResult {
  bool ok = false;
  Diagnostics diags;
  std::vector<std::string> files;
};
DumpResult Dump(const std::filesystem::path& data_dir, const std::filesystem::path& out_dir);

// Checks every store found in a built folder, with no sources: the same
// checks on the decoded form that a build runs before it moves its files.
Diagnostics CheckFolder(const std::filesystem::path& data_dir);

// The names a build writes besides the stores.
inline constexpr const char* kReportFile = "build-report.txt";
inline constexpr const char* kStampFile = "build-stamp.txt";

}  // namespace builder
