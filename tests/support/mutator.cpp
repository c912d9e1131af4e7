/*
 * Damages a file's bytes for robustness tests. Mutate copies the original and applies between one
 * and max_edits edits, each picked from the given kinds or from all kinds, through Apply. Every
 * random choice comes from Next, a splitmix64 step over state_, so the same starting state replays
 * the same edits. Position favours the start and end of the data. FileShape steers edits toward
 * the format: tokens feed token edits, donors feed splices, and record sets the width and stride
 * of number fields.
 */
#include "support/mutator.h"

#include <algorithm>
#include <climits>

namespace testsupport {

namespace {

// Larger edits are rare: most faults show with a few bytes changed, while the
// long runs find the limits of counts and lengths.
constexpr std::size_t kMaxRun = 64;
// Caps a long repeat run at about 70000 bytes: the repeat count is divided by the token length.
constexpr std::size_t kMaxRepeat = 70000;

// Stops at the end of the data, so a field that crosses the end is written only in part.
void PutLittleEndian(std::string& data, std::size_t at, std::uint32_t v, int width) {
  for (int i = 0; i < width && at + static_cast<std::size_t>(i) < data.size(); ++i)
    data[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

const char* EditName(Edit e) {
  switch (e) {
    case Edit::kFlipBit: return "flip a bit";
    case Edit::kSetByte: return "set a byte";
    case Edit::kInsertBytes: return "insert bytes";
    case Edit::kDeleteRange: return "delete a range";
    case Edit::kTruncate: return "truncate";
    case Edit::kCopyRange: return "copy a range";
    case Edit::kSplice: return "splice from another file";
    case Edit::kSetRecord: return "set a record to an extreme value";
    case Edit::kInsertToken: return "insert a token";
    case Edit::kRepeatToken: return "repeat a token";
    case Edit::kRemoveToken: return "remove a token everywhere";
    case Edit::kReplaceToken: return "replace a token everywhere";
    case Edit::kAppend: return "append bytes";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

std::uint64_t Mutator::Next() {
  // splitmix64: fast, and every seed gives a well-mixed stream.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// n == 0 returns 0 rather than taking a modulo by zero.
std::size_t Mutator::Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

// One time in eight each, the position is the start, the end, or within 7 bytes of the end;
// otherwise it is uniform over 0..size inclusive. For size 100 and a draw of 3, the position is
// 97.
std::size_t Mutator::Position(const std::string& data) {
  switch (Below(8)) {
    case 0: return 0;
    case 1: return data.size();
    // min stops the subtraction going below zero when the data is shorter than the step.
    case 2: return data.size() - std::min<std::size_t>(data.size(), Below(8));
    default: return Below(data.size() + 1);
  }
}

// Four-byte candidates mix fixed extremes with values relative to the data length, so positions
// land just before, at, or past the end of the file.
std::int32_t Mutator::ExtremeValue(const std::string& data, int width) {
  const auto length = static_cast<std::int64_t>(data.size());
  if (width == 2) {
    static constexpr std::int16_t kShort[] = {0, 1, -1, 2, 24, 25, 26, 255, 256, 32767, -32768, 32766, 1000};
    return kShort[Below(std::size(kShort))];
  }
  const std::int64_t candidates[] = {0,
                                     1,
                                     -1,
                                     2,
                                     INT32_MAX,
                                     INT32_MIN,
                                     INT32_MAX - 1,
                                     length - 1,
                                     length,
                                     length + 1,
                                     length + 1000,
                                     static_cast<std::int64_t>(Below(data.size() + 1)),
                                     static_cast<std::int64_t>(Below(1u << 20)),
                                     -static_cast<std::int64_t>(Below(data.size() + 1)),
                                     0x10000,
                                     0xFFFF};
  const std::int64_t v = candidates[Below(std::size(candidates))];
  // length + 1000 can pass INT32_MAX for very large data, so the value is clamped before
  // narrowing.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void Mutator::Apply(Edit e, std::string& data, const FileShape& shape) {
  const std::vector<std::string>& tokens = shape.tokens;
  auto random_token = [&]() -> std::string {
    // When tokens exist, three picks in four come from them; otherwise the token is a single
    // random byte.
    if (!tokens.empty() && !OneIn(4)) return tokens[Below(tokens.size())];
    return std::string(1, static_cast<char>(Next() & 0xFF));
  };
  switch (e) {
    case Edit::kFlipBit:
      if (!data.empty()) data[Below(data.size())] ^= static_cast<char>(1u << Below(8));
      break;
    case Edit::kSetByte:
      if (!data.empty()) {
        static constexpr unsigned char kBytes[] = {0x00, 0xFF, 0x7F, 0x80, 0x0D, 0x0A, 0x40, 0x4D};
        data[Below(data.size())] = static_cast<char>(OneIn(2) ? kBytes[Below(std::size(kBytes))] : Next() & 0xFF);
      }
      break;
    case Edit::kInsertBytes: {
      std::string bytes(1 + Below(kMaxRun), '\0');
      for (char& c : bytes) c = static_cast<char>(Next() & 0xFF);
      data.insert(Position(data), bytes);
      break;
    }
    case Edit::kDeleteRange: {
      if (data.empty()) break;
      const std::size_t at = Below(data.size());
      // One time in eight, the range runs from at to a random length up to the end; otherwise it
      // is up to 64 bytes, capped at what remains.
      const std::size_t n = OneIn(8) ? Below(data.size() - at) + 1 : std::min(data.size() - at, 1 + Below(kMaxRun));
      data.erase(at, n);
      break;
    }
    case Edit::kTruncate:
      // The new size is uniform over 0..size, so the data may stay whole or become empty.
      data.resize(Below(data.size() + 1));
      break;
    case Edit::kCopyRange: {
      if (data.empty()) break;
      const std::size_t from = Below(data.size());
      // substr stops at the end, so a long request yields just the tail.
      const std::string piece = data.substr(from, 1 + Below(OneIn(8) ? data.size() : kMaxRun * 4));
      const std::size_t to = Position(data);
      if (OneIn(2)) {
        data.insert(to, piece);
      } else {
        // Overwrites in place without growing past the end; when to equals the size, nothing is
        // replaced and the piece is appended.
        data.replace(to, std::min(piece.size(), data.size() - to), piece);
      }
      break;
    }
    case Edit::kSplice: {
      if (shape.donors.empty()) {
        // Without donor files, a splice falls back to copying within the same data.
        Apply(Edit::kCopyRange, data, shape);
        break;
      }
      const std::string& donor = shape.donors[Below(shape.donors.size())];
      if (donor.empty()) break;
      const std::size_t from = Below(donor.size());
      const std::string piece = donor.substr(from, 1 + Below(OneIn(4) ? donor.size() : kMaxRun * 4));
      const std::size_t to = Position(data);
      if (OneIn(2)) {
        data.insert(to, piece);
      } else {
        data.replace(to, std::min(piece.size(), data.size() - to), piece);
      }
      break;
    }
    case Edit::kSetRecord: {
      // A record size of 2 means 2-byte values, anything else 4-byte; a size of zero or below is
      // treated as 1.
      const int width = shape.record == 2 ? 2 : 4;
      const auto record = static_cast<std::size_t>(std::max(shape.record, 1));
      const std::size_t records = data.size() / record;
      if (records == 0) {
        // An empty or short file gets one record of the value.
        data.resize(static_cast<std::size_t>(width), '\0');
        PutLittleEndian(data, 0, static_cast<std::uint32_t>(ExtremeValue(data, width)), width);
        break;
      }
      // In the record's first value, or in another 4-byte field of a longer
      // record ("\data.mtd" has two, "\data.c" its position after the word).
      std::size_t at = Below(records) * record;
      // In records of 8 bytes or more, half the edits hit the last 4-byte field instead of the
      // first.
      if (record >= 8 && OneIn(2)) at += record - 4;
      PutLittleEndian(data, at, static_cast<std::uint32_t>(ExtremeValue(data, width)), width);
      break;
    }
    case Edit::kInsertToken:
      data.insert(Position(data), random_token());
      break;
    case Edit::kRepeatToken: {
      const std::string token = random_token();
      // One time in four the run is long, up to kMaxRepeat bytes; otherwise it is 1 to 300
      // repeats.
      const std::size_t times = OneIn(4) ? Below(kMaxRepeat / std::max<std::size_t>(token.size(), 1)) + 1 : Below(300) + 1;
      std::string run;
      run.reserve(token.size() * times);
      for (std::size_t i = 0; i < times; ++i) run += token;
      data.insert(Position(data), run);
      break;
    }
    case Edit::kRemoveToken:
    case Edit::kReplaceToken: {
      const std::string token = random_token();
      if (token.empty()) break;
      const std::string by = e == Edit::kReplaceToken ? random_token() : std::string();
      std::string out;
      out.reserve(data.size());
      std::size_t i = 0;
      while (i < data.size()) {
        // Matches are taken left to right without overlap: with token "aa", "aaa" loses only its
        // first two bytes.
        if (data.compare(i, token.size(), token) == 0) {
          out += by;
          i += token.size();
        } else {
          out += data[i++];
        }
      }
      data = std::move(out);
      break;
    }
    case Edit::kAppend: {
      // The tail is zeros or random bytes, usually up to 64 bytes and one time in four up to 4096.
      std::string tail(1 + Below(OneIn(4) ? 4096 : kMaxRun), '\0');
      if (OneIn(2))
        for (char& c : tail) c = static_cast<char>(Next() & 0xFF);
      data += tail;
      break;
    }
  }
}

std::string Mutator::Mutate(const std::string& original, const FileShape& shape, const std::vector<Edit>& kinds,
                            int max_edits) {
  std::string data = original;
  // The edit count is 1..max_edits, and a max_edits of 0 or less gives one edit.
  const int edits = 1 + static_cast<int>(Below(static_cast<std::size_t>(std::max(max_edits, 1))));
  for (int i = 0; i < edits; ++i) {
    // With no kinds given, the edit is drawn uniformly from the first kEditKinds Edit values.
    const Edit e = kinds.empty() ? static_cast<Edit>(Below(kEditKinds)) : kinds[Below(kinds.size())];
    Apply(e, data, shape);
  }
  return data;
}

}  // namespace testsupport
