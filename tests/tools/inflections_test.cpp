// The inflected forms of our headwords: the spelling rules, which forms are
// taken for forms of our words alone, and the check that every lesson word of
// a padded dictionary ends its look-up on one of our entries. The padded
// builds here run on word lists and a WordNet of a few words written for the
// test, so that what the padding holds is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "lib/english.h"
#include "lib/fixture.h"
#include "lib/inflections.h"
#include "support/platform_env.h"
#include "tools/builder_test_support.h"

namespace {

namespace fs = std::filesystem;
using buildertest::Errors;
using platform::Bytes;

// Word lists and a WordNet of a few words, written into a folder.
struct TinyLexicon {
  struct Lemma {
    std::string word;
    std::string parts;  // of "nvar" (noun, verb, adjective, adverb)
    std::string gloss = "a gloss";
  };
  std::vector<std::string> words;  // the first word list
  std::vector<Lemma> lemmas;
  std::vector<std::string> noun_exc, verb_exc;  // "form word" lines

  builder::EnglishSources Write(const fs::path& dir) const {
    fs::create_directories(dir / "wordnet");
    builder::EnglishSources s;
    s.word_list = dir / "words";
    s.more_words = dir / "more-words";
    s.wordnet_dir = dir / "wordnet";
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
    std::string list;
    for (const std::string& w : words) list += w + "\n";
    write(s.word_list, list);
    write(s.more_words, "");
    const char* names[4] = {"noun", "verb", "adj", "adv"};
    const char* marks = "nvar";
    for (int p = 0; p < 4; ++p) {
      std::string index, data;
      for (const Lemma& l : lemmas) {
        if (l.parts.find(marks[p]) == std::string::npos) continue;
        char offset[16];
        std::snprintf(offset, sizeof offset, "%08zu", data.size());
        data += std::string(offset) + " 00 " + marks[p] + " 01 " + l.word + " 0 000 | " + l.gloss + "\n";
        index += l.word + " " + marks[p] + " 1 0 1 1 " + offset + "\n";
      }
      write(s.wordnet_dir / (std::string("index.") + names[p]), index);
      write(s.wordnet_dir / (std::string("data.") + names[p]), data);
    }
    std::string nouns, verbs;
    for (const std::string& l : noun_exc) nouns += l + "\n";
    for (const std::string& l : verb_exc) verbs += l + "\n";
    write(s.wordnet_dir / "noun.exc", nouns);
    write(s.wordnet_dir / "verb.exc", verbs);
    return s;
  }
};

std::set<Bytes> AsSet(const std::vector<Bytes>& v) { return {v.begin(), v.end()}; }

TEST(RegularInflections, FollowTheSpellingRules) {
  const builder::WordClass noun{true, false}, verb{false, true}, both{true, true}, neither{};
  struct Case {
    const char* word;
    builder::WordClass c;
    std::set<Bytes> forms;
  };
  const Case cases[] = {
      {"study", both, {"studies", "studying", "studied"}},  // y after a consonant
      {"play", verb, {"plays", "playing", "played"}},       // y after a vowel
      {"laugh", verb, {"laughs", "laughing", "laughed"}},
      {"stop", verb, {"stops", "stopping", "stopped"}},  // one syllable: doubled only
      {"visit", verb, {"visits", "visiting", "visitting", "visited", "visitted"}},  // longer: both
      {"quit", verb, {"quits", "quitting", "quitted"}},  // the "u" of "qu" is no vowel
      {"hope", verb, {"hopes", "hoping", "hoped"}},      // a silent "e" dropped
      {"see", verb, {"sees", "seeing", "seed"}},         // not after "ee"
      {"be", verb, {"bes", "being", "bed"}},
      {"lie", verb, {"lies", "lying", "lied"}},
      {"box", both, {"boxes", "boxing", "boxed"}},  // no doubled x
      {"watch", both, {"watches", "watching", "watched"}},
      {"bus", noun, {"buses", "busses"}},
      {"class", noun, {"classes"}},
      {"go", verb, {"gos", "goes", "going", "goed"}},
      {"city", noun, {"cities"}},
      {"day", noun, {"days"}},
      {"new", neither, {}},  // an adjective has no forms
      {"ice cream", noun, {}},
      {"don't", verb, {}},
      {"x", noun, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AsSet(builder::RegularInflections(c.word, c.c)), c.forms) << c.word;
}

TinyLexicon FormsLexicon() {
  TinyLexicon lex;
  lex.lemmas = {{"study", "nv"}, {"laugh", "nv"}, {"stop", "nv"},  {"hope", "nv"},  {"box", "nv"},
                {"try", "nv"},   {"make", "nv"},  {"build", "nv"}, {"building", "n"}, {"see", "v"},
                {"seed", "nv"},  {"sing", "v"},   {"singe", "v"},  {"use", "nv"},   {"us", "n"},
                {"be", "v"},     {"leave", "nv"}, {"leaf", "n"},   {"new", "ar"},   {"her", ""}};
  lex.verb_exc = {"seed seed", "made make", "tried try", "studied study", "sang sing", "was be"};
  lex.noun_exc = {"leaves leaf leave"};
  return lex;
}

TEST(FormsOfOurWords, AreTheRegularFormsThatNoOtherWordCanClaim) {
  testsupport::TempDir tmp;
  builder::EnglishLexicon english;
  builder::Diagnostics diags;
  ASSERT_TRUE(english.Load(FormsLexicon().Write(tmp.path()), diags)) << Errors(diags);
  const std::vector<Bytes> ours = {"study", "laugh", "stop", "hope", "box", "try",  "make",  "build",
                                   "building", "see", "sing", "us",  "be",  "leave", "new", "her"};
  const std::unordered_set<Bytes> forms = builder::FormsOfOurWords(ours, english);
  struct Case {
    const char* form;
    bool left_out;
  };
  const Case cases[] = {
      {"studies", true},   {"studied", true},  {"studying", true},  {"laughs", true},   {"laughed", true},
      {"laughing", true},  {"stopped", true},  {"stopping", true},  {"hoped", true},    {"hoping", true},
      {"boxes", true},     {"tries", true},    {"tried", true},     {"trying", true},   {"makes", true},
      {"making", true},    {"builds", true},   {"sees", true},      {"seeing", true},   {"sings", true},
      {"being", true},     {"leaving", true},
      {"building", false},  // one of our headwords itself
      {"stoped", false},    // not a spelling of "stop"
      {"seed", false},      // WordNet gives it to "seed", not to "see"
      {"singed", false},    // a form of "singe" as well
      {"singing", false},
      {"uses", false},      // of "use", which is not ours, rather than of "us"
      {"leaves", false},    // of "leaf" as well
      {"news", false},      // "new" is no noun or verb
      {"hers", false},
  };
  for (const Case& c : cases) EXPECT_EQ(forms.count(c.form) > 0, c.left_out) << c.form;
}

// --- The lesson word check of a padded build -------------------------------------

// Our entries for every word the fixture lessons hold besides the words under
// test (the tutorial's practice paragraph, the placeholders, the titles).
std::vector<std::pair<std::string, std::string>> OurWords() {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const char* w : {"my", "friend", "live", "in", "small", "house", "near", "the", "river", "every", "morning",
                        "he", "drink", "cup", "of", "green", "tea", "then", "ride", "his", "bike", "to",
                        "office", "city", "this", "lesson", "is", "still", "empty", "text", "we", "she", "they",
                        "two", "study", "laugh", "plant", "words"})
    rows.push_back({w, std::string("nghĩa của ") + w});
  return rows;
}

struct PaddedBuild {
  builder::BuildResult result;
  fs::path out;
};

// Lesson 16 holds SENTENCES (one word each is enough). The padding holds
// every word of the tiny word lists that is not left out: "laughe", which
// WordNet does not know, stands in the way of "laughed" and goes; "plante",
// which it knows, stands in the way of "planted", which stays.
PaddedBuild BuildPadded(const testsupport::TempDir& tmp, const std::vector<std::string>& sentences) {
  TinyLexicon lex;
  lex.lemmas = {{"study", "nv"},
                {"laugh", "nv"},
                {"plant", "nv"},
                {"plante", "n", "a cutting of a plant"},
                {"zebra", "n", "a striped animal"}};
  lex.words = {"studies", "studied", "laughed", "laughe", "plante", "planted", "zebra"};
  for (char c = 'a'; c <= 'j'; ++c) lex.words.push_back(std::string("fillerword") + c);
  const std::size_t left_out = 4;  // studies, studied, laughed and laughe

  builder::DictionaryFixture dict;
  dict.main = OurWords();
  builder::SourceFiles files = builder::DictionarySources(dict);
  const std::string& main = files["dict/main.tsv"];
  const long own = static_cast<long>(std::count(main.begin(), main.end(), '\n'));
  std::string lesson = "T: Words\nt: Từ ngữ\n";
  for (const std::string& s : sentences) lesson += "S: " + s + "\ns: Câu.\n";
  builder::ReadingFixture lessons;
  lessons.reading[16] = lesson;
  lessons.recordings = false;
  lessons.documents = false;
  files.merge(builder::ReadingSources(lessons));

  builder::BuildOptions o;
  o.sources = files;
  o.out_dir = fs::path(tmp.path()) / "data";
  o.size = builder::Size::kTiny;
  o.partial = true;
  o.english = TinyLexicon(lex).Write(fs::path(tmp.path()) / "lexicon");
  o.pad_main_to = own + static_cast<long>(lex.words.size() - left_out);
  return {builder::Build(o), o.out_dir};
}

TEST(LessonWordCheck, PassesWhenEveryWordEndsOnOurEntry) {
  testsupport::TempDir tmp;
  const PaddedBuild b = BuildPadded(tmp, {"We study.", "She studies.", "He studied.", "They laughed."});
  ASSERT_TRUE(b.result.ok) << Errors(b.result.diags);
  const std::string& report = b.result.report;
  EXPECT_NE(report.find("3 inflected forms of our headwords left out, 1 of the lists' words that WordNet does not "
                        "know left out as they stood in their way (laughe), 1 kept as their look-up would stop on "
                        "another English word (planted -> plante)"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("(studies -> study, studied -> study)"), std::string::npos) << report;
  EXPECT_NE(report.find("laughed -> laugh"), std::string::npos) << report;  // by a prefix
  // The forms left out are no headwords; the padding words are.
  const buildertest::LoadedDictionaries d(b.out);
  for (const char* word : {"studies", "studied", "laughed", "laughe"}) EXPECT_FALSE(d.FindWord(word).first) << word;
  for (const char* word : {"plante", "planted", "zebra", "fillerworda"}) EXPECT_TRUE(d.FindWord(word).first) << word;
}

TEST(LessonWordCheck, FailsNamingTheLessonTheWordAndWhatItFound) {
  struct Case {
    const char* sentence;
    const char* error;  // after "reading/016.txt:5: "
  };
  const Case cases[] = {
      {"The fillerwordas.",
       "the word \"fillerwordas\" is looked up by a prefix as the headword \"fillerworda\", which has the shared "
       "placeholder entry, not one of our own Vietnamese entries"},
      {"They planted.",
       "the word \"planted\" is looked up as it stands as the headword \"planted\", which has the shared "
       "placeholder entry"},
      {"Two zebras.",
       "the word \"zebras\" is looked up by a prefix as the headword \"zebra\", which has an English WordNet "
       "gloss, not one of our own Vietnamese entries"},
      {"A qzx.",
       "the word \"qzx\" finds no entry in the main dictionary: not as it stands, not by its base form, not by a "
       "prefix of two letters or more; give it an entry of our own in dict/main.tsv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    testsupport::TempDir tmp;
    const PaddedBuild b = BuildPadded(tmp, {"We study.", c.sentence});
    EXPECT_FALSE(b.result.ok);
    const std::string errors = Errors(b.result.diags);
    EXPECT_NE(errors.find(std::string("reading/016.txt:5: ") + c.error), std::string::npos) << errors;
    EXPECT_EQ(b.result.diags.errors().size(), 1u) << errors;
    EXPECT_FALSE(fs::exists(b.out)) << "nothing is written";
  }
}

}  // namespace
