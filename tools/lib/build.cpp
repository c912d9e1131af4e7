/*
 * Runs the builder over all its corpora and also dumps or checks an existing data folder. Build
 * keeps, in a partial build, only the corpora that have sources, and can skip the work when the
 * stamp file shows nothing has changed. It then runs the parse, validate, write and check phases
 * over every corpus, stopping after the first phase that leaves errors. Files are written into a
 * temporary folder beside the output and renamed into place. The stamp is removed first and
 * written again last, so a run cut short is never taken for up to date. Dump and CheckFolder visit
 * only the corpora that have at least one output file in the data folder.
 */
#include "lib/build.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "lib/analysis_notes.h"
#include "lib/corpus.h"
#include "lib/dictionary_corpora.h"
#include "lib/document_corpora.h"
#include "lib/lesson_corpora.h"
#include "lib/listening_store.h"
#include "lib/questions.h"
#include "lib/recordings.h"
#include "lib/topics.h"
#include "lib/user_files.h"
#include "platform/files.h"

namespace builder {

namespace fs = std::filesystem;

// The order of this list is the order in which every phase, the dump and the folder check visit
// the corpora.
std::vector<std::unique_ptr<Corpus>> AllCorpora() {
  std::vector<std::unique_ptr<Corpus>> all;
  all.push_back(MakeMainDictionary());
  all.push_back(MakeSecondDictionary());
  all.push_back(MakeReadingList());
  all.push_back(MakeSpeakingList());
  all.push_back(MakeTopicStore());
  all.push_back(MakeQuestionStore());
  all.push_back(MakeAnalysisNotes());
  all.push_back(MakeRecordings());
  all.push_back(MakeStudyGuide());
  all.push_back(MakeListeningTemplate());
  all.push_back(MakeListeningStore());
  all.push_back(MakeUserFiles());
  return all;
}

const EnglishLexicon* BuildContext::English() {
  // The lexicon is loaded at most once. A failed load is remembered, so later calls return nullptr
  // without loading or reporting again.
  if (!english_tried_) {
    english_tried_ = true;
    english_ok_ = english_.Load(options_.english, diags_);
  }
  return english_ok_ ? &english_ : nullptr;
}

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

// The hash of a file's bytes as 16 hex digits, or "missing".
std::string FileHash(const fs::path& path) {
  // A file that cannot be opened hashes to "missing", so removing an input also changes the stamp.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "missing";
  std::uint64_t h = 1469598103934665603ULL;
  std::string buf(1 << 20, '\0');
  // Reads in 1 MiB chunks and folds in only the gcount bytes actually read, which covers the short
  // last chunk. The loop ends when the stream fails at the end of the file.
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    h = Fnv1a(std::string_view(buf.data(), static_cast<std::size_t>(in.gcount())), h);
  }
  char hex[20];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

bool UsesEnglish(const BuildOptions& o) { return o.size == Size::kFull || o.pad_main_to > 0; }

// What the output folder was built from: every source file, the word lists
// and WordNet when they are read, the options, and the builder itself.
std::string Stamp(const BuildOptions& o, const SourceSet& sources) {
  std::string s = "mkdata stamp 1\n";
  s += std::string("options size=") + (o.size == Size::kFull ? "full" : "tiny") +
       " pad-main-to=" + std::to_string(o.pad_main_to) + " partial=" + (o.partial ? "1" : "0") +
       " speech=" + (o.speech ? "1" : "0") + "\n";
  for (const std::string& rel : sources.List()) s += "source " + rel + " " + FileHash(sources.folder() / rel) + "\n";
  if (UsesEnglish(o))
    for (const fs::path& p : o.english.Files()) s += "input " + p.string() + " " + FileHash(p) + "\n";
  if (!o.readme.empty()) s += "readme " + FileHash(o.readme) + "\n";
  if (!o.tool_binary.empty()) s += "tool " + FileHash(o.tool_binary) + "\n";
  return s;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stamp file holds the stamp and then the files the build wrote
// ("output <name>" lines). The folder is up to date when the stamp is the
// same and every file written then is still there.
bool UpToDate(const fs::path& out, const std::string& stamp) {
  // A missing stamp file reads as empty text, which never equals the stamp. For example a file
  // "A\nB\noutput x\n" has its "\noutput" at 3, so the first 4 bytes "A\nB\n" are compared with
  // the stamp.
  const std::string file = ReadText(out / kStampFile);
  const std::size_t outputs = file.find("\noutput ");
  if (file.substr(0, outputs == std::string::npos ? file.size() : outputs + 1) != stamp) return false;
  std::istringstream lines(outputs == std::string::npos ? std::string() : file.substr(outputs + 1));
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("output ", 0) == 0 && !fs::exists(out / line.substr(7))) return false;
  return true;
}

// "out/" normalises to a path with an empty filename, so the parent "out" is taken. This keeps
// filename() usable when the temporary folder is named.
fs::path CleanDir(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (n.filename().empty()) n = n.parent_path();
  return n;
}

// Removes the temporary folder, if any, together with its partial output.
void Fail(BuildResult& r, const fs::path& tmp) {
  std::error_code ec;
  if (!tmp.empty()) fs::remove_all(tmp, ec);
  r.ok = false;
}

}  // namespace

