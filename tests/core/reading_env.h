// The reading section's data for the tests of the reading lists, the lesson
// text and the learner's word list: a data folder built by the data builder
// from a few entries (the rest of the fixed counts filled in) with a small
// dictionary, or list stores written byte for byte as a test gives them
// (for what the builder refuses: 39 or more headings, a text cut off by the
// end of the file, too many sentence markers). The window is the one of the
// pane-service tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/coded_store.h"
#include "core/data_files.h"
#include "core/dictionaries.h"
#include "core/program.h"
#include "core/reading_lists.h"
#include "lib/fixture.h"
#include "main_window/form_e.h"
#include "pane_services_env.h"
#include "platform/codepage.h"

namespace readingtest {

using lumeran::Bytes;
using lumeran::G;

// A list store written exactly as given: entry i's stored text (title line,
// body, "@") and translation block; the entries not given get a placeholder.
// Texts are in the pane code page and are coded as the builder codes lesson
// texts. `last_entry`'s text is stored at the very end of the text file, so
// that a text without its "@" runs into the end of the file (`last_block`
// likewise for a translation block).
struct RawList {
  int list = 1;  // 1 reading, 22 speaking
  std::map<int, Bytes> texts;
  std::map<int, Bytes> blocks;
  Bytes placeholder_text = "Entry\r_\tA short text.@";
  Bytes placeholder_block = "Bai_Cau.@";
  int last_entry = 0;
  int last_block = 0;  // the same for a translation block
};

inline void WriteRawList(const std::string& dir, const RawList& l) {
  const int n = l.list == 22 ? 2025 : 408;
  lumeran::EncodeOptions options;
  options.allow_double_underscore = false;
  auto coded = [&](const Bytes& t) { return lumeran::EncodeText(t, options); };
  Bytes text, index;
  auto put = [&index](std::int32_t v) {
    for (int s = 0; s < 32; s += 8) index += static_cast<char>((static_cast<std::uint32_t>(v) >> s) & 0xFF);
  };
  std::map<int, std::int32_t> text_at, block_at;
  Bytes placeholder_text_coded = coded(l.placeholder_text), placeholder_block_coded = coded(l.placeholder_block);
  const auto shared_text = static_cast<std::int32_t>(text.size());
  text += placeholder_text_coded;
  const auto shared_block = static_cast<std::int32_t>(text.size());
  text += placeholder_block_coded;
  for (const auto& [i, t] : l.texts) {
    if (i == l.last_entry) continue;
    text_at[i] = static_cast<std::int32_t>(text.size());
    text += coded(t);
  }
  for (const auto& [i, b] : l.blocks) {
    if (i == l.last_block) continue;
    block_at[i] = static_cast<std::int32_t>(text.size());
    text += coded(b);
  }
  if (l.last_entry) {
    text_at[l.last_entry] = static_cast<std::int32_t>(text.size());
    text += coded(l.texts.at(l.last_entry));
  }
  if (l.last_block) {
    block_at[l.last_block] = static_cast<std::int32_t>(text.size());
    text += coded(l.blocks.at(l.last_block));
  }
  for (int i = 1; i <= n; ++i) put(text_at.count(i) ? text_at[i] : shared_text);
  for (int i = 1; i <= n; ++i) put(block_at.count(i) ? block_at[i] : shared_block);
  put(static_cast<std::int32_t>(text.size()));
  const std::filesystem::path d(dir);
  std::ofstream(d / (l.list == 22 ? "datasp.vt" : "data.vt"), std::ios::binary) << index;
  std::ofstream(d / (l.list == 22 ? "datasp.av" : "data.av"), std::ios::binary) << text;
}

// The words of the fixture lessons, so that a look-up finds them.
inline builder::DictionaryFixture SmallDictionary() {
  builder::DictionaryFixture d;
  d.main = {{"family", "gia đình"}, {"friend", "bạn"}, {"house", "ngôi nhà"}, {"my", "của tôi"},
            {"name", "tên"},        {"sister", "chị"}, {"tea", "trà"},        {"walk", "đi bộ"}};
  return d;
}

class ReadingTest : public panetest::PaneServicesTest {
 protected:
  ReadingTest() {
    lumeran::FormE& f = e();
    f.R1.Move(0, 0, 9000, 6000);
    f.R2.Move(0, 0, 9000, 6000);
  }

  const std::string& Dir() { return env_.dir().path(); }

  // Builds the folder from the fixture (no recordings or documents unless
  // asked) and opens it as the start-up does.
  void Build(builder::ReadingFixture f) {
    builder::SourceFiles files = builder::DictionarySources(SmallDictionary());
    files.merge(builder::ReadingSources(f));
    builder::BuildFixture(Dir(), files);
    lumeran::LoadDictHeadwords();
  }
  // The raw list store, with the other files opened (created empty).
  void BuildRaw(const RawList& l) {
    WriteRawList(Dir(), l);
    lumeran::OpenDataFiles();
  }

  // What a menu button does before its list opens.
  void Enter(int section, int list) {
    G().CurSection = section;
    G().IndexLoaded = false;
    lumeran::SetIndexFiles(list);
    lumeran::EnterReading();
    e().R1.SetVisible(true);
  }

  // Line i (from 1) of the list text, with its CR.
  static Bytes Line(int i) {
    const lumeran::ListTables& t = lumeran::Lists();
    const std::int32_t from = t.ItemEnd[static_cast<std::size_t>(i - 1)];
    return t.ListText.substr(static_cast<std::size_t>(from),
                             static_cast<std::size_t>(t.ItemEnd[static_cast<std::size_t>(i)] - from));
  }
  static std::int32_t LineStart(int i) { return lumeran::Lists().ItemEnd[static_cast<std::size_t>(i - 1)]; }
};

inline Bytes X1(const std::string& utf8) { return platform::codepage::Utf8ToX1(utf8).value(); }

}  // namespace readingtest
