// mkdata: builds the tutor's data folder from the readable sources, decodes a
// built folder back to text, or checks one.
//
//   mkdata build --source DIR --out DIR [--size full|tiny] [--if-changed]
//                [--pad-main-to N] [--partial] [--tones]
//                [--words FILE] [--more-words FILE] [--wordnet DIR]
//                [--readme FILE]
//   mkdata dump DIR --out DIR2
//   mkdata check DIR
//
// Exit status: 0 done, 1 refused (every problem printed as file:line:
// message), 2 bad usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "lib/build.h"

namespace fs = std::filesystem;

namespace {

// Printed after every usage complaint, on stderr.
const char* const kUsage =
    "usage:\n"
    "  mkdata build --source DIR --out DIR [--size full|tiny] [--if-changed]\n"
    "               [--pad-main-to N] [--partial] [--tones]\n"
    "               [--words FILE] [--more-words FILE] [--wordnet DIR]\n"
    "               [--readme FILE]   (default: the README.md of the source tree)\n"
    "  mkdata dump DIR --out DIR2\n"
    "  mkdata check DIR\n";

// Returns 2, the exit status for bad usage, so callers can write return Usage(...).
int Usage(const std::string& why) {
  std::cerr << "mkdata: " << why << "\n" << kUsage;
  return 2;
}

// Warnings come first, each shown on a copy with "warning: " prefixed, and then errors, all on
// stderr.
void Print(const builder::Diagnostics& d) {
  for (const auto& w : d.warnings()) {
    builder::Diagnostic shown = w;
    shown.message = "warning: " + w.message;
    std::cerr << shown.Format() << "\n";
  }
  for (const auto& e : d.errors()) std::cerr << e.Format() << "\n";
}

// Options may come in any order, and a repeated option keeps its last value. An option without its
// value fails its value() call and ends in the final else as incomplete.
int Build(const std::vector<std::string>& args) {
  builder::BuildOptions o;
  bool have_source = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advancing i here makes the loop skip the consumed value.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--source" && value(v)) {
      o.source_dir = v;
      have_source = true;
    } else if (a == "--out" && value(v)) {
      o.out_dir = v;
    } else if (a == "--size" && value(v)) {
      if (v == "full")
        o.size = builder::Size::kFull;
      else if (v == "tiny")
        o.size = builder::Size::kTiny;
      else
        return Usage("--size takes full or tiny");
    } else if (a == "--pad-main-to" && value(v)) {
      char* end = nullptr;
      o.pad_main_to = std::strtol(v.c_str(), &end, 10);
      // Rejects an empty value, trailing characters such as "12k", and 0 or negative numbers.
      if (v.empty() || *end != '\0' || o.pad_main_to < 1) return Usage("--pad-main-to takes a positive number");
    } else if (a == "--words" && value(v)) {
      o.english.word_list = v;
    } else if (a == "--more-words" && value(v)) {
      o.english.more_words = v;
    } else if (a == "--wordnet" && value(v)) {
      o.english.wordnet_dir = v;
    } else if (a == "--readme" && value(v)) {
      o.readme = v;
    } else if (a == "--if-changed") {
      o.if_changed = true;
    } else if (a == "--partial") {
      o.partial = true;
    } else if (a == "--tones") {
      o.speech = false;  // spoken recordings made of tones, without espeak-ng
    } else {
      return Usage("unknown or incomplete option " + a);
    }
  }
  if (!have_source || o.out_dir.empty()) return Usage("build needs --source and --out");
  if (o.readme.empty()) {
    // The tree's README lies at its top, data/sample being two levels down.
    fs::path at = fs::absolute(o.source_dir).lexically_normal();
    // A trailing slash leaves the filename empty, so "sample/" steps up once and starts from the
    // same folder as "sample".
    if (at.filename().empty()) at = at.parent_path();
    // Looks in the source folder, its parent and its grandparent. The first README.md found wins.
    for (int up = 0; up <= 2 && o.readme.empty(); ++up, at = at.parent_path())
      if (fs::is_regular_file(at / "README.md")) o.readme = at / "README.md";
  }
  std::error_code ec;
  // Without a symlink at that path the error code is set and the path stays empty.
  o.tool_binary = fs::read_symlink("/proc/self/exe", ec);

  const builder::BuildResult r = builder::Build(o);
  Print(r.diags);
  // Any error means exit 1, after every diagnostic has been printed.
  if (!r.ok) {
    std::cerr << "mkdata: " << r.diags.errors().size() << " error(s); nothing written to " << o.out_dir.string()
              << "\n";
    return 1;
  }
  if (r.skipped) {
    std::cout << "mkdata: " << o.out_dir.string() << " is up to date (same sources, word lists and builder); "
              << "nothing built\n";
    return 0;
  }
  char secs[32];
  // Seconds are shown with two decimals.
  std::snprintf(secs, sizeof secs, "%.2f", r.seconds);
  std::cout << "mkdata: built " << o.out_dir.string() << " (" << r.files.size() << " files, "
            << r.diags.warnings().size() << " warning(s), " << secs << " s); see " << builder::kReportFile << "\n";
  return 0;
}

// The first bare argument is the folder. A second bare argument, or any option but --out with its
// value, is bad usage.
int Dump(const std::vector<std::string>& args) {
  std::string dir, out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size())
      out = args[++i];
    else if (dir.empty() && args[i].rfind("--", 0) != 0)
      dir = args[i];
    else
      return Usage("unknown or incomplete option " + args[i]);
  }
  if (dir.empty() || out.empty()) return Usage("dump needs a data folder and --out");
  const builder::DumpResult r = builder::Dump(dir, out);
  Print(r.diags);
  if (!r.ok) return 1;
  for (const std::string& f : r.files) std::cout << (fs::path(out) / f).string() << "\n";
  // Finding no store is reported but still exits 0.
  if (r.files.empty()) std::cout << "mkdata: no store found in " << dir << "\n";
  return 0;
}

// Exactly one argument. Warnings alone still pass, and only errors give exit 1.
int Check(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("check needs one data folder");
  const builder::Diagnostics d = builder::CheckFolder(args[0]);
  Print(d);
  if (d.HasErrors()) return 1;
  std::cout << "mkdata: " << args[0] << " passes every check (" << d.warnings().size() << " warning(s))\n";
  return 0;
}

}  // namespace

// Each command returns from inside the try, so an exception from any of them prints its message
// and exits 1. An unknown command falls through to usage, exit 2.
int main(int argc, char** argv) {
  if (argc < 2) return Usage("no command");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "build") return Build(args);
    if (command == "dump") return Dump(args);
    if (command == "check") return Check(args);
  } catch (const std::exception& e) {
    std::cerr << "mkdata: " << e.what() << "\n";
    return 1;
  }
  return Usage("unknown command " + command);
}
