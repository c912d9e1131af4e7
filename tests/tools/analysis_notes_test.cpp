// The analysis notes: analysis/NNN.txt -> dataPt.vt, dataPt.v. The sample's
// notes match the segments the tutor cuts from reading entries 4 to 14,
// carry the seven labels and refer to structure topics; the builder refuses
// a wrong note count, a label line starting with "?" and a topic outside 1
// to 357, each at its file and line; the store dumps back to its sources.
#include "lib/analysis_notes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/coded_store.h"
#include "exercises/sentence_analysis.h"
#include "lib/fixture.h"
#include "platform/files.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::BuildSources;
using buildertest::Errors;
using buildertest::ReadFile;
using buildertest::SampleSources;
using buildertest::Warnings;

struct Built {
  testsupport::TempDir tmp;
  fs::path dir;
  builder::BuildResult result;
  explicit Built(const builder::SourceFiles& sources) : dir(fs::path(tmp.path()) / "data") {
    result = BuildSources(sources, dir);
  }
};

// The record of entry `entry` as the tutor reads it from a built folder.
lumeran::Bytes Record(const fs::path& dir, long entry) {
  platform::RecordFile index;
  index.Open((dir / builder::kAnalysisIndexFile).string(), 4);
  platform::RecordFile text;
  text.Open((dir / builder::kAnalysisTextFile).string(), 1);
  return lumeran::ReadNoteRecord(text, index.GetLong(entry - 3));
}

TEST(AnalysisNotes, TheSampleHasANoteWithEveryLabelForEachSegmentAndATopicPerLesson) {
  Built b(SampleSources({"reading/", "topics/", "analysis/"}));
  ASSERT_TRUE(b.result.ok) << Errors(b.result.diags);
  EXPECT_EQ(Warnings(b.result.diags).find("analysis"), std::string::npos) << Warnings(b.result.diags);
  EXPECT_EQ(fs::file_size(b.dir / builder::kAnalysisIndexFile), 11u * 4);
  const std::string report = ReadFile(b.dir / "build-report.txt");
  long total = 0;
  for (long entry = 4; entry <= 14; ++entry) {
    SCOPED_TRACE(entry);
    platform::RecordFile list_index;
    list_index.Open((b.dir / "data.vt").string(), 4);
    const long segments = builder::CountAnalysisSegments(b.dir / "data.av", list_index.GetLong(entry));
    EXPECT_GT(segments, 0);
    total += segments;
    const std::string line = "analysis notes: entry " + std::to_string(entry) + ": " + std::to_string(segments) +
                             " segments, " + std::to_string(segments) + " notes";
    EXPECT_NE(report.find(line), std::string::npos) << report;

    const lumeran::Bytes record = Record(b.dir, entry);
    const std::vector<lumeran::Bytes> notes = lumeran::SplitNotes(record);
    ASSERT_EQ(static_cast<long>(notes.size()), segments);
    for (std::size_t k = 0; k < notes.size(); ++k) {
      // Word, class, position, function, meaning, "there must be the word"
      // and "in this position because", in this order, each once.
      std::size_t at = 0;
      for (int n = 1; n <= lumeran::kAnalysisLabelCount; ++n) {
        const std::size_t found = notes[k].find(lumeran::AnalysisLabel(n), at);
        ASSERT_NE(found, lumeran::Bytes::npos) << "note " << k + 1 << " lacks label " << n;
        at = found + 1;
      }
      EXPECT_EQ(notes[k].find(lumeran::AnalysisLabel(1), at), lumeran::Bytes::npos) << "note " << k + 1;
    }
    // A reference: a line the reader turns into the grave accent.
    EXPECT_NE(record.find("\r`"), lumeran::Bytes::npos);
  }
  EXPECT_EQ(total, 60);
}

