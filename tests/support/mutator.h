// Seeded, deterministic mutation of data files, for the robustness tests of
// the readers of outside data and for the long sanitizer runs in bench/.
//
// A mutation starts from a real file (a store of the built sample folder, a
// recording, a document) and applies a few edits: bit flips, bytes set,
// inserted or deleted, truncation, ranges copied within the file or spliced
// in from another file, whole records set to extreme values, tokens of the
// file's own format inserted, repeated or taken out everywhere. The same
// seed always gives the same bytes, so any failing input can be made again
// from its seed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// What a mutation may know of the file's format.
struct FileShape {
  // The record length of a record file (4 for index files, 8 for "\data.mtd",
  // 2 for "\data.Muc", 24 for "\data.c"); 1 for text.
  int record = 1;
  // Byte strings of the format (terminators, markers, control words, coded
  // fragment bytes) that edits insert, repeat or remove.
  std::vector<std::string> tokens;
  // Other real files of the same kind, spliced from.
  std::vector<std::string> donors;
};

enum class Edit {
  kFlipBit,
  kSetByte,
  kInsertBytes,
  kDeleteRange,
  kTruncate,
  kCopyRange,     // a range of the file copied over or into another place
  kSplice,        // a range of a donor put in
  kSetRecord,     // a whole record set to an extreme value (0, -1, the file's length, 2^31 - 1, ...)
  kInsertToken,   // one token of the format
  kRepeatToken,   // a token repeated up to many thousand times (extreme lengths and counts)
  kRemoveToken,   // every occurrence of one token taken out
  kReplaceToken,  // every occurrence of one token replaced by another
  kAppend,        // random bytes or zeros past the end
};
inline constexpr int kEditKinds = 13;
const char* EditName(Edit e);

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

  std::uint64_t Next();
  // Uniform in [0, n) (0 for n = 0).
  std::size_t Below(std::size_t n);
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  // One edit of the given kind.
  void Apply(Edit e, std::string& data, const FileShape& shape);
  // 1 to max_edits edits, each of a kind drawn from `kinds` (all kinds when
  // empty).
  std::string Mutate(const std::string& original, const FileShape& shape, const std::vector<Edit>& kinds = {},
                     int max_edits = 4);

 private:
  std::size_t Position(const std::string& data);  // 0..size, ends favoured
  std::int32_t ExtremeValue(const std::string& data, int width);
  std::uint64_t state_;
};

}  // namespace testsupport
