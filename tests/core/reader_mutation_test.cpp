// The core's readers of outside data (the coded-store read loop, the
// reading lists and lessons, the dictionaries and headword list, the segment
// table and the settings) on mutated copies of the sample's files: no
// crash, no hang, nothing larger than the input can make, and any refusal
// made as the program's own error report.
//
// The inputs are seeded and the same on every run; a failing seed is made
// again with bench_fuzz_readers --seed N --inputs 1, and the long sanitizer
// runs are bench/fuzz_readers.sh.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data_files.h"
#include "core/globals.h"
#include "core/reading_lists.h"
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
    ReaderCase{"coded store", 11000, 150},
    ReaderCase{"reading lists", 12000, 12},
    ReaderCase{"dictionaries", 13000, 40},
    ReaderCase{"wave table", 14000, 100},
    ReaderCase{"settings", 15000, 30}),
                         testsupport::ReaderCaseName);

// Found by the long runs: a lesson store whose titles lost their CRs made
// every line of the list run on to a CR far away or the end of the file,
// 408 lines each nearly as long as the store, which the list pane took tens
// of seconds to lay out. A title ends at its CR, at its entry's end ("@") or
// after 255 bytes.
struct DamagedTitles {
  const char* name;
  std::string bytes_taken_out;  // coded bytes removed from the whole store
};

void PrintTo(const DamagedTitles& c, std::ostream* os) { *os << c.name; }

class ReadingListOfDamagedStore : public ::testing::TestWithParam<DamagedTitles> {};

TEST_P(ReadingListOfDamagedStore, KeepsOneShortLinePerEntry) {
  testsupport::SampleTutor tutor;
  tutor.dir().Write("data.av", testsupport::SampleFileWithout("data.av", GetParam().bytes_taken_out));
  lumeran::Globals& g = lumeran::G();
  lumeran::OpenDataFiles();
  g.CurSection = 1;
  lumeran::SetIndexFiles(1);
  g.IndexLoaded = false;
  lumeran::EnterReading();
  const lumeran::ListTables& t = lumeran::Lists();
  EXPECT_EQ(std::count(t.ListText.begin(), t.ListText.end(), '\r'), 408);
  long long prev = 0;
  long long longest = 0;
  for (int i = 1; i <= 408; ++i) {
    longest = std::max<long long>(longest, t.ItemEnd[static_cast<std::size_t>(i)] - prev);
    prev = t.ItemEnd[static_cast<std::size_t>(i)];
  }
  EXPECT_LE(longest, 2 + 4 * 255 + 1);
  EXPECT_EQ(lumeran::E().R1.Text(), t.ListText);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingListOfDamagedStore,
                         ::testing::Values(DamagedTitles{"NoCr", std::string(1, '\x4d')},
                                           DamagedTitles{"NoCrNoEntryEnd", std::string("\x4d\x00", 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