TEST(AnalysisNotes, TheBuilderRefusesNotesThatDoNotFitTheirLesson) {
  const builder::SourceFiles base = SampleSources({"reading/", "analysis/"});
  struct Row {
    const char* what;
    std::string file;      // replaced in the analysis folder
    std::string content;
    std::string expected;  // the start of the message: file and line
    std::string words;     // in the message
  };
  const std::string entry7 = builder::AnalysisFile(7);
  const std::vector<Row> rows = {
      {"a note short", entry7, "== The black cat\n| cat\n", entry7 + ":1:", "1 notes, but reading entry 7 has 2"},
      {"a note too many", entry7, "== a\n| a\n== b\n| b\n== c\n| c\n", entry7 + ":5:", "3 notes"},
      {"a label starting with ?", entry7, "== ?cat\n| cat\n== b\n| b\n", entry7 + ":1:", "cannot start with \"?\""},
      {"topic 0", entry7, "== a\n| a\n?0\n== b\n| b\n", entry7 + ":3:", "outside 1 to 357"},
      {"topic 358", entry7, "== a\n| a\n== b\n| b\n?358\n", entry7 + ":5:", "outside 1 to 357"},
      {"a missing lesson", entry7, "", entry7 + ":", "missing"},
      {"a character without a byte", entry7, "== a\n| Ý nghĩa\n== b\n| b\n", entry7 + ":2:", "U+00DD"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    builder::SourceFiles files = base;
    if (row.content.empty())
      files.erase(row.file);
    else
      files[row.file] = row.content;
    testsupport::TempDir tmp;
    builder::BuildOptions o;
    o.sources = files;
    o.out_dir = fs::path(tmp.path()) / "data";
    o.size = builder::Size::kTiny;
    o.partial = row.words != "missing";
    o.speech = false;
    if (!o.partial) {
      // A whole build: everything else comes from the sample.
      files = SampleSources({""});
      files.erase(row.file);
      o.sources = files;
    }
    const builder::BuildResult r = builder::Build(o);
    ASSERT_FALSE(r.ok);
    const std::string errors = Errors(r.diags);
    EXPECT_NE(errors.find(row.expected), std::string::npos) << errors;
    EXPECT_NE(errors.find(row.words), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(fs::path(tmp.path()) / "data" / builder::kAnalysisTextFile));
  }
}

TEST(AnalysisNotes, ABuiltStoreDumpsBackToItsSourcesAndItsCheckCatchesAWrongCount) {
  Built b(SampleSources({"reading/", "analysis/"}));
  ASSERT_TRUE(b.result.ok) << Errors(b.result.diags);
  testsupport::TempDir out;
  const builder::DumpResult d = builder::Dump(b.dir, out.path());
  ASSERT_TRUE(d.ok) << Errors(d.diags);
  for (long entry = 4; entry <= 14; ++entry) {
    std::string source = ReadFile(fs::path(LUMERAN_SOURCE_DIR) / "data/sample" / builder::AnalysisFile(entry));
    std::string kept;
    for (std::size_t at = 0; at < source.size();) {
      const std::size_t end = source.find('\n', at);
      const std::string line = source.substr(at, end - at + 1);
      if (line.rfind("#!", 0) != 0) kept += line;
      at = end + 1;
    }
    EXPECT_EQ(ReadFile(fs::path(out.path()) / builder::AnalysisFile(entry)), kept) << entry;
  }
  EXPECT_FALSE(builder::CheckFolder(b.dir).HasErrors());

  // Record 4 (entry 7) pointed at record 1's notes: 13 notes for 2 segments.
  {
    platform::RecordFile index;
    index.Open((b.dir / builder::kAnalysisIndexFile).string(), 4);
    index.PutLong(4, index.GetLong(1));
  }
  const builder::Diagnostics damaged = builder::CheckFolder(b.dir);
  EXPECT_NE(Errors(damaged).find("record 4: 13 notes, but reading entry 7 has 2"), std::string::npos)
      << Errors(damaged);
}

}  // namespace
