// Helpers of the builder's tests: the small fixture sources, and an oracle
// that reads a built folder the way the program's loaders do and searches it
// the way FindWord / FindWordD are described, cleaning each compared key.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "lib/build.h"
#include "lib/sources.h"
#include "platform/types.h"

namespace buildertest {

using platform::Bytes;

// tests/tools/fixtures/small/...
std::filesystem::path SmallFixtureDir();
// Its files, read into memory (dict/main.tsv, dict/second.tsv).
builder::SourceFiles SmallFixture();
// The rows "headword<TAB>entry" of a TSV text, comments and blank lines left
// out, UTF-8.
std::vector<std::pair<std::string, std::string>> TsvRows(const std::string& text);
std::string ReadFile(const std::filesystem::path& p);

// Every error / warning of a result, one per line ("file:line: message").
std::string Errors(const builder::Diagnostics& d);
std::string Warnings(const builder::Diagnostics& d);

// A tiny build of these sources into `out`, only the stores they have
// (partial); recordings that ask for speech get tones unless `speech`.
builder::BuildResult BuildSources(const builder::SourceFiles& sources, const std::filesystem::path& out,
                                  bool speech = false);

// data/sample's files under these folders (or these files), read into memory.
builder::SourceFiles SampleSources(const std::vector<std::string>& prefixes);

// Pane bytes of a UTF-8 text ("?" where a character has no byte).
Bytes X1(const std::string& utf8);

// A little-endian 32-bit value at a byte offset.
std::int32_t Le32At(const std::string& bytes, std::size_t at);

// A built folder as the program loads it.
class LoadedDictionaries {
 public:
  explicit LoadedDictionaries(const std::filesystem::path& dir);

  // Main dictionary.
  std::vector<Bytes> keys;                // slot i at keys[i - 1]
  std::vector<std::int32_t> file_pos;     // records 1..385,082 (0 past the end)
  std::vector<std::int32_t> pane_pos;
  std::vector<long> letter_start;         // 1..27
  // FindWord: (WordFound, FoundIndex) for the lower-cased word w.
  std::pair<bool, long> FindWord(const Bytes& w) const;
  // The entry of a slot, through its CR.
  Bytes Entry(long slot) const;

  // Second dictionary.
  std::vector<Bytes> keys_d;
  std::vector<std::int32_t> file_pos_d;
  std::pair<bool, long> FindWordD(const Bytes& w) const;
  Bytes EntryD(long slot) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace buildertest