BuildResult Build(const BuildOptions& o) {
  const auto start = Clock::now();
  BuildResult r;
  Diagnostics& diags = r.diags;
  // A build from memory has no stamp, so the up-to-date test below only applies to a folder build.
  const bool from_folder = !o.sources.has_value();
  if (from_folder && !fs::is_directory(o.source_dir)) {
    diags.Error({o.source_dir.string(), 0}, "source folder not found");
    return r;
  }
  if (o.out_dir.empty()) {
    diags.Error({}, "no output folder given");
    return r;
  }
  const SourceSet sources = from_folder ? SourceSet::FromFolder(o.source_dir) : SourceSet::FromMemory(*o.sources);
  const fs::path out = CleanDir(fs::absolute(o.out_dir));

  std::vector<std::unique_ptr<Corpus>> corpora;
  for (auto& c : AllCorpora())
    if (!o.partial || c->HasSources(sources)) corpora.push_back(std::move(c));

  // Up to date?
  const std::string stamp = from_folder ? Stamp(o, sources) : std::string();
  // A matching stamp is not enough: every output file of the kept corpora must also exist.
  if (o.if_changed && from_folder && UpToDate(out, stamp)) {
    bool complete = true;
    for (const auto& c : corpora)
      for (const std::string& f : c->OutputFiles()) complete = complete && fs::exists(out / f);
    if (complete) {
      r.ok = true;
      r.skipped = true;
      r.seconds = Since(start);
      return r;
    }
  }

  BuildContext ctx(o, sources, diags);
  std::string timing;
  // Runs all corpora even after one reports errors, so a single run collects every diagnostic; a
  // run stops only between phases.
  auto phase = [&](const char* name, auto&& body) {
    const auto t = Clock::now();
    for (auto& c : corpora) body(*c);
    timing += std::string(name) + " " + Seconds(Since(t)) + ", ";
    return !diags.HasErrors();
  };
  if (!phase("parse", [&](Corpus& c) { c.Parse(ctx); })) return r;
  if (!phase("validate", [&](Corpus& c) { c.Validate(ctx); })) return r;

  // Written beside the output folder, so the files can be moved in place.
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  // For an output "/x/data" and process 42 this gives "/x/.data.mkdata-42". Sharing the parent
  // lets each file be renamed into place. Any leftover from an earlier run is cleared first.
  const fs::path tmp = out.parent_path() / ("." + out.filename().string() + ".mkdata-" + std::to_string(getpid()));
  fs::remove_all(tmp, ec);
  if (!fs::create_directories(tmp, ec)) {
    diags.Error({tmp.string(), 0}, "cannot create the temporary folder: " + ec.message());
    return r;
  }
  // A write that throws becomes an error, which fails this phase.
  const bool written = phase("write", [&](Corpus& c) {
    try {
      c.Write(tmp, ctx);
    } catch (const std::exception& e) {
      diags.Error({}, c.Name() + ": writing failed: " + e.what());
    }
  });
  if (!written) {
    Fail(r, tmp);
    return r;
  }
  // The check reads the files back from the temporary folder before anything is moved.
  if (!phase("check", [&](Corpus& c) { c.Check(tmp, ctx); })) {
    Fail(r, tmp);
    return r;
  }

  // The report.
  std::string report = "mkdata build report\n";
  report += "sources: " + (from_folder ? o.source_dir.string() : std::string("(in memory)")) + "\n";
  report += std::string("size: ") + (o.size == Size::kFull ? "full" : "tiny") +
            (o.pad_main_to > 0 ? ", main dictionary padded to " + Thousands(o.pad_main_to) : "") + "\n";
  report += ctx.report();
  report += "warnings: " + std::to_string(diags.warnings().size()) + "\n";
  for (const Diagnostic& w : diags.warnings()) report += "  " + w.Format() + "\n";
  report += "time: " + timing + "total " + Seconds(Since(start)) + "\n";
  try {
    platform::WriteFileAtomically((tmp / kReportFile).string(), report);
  } catch (const std::exception& e) {
    diags.Error({}, std::string("writing the report failed: ") + e.what());
    Fail(r, tmp);
    return r;
  }

  // Into place: the old stamp goes first and the new one comes last, so a
  // build cut short is never taken for up to date.
  fs::create_directories(out, ec);
  fs::remove(out / kStampFile, ec);
  std::vector<std::string> names;
  // Only the files a corpus reports as written are moved. A kept learner's file is thus left
  // untouched in the output.
  for (const auto& c : corpora)
    for (const std::string& f : c->WrittenFiles()) names.push_back(f);
  names.push_back(kReportFile);
  for (const std::string& f : names) {
    fs::create_directories((out / f).parent_path(), ec);
    // rename replaces an existing file of the same name, so older output is swapped out one file
    // at a time.
    fs::rename(tmp / f, out / f, ec);
    if (ec) {
      diags.Error({(out / f).string(), 0}, "cannot move the built file into place: " + ec.message());
      Fail(r, tmp);
      return r;
    }
    r.files.push_back(f);
  }
  fs::remove_all(tmp, ec);
  for (const auto& c : corpora)
    for (const std::string& f : c->StaleFiles()) fs::remove(out / f, ec);
  // Only a folder build gets a stamp. A failure to write it is only a warning, and the next run
  // then rebuilds in full.
  if (from_folder) {
    std::string written = stamp;
    for (const std::string& f : r.files) written += "output " + f + "\n";
    try {
      platform::WriteFileAtomically((out / kStampFile).string(), written);
      r.files.push_back(kStampFile);
    } catch (const std::exception& e) {
      diags.Warning({}, std::string("the change stamp could not be written: ") + e.what());
    }
  }
  r.report = report;
  r.ok = true;
  r.seconds = Since(start);
  return r;
}

