// One corpus per coded store: its parser of the UTF-8 sources, its checks on
// the assembled texts, its writer, its checks on the written files read back
// with the program's own readers, and its dump back to UTF-8. The build runs
// every corpus through each phase in turn, so adding a store means adding one
// Corpus.
#pragma once

#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/diagnostics.h"
#include "lib/english.h"
#include "lib/options.h"
#include "lib/sources.h"

namespace builder {

// What every phase of a build may use.
class BuildContext {
 public:
  BuildContext(const BuildOptions& options, const SourceSet& sources, Diagnostics& diags)
      : options_(options), sources_(sources), diags_(diags) {}

  const BuildOptions& options() const { return options_; }
  const SourceSet& sources() const { return sources_; }
  Diagnostics& diags() { return diags_; }
  // The word lists and WordNet, read on first use (errors reported then);
  // nullptr when they cannot be read.
  const EnglishLexicon* English();
  // Lines for build-report.txt.
  void Report(const std::string& line) { report_ += line + "\n"; }
  const std::string& report() const { return report_; }
  // Where a message about a source file points.
  Location At(const std::string& rel, long line = 0) const { return {sources_.DisplayName(rel), line}; }

  // What a corpus hands to the corpora built after it (the dictionary's
  // headwords to the lessons' word check, the lessons' sentences to the
  // recordings and the word list). Shared during Validate; the product
  // belongs to the corpus, which lives for the whole build. Shared() is
  // nullptr when the corpus is not part of this build or was refused.
  template <class T>
  void Share(const std::string& name, const T* product) {
    shared_[name] = product;
  }
  template <class T>
  const T* Shared(const std::string& name) const {
    const auto it = shared_.find(name);
    if (it == shared_.end()) return nullptr;
    const T* const* p = std::any_cast<const T*>(&it->second);
    return p ? *p : nullptr;
  }

 private:
  const BuildOptions& options_;
  const SourceSet& sources_;
  Diagnostics& diags_;
  EnglishLexicon english_;
  bool english_tried_ = false;
  bool english_ok_ = false;
  std::string report_;
  std::map<std::string, std::any> shared_;
};

class Corpus {
 public:
  virtual ~Corpus() = default;
  // A short name for reports ("main dictionary").
  virtual std::string Name() const = 0;
  // The names of the files it writes into the data folder (those a built
  // folder must hold; a name may contain "/", as "sound/1.wav").
  virtual std::vector<std::string> OutputFiles() const = 0;
  // The files the last Write put into the temporary folder, to be moved into
  // the output folder: OutputFiles() unless a corpus writes some of them only
  // under conditions (recordings left out on purpose, the learner's own files
  // that are never overwritten).
  virtual std::vector<std::string> WrittenFiles() const { return OutputFiles(); }
  // Files of earlier builds that this build's sources say must not exist
  // (a recording that is now left out); removed from the output folder when
  // the build succeeds.
  virtual std::vector<std::string> StaleFiles() const { return {}; }
  // Whether `sources` hold anything of this corpus (a fixture may build only
  // some stores).
  virtual bool HasSources(const SourceSet& sources) const = 0;

  // Reads and converts the sources; every problem goes to ctx.diags().
  virtual void Parse(BuildContext& ctx) = 0;
  // Assembles the stored texts and checks what can be checked before
  // writing (counts, order, sections).
  virtual void Validate(BuildContext& ctx) = 0;
  // Writes the files into `dir` (a temporary folder).
  virtual void Write(const std::filesystem::path& dir, BuildContext& ctx) = 0;
  // Reads the written files back with the program's readers and checks every
  // invariant the program relies on, and that each text decodes to what was
  // parsed.
  virtual void Check(const std::filesystem::path& dir, BuildContext& ctx) = 0;

  // The same checks on a built folder alone (no sources); messages name the
  // data files.
  virtual void CheckFolder(const std::filesystem::path& dir, Diagnostics& diags) const = 0;
  // Decodes the store of a built folder into UTF-8 files under `out`;
  // returns the names written.
  virtual std::vector<std::string> Dump(const std::filesystem::path& dir, const std::filesystem::path& out,
                                        Diagnostics& diags) const = 0;
};

// Every corpus the builder knows, in build order.
std::vector<std::unique_ptr<Corpus>> AllCorpora();

}  // namespace builder
