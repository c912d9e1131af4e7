// The platform's readers of outside data (RTF documents, recordings, record
// files and text lines) on mutated copies of the sample's files: no crash,
// no hang, nothing larger than the input can make, and a damaged document
// refused as a bad format.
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
    ReaderCase{"record files", 41000, 150},
    ReaderCase{"line reader", 42000, 150},
    ReaderCase{"rtf", 43000, 100},
    ReaderCase{"wave", 44000, 100}),
                         testsupport::ReaderCaseName);

}  // namespace