DumpResult Dump(const fs::path& data_dir, const fs::path& out_dir) {
  DumpResult r;
  if (!fs::is_directory(data_dir)) {
    r.diags.Error({data_dir.string(), 0}, "data folder not found");
    return r;
  }
  for (const auto& c : AllCorpora()) {
    bool any = false;
    // A corpus is dumped only when at least one of its files is in the data folder. Its exceptions
    // become errors without stopping the other corpora.
    for (const std::string& f : c->OutputFiles()) any = any || fs::exists(data_dir / f);
    if (!any) continue;
    try {
      for (std::string& f : c->Dump(data_dir, out_dir, r.diags)) r.files.push_back(std::move(f));
    } catch (const std::exception& e) {
      r.diags.Error({}, c->Name() + ": dump failed: " + e.what());
    }
  }
  r.ok = !r.diags.HasErrors();
  return r;
}

Diagnostics CheckFolder(const fs::path& data_dir) {
  Diagnostics diags;
  if (!fs::is_directory(data_dir)) {
    diags.Error({data_dir.string(), 0}, "data folder not found");
    return diags;
  }
  for (const auto& c : AllCorpora()) {
    bool any = false;
    for (const std::string& f : c->OutputFiles()) any = any || fs::exists(data_dir / f);
    // Each corpus with at least one of its files present checks itself into the shared diags, in
    // the order of AllCorpora.
    if (any) c->CheckFolder(data_dir, diags);
  }
  return diags;
}

}  // namespace builder
