// The question store's readers (the counts, the question index and the
// coded questions) on mutated copies of the sample's files: no crash, no
// hang, nothing larger than the input can make, and any refusal made as the
// program's own error report.
//
// The inputs are seeded and the same on every run; a failing seed is made
// again with bench_fuzz_readers --seed N --inputs 1, and the long sanitizer
// runs are bench/fuzz_readers.sh.
#include <gtest/gtest.h>

#include "support/reader_mutation.h"
#include "support/reader_targets.h"

namespace {

using testsupport::ReaderCase;
using testsupport::ReaderMutation;

TEST_P(ReaderMutation, MutatedSampleFilesReadSoundly) {
  testsupport::ExpectReaderSurvivesMutations(GetParam().reader, GetParam().first_seed, GetParam().inputs);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderMutation,
                         ::testing::Values(
    ReaderCase{"question store", 31000, 30}),
                         testsupport::ReaderCaseName);

}  // namespace
