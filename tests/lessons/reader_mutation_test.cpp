// The lessons' readers of outside data (structure topics, listening, the
// learner's word list) on mutated copies of the sample's files: no crash, no
// hang, nothing larger than the input can make, and any refusal made as the
// program's own error report.
//
// The inputs are seeded and the same on every run; a failing seed is made
// again with bench_fuzz_readers --seed N --inputs 1, and the long sanitizer
// runs are bench/fuzz_readers.sh.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data_files.h"
#include "core/globals.h"
#include "core/reading_lists.h"
#include "lessons/structure_topics.h"
#include "main_window/form_e.h"
#include "support/reader_mutation.h"
#include "support/reader_targets.h"
#include "support/sample_folder.h"

namespace {

using testsupport::ReaderCase;
using testsupport::ReaderMutation;

TEST_P(ReaderMutation, MutatedSampleFilesReadSoundly) {
  testsupport::ExpectReaderSurvivesMutations(GetParam().reader, GetParam().first_seed, GetParam().inputs);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderMutation,
                         ::testing::Values(
    ReaderCase{"structure topics", 21000, 16},
    ReaderCase{"listening", 22000, 10},
    ReaderCase{"word list", 23000, 100}),
                         testsupport::ReaderCaseName);

// Found by the long runs: a topic store whose titles lost their CRs made
// each of the 40 index lines run on to the end of the store, and the index
// pane took tens of seconds to lay them out. A title ends at its CR, at its
// topic's end ("@") or after 255 bytes.
struct DamagedTopics {
  const char* name;
  std::string bytes_taken_out;  // coded bytes removed from the whole store
};

void PrintTo(const DamagedTopics& c, std::ostream* os) { *os << c.name; }

class TopicIndexOfDamagedStore : public ::testing::TestWithParam<DamagedTopics> {};

TEST_P(TopicIndexOfDamagedStore, KeepsOneShortLinePerTopic) {
  testsupport::SampleTutor tutor;
  tutor.dir().Write("datavp.n", testsupport::SampleFileWithout("datavp.n", GetParam().bytes_taken_out));
  lumeran::OpenDataFiles();
  lumeran::G().CurSection = 3;
  lumeran::LoadVanPham();
  const lumeran::ListTables& t = lumeran::Lists();
  EXPECT_EQ(std::count(t.ListText.begin(), t.ListText.end(), '\r'), lumeran::kTopicCount);
  long long prev = 0;
  long long longest = 0;
  for (int topic = 1; topic <= lumeran::kTopicCount; ++topic) {
    longest = std::max<long long>(longest, t.ItemEnd[static_cast<std::size_t>(topic)] - prev);
    prev = t.ItemEnd[static_cast<std::size_t>(topic)];
  }
  EXPECT_LE(longest, 8 + 4 * 255 + 1);
  EXPECT_EQ(lumeran::E().RVP1.Text(), t.ListText);
}

INSTANTIATE_TEST_SUITE_P(Cases, TopicIndexOfDamagedStore,
                         ::testing::Values(DamagedTopics{"NoCr", std::string(1, '\x4d')},
                                           DamagedTopics{"NoCrNoTopicEnd", std::string("\x4d\x00", 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
