// The readable sources of a data folder: files under one source folder
// (data/sample), or the same files held in memory for test fixtures. Paths
// are relative, with "/" ("dict/main.tsv").
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lib/diagnostics.h"

namespace builder {

// Relative path -> UTF-8 content.
using SourceFiles = std::map<std::string, std::string>;

class SourceSet {
 public:
  // Every regular file below `dir` (hidden files and folders left out).
  static SourceSet FromFolder(const std::filesystem::path& dir);
  static SourceSet FromMemory(SourceFiles files, std::string label = "<memory>");

  bool Has(const std::string& rel) const;
  // The content, or nullopt when the file is missing (or unreadable).
  std::optional<std::string> Read(const std::string& rel) const;
  // The relative paths, sorted.
  std::vector<std::string> List() const;
  // How messages name a file: the folder as given joined with the path.
  std::string DisplayName(const std::string& rel) const;
  // Where the files are on disk, empty for sources in memory.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string label_;
  std::vector<std::string> names_;
  SourceFiles memory_;
  bool in_memory_ = false;
};

// One row of a tab-separated source: its line number and fields (UTF-8, not
// yet converted). Comment lines ("#!") and empty lines are skipped; a line
// ending CR LF loses its CR, every other CR stays in the field (and is
// refused later, where the field is converted).
struct TsvRow {
  long line = 0;
  std::vector<std::string> fields;
};
std::vector<TsvRow> SplitTsv(const std::string& content);

}  // namespace builder
