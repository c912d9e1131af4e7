/*
 * Lists and reads the sources of a build, either from a folder on disk or from a map held in
 * memory, and splits tab-separated sources into numbered rows. Both constructors leave names_
 * sorted, which the binary search in Has depends on.
 */
#include "lib/sources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace builder {

namespace fs = std::filesystem;

SourceSet SourceSet::FromFolder(const fs::path& dir) {
  SourceSet s;
  s.folder_ = dir;
  s.label_ = dir.string();
  std::error_code ec;
  // Errors land in ec and end the walk quietly, so a missing or unreadable folder gives an empty
  // or shortened list.
  if (fs::is_directory(dir, ec)) {
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const std::string leaf = it->path().filename().string();
      if (!leaf.empty() && leaf[0] == '.') {
        // A hidden folder's contents are never visited.
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file()) s.names_.push_back(it->path().lexically_relative(dir).generic_string());
    }
  }
  std::sort(s.names_.begin(), s.names_.end());
  return s;
}

SourceSet SourceSet::FromMemory(SourceFiles files, std::string label) {
  SourceSet s;
  s.in_memory_ = true;
  s.label_ = std::move(label);
  // A std::map iterates in key order, so names_ comes out sorted here as well.
  for (const auto& [name, content] : files) s.names_.push_back(name);
  s.memory_ = std::move(files);
  return s;
}

bool SourceSet::Has(const std::string& rel) const {
  return std::binary_search(names_.begin(), names_.end(), rel);
}

std::optional<std::string> SourceSet::Read(const std::string& rel) const {
  if (in_memory_) {
    auto it = memory_.find(rel);
    if (it == memory_.end()) return std::nullopt;
    return it->second;
  }
  // Binary mode keeps every CR byte for SplitTsv and the text converters to deal with.
  std::ifstream in(folder_ / rel, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> SourceSet::List() const { return names_; }

std::string SourceSet::DisplayName(const std::string& rel) const {
  if (in_memory_) return rel;
  return (folder_ / rel).lexically_normal().string();
}

std::vector<TsvRow> SplitTsv(const std::string& content) {
  std::vector<TsvRow> rows;
  // line_no counts every physical line, comment and blank lines included, so row.line matches the
  // line an editor shows.
  long line_no = 0;
  std::size_t pos = 0;
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) pos = 3;  // a byte-order mark
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    // A final line feed ends the loop here, so it adds no empty row.
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#!", 0) == 0) continue;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    TsvRow row;
    row.line = line_no;
    std::size_t start = 0;
    // Each tab starts a new field: "a\t\tb" gives "a", "" and "b", and a trailing tab gives an
    // empty last field.
    while (true) {
      const std::size_t tab = line.find('\t', start);
      if (tab == std::string::npos) {
        row.fields.push_back(line.substr(start));
        break;
      }
      row.fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace builder
