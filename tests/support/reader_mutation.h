// What the per-folder mutation tests of the readers share: the case of one
// reader (its first seed and how many inputs it gets in the suite), its
// printed and test names, and a sample file with some bytes taken out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "support/sample_folder.h"

namespace testsupport {

struct ReaderCase {
  const char* reader;
  std::uint64_t first_seed;
  int inputs;  // a few seconds on a loaded machine
};

inline void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.reader; }

// The reader's name with its blanks as underscores.
inline std::string ReaderCaseName(const ::testing::TestParamInfo<ReaderCase>& info) {
  std::string name = info.param.reader;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

class ReaderMutation : public ::testing::TestWithParam<ReaderCase> {};

// The sample's file with every byte found in `taken_out` removed.
inline std::string SampleFileWithout(const std::string& file, const std::string& taken_out) {
  std::string bytes = SampleFile(file);
  bytes.erase(std::remove_if(bytes.begin(), bytes.end(),
                             [&](char c) { return taken_out.find(c) != std::string::npos; }),
              bytes.end());
  return bytes;
}

}  // namespace testsupport
