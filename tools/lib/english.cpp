/*
 * Loads a lexicon from WordNet and the two word lists, then answers lookups from it. Load reads
 * the four index files into a map from single-word lemma to a per-part tagged count and first
 * synset offset. It keeps each data file whole, so Glosses can cut out the line at an offset. It
 * then reads the exception lists and finally the word lists. Each accepted list word becomes a
 * candidate whose tier depends on Knows, so the WordNet steps must come first. Queries made before
 * Load, or after a failed read, find nothing for the missing parts.
 */
#include "lib/english.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "core/clean_word.h"
#include "lib/source_text.h"

namespace builder {

namespace fs = std::filesystem;

// Each byte is XORed into the state and then multiplied by the 64-bit FNV prime. Bytes are taken
// as unsigned char, so bytes above 0x7F hash the same whatever the signedness of char. Empty input
// returns the seed unchanged.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

// Lists the same twelve paths that Load reads: two word lists, an index and data file for each of
// the four parts, and two exception lists.
std::vector<fs::path> EnglishSources::Files() const {
  std::vector<fs::path> files = {word_list, more_words};
  for (const char* pos : {"noun", "verb", "adj", "adv"}) {
    files.push_back(wordnet_dir / (std::string("index.") + pos));
    files.push_back(wordnet_dir / (std::string("data.") + pos));
  }
  files.push_back(wordnet_dir / "noun.exc");
  files.push_back(wordnet_dir / "verb.exc");
  return files;
}

namespace {

// Index order is shared with Lemma's arrays and data_: 0 noun, 1 verb, 2 adj, 3 adv. IsNoun and
// IsVerb depend on 0 and 1.
constexpr const char* kPosNames[4] = {"noun", "verb", "adj", "adv"};
constexpr const char* kPosLabels[4] = {"n.", "v.", "adj.", "adv."};

// Binary mode keeps every byte, CRs included, so the byte offsets in the index files land on the
// right lines of the data text. It returns false only when the file cannot be opened.
bool ReadWhole(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The second byte of the UTF-8 forms (C3 xx) of à á â è é ê ó õ.
bool AccentedTail(unsigned char b) {
  return b == 0xA0 || b == 0xA1 || b == 0xA2 || b == 0xA8 || b == 0xA9 || b == 0xAA || b == 0xB3 || b == 0xB5;
}

// Lower-case words made of ASCII and the eight accented letters that
// headwords may hold, beginning with a letter, of two characters or more,
// possessive forms left out.
bool AcceptableWord(std::string_view w) {
  if (w.size() < 2) return false;
  if (w.size() >= 2 && w.substr(w.size() - 2) == "'s") return false;
  const auto first = static_cast<unsigned char>(w[0]);
  // A first byte of 0xC3 is only the lead of an accented letter; the loop below checks that its
  // second byte is one of the eight.
  if (!(first >= 'a' && first <= 'z') && first != 0xC3) return false;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const auto b = static_cast<unsigned char>(w[i]);
    if (b < 0x80) {
      // Control bytes, DEL and capitals are refused; digits, hyphens and apostrophes elsewhere in
      // the word pass.
      if (b < 0x20 || b == 0x7F || (b >= 'A' && b <= 'Z')) return false;
    } else if (b == 0xC3 && i + 1 < w.size() && AccentedTail(static_cast<unsigned char>(w[i + 1]))) {
      // The two-byte letter counts as one character. So "é" alone (2 bytes, 1 character) is
      // refused, while "aé" (3 bytes, 2 characters) is accepted.
      ++i;
    } else {
      // Any other byte above 0x7F is refused, as is a 0xC3 at the end of the word or one followed
      // by some other second byte.
      return false;
    }
    ++chars;
  }
  return chars >= 2;
}

// Tests the first byte of a cleaned key in pane bytes: a-z or one of eight listed byte values
// above 0x7F.
bool SectionLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || c == 224 || c == 225 || c == 226 || c == 232 || c == 233 || c == 234 ||
         c == 243 || c == 245;
}

// The words of a line, between runs of blanks.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> t;
  std::size_t i = 0;
  // Only spaces separate tokens, so a tab stays inside a token. The i > s test means leading or
  // trailing spaces add no empty token, and an empty line gives no tokens.
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t s = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > s) t.push_back(line.substr(s, i - s));
  }
  return t;
}

// Calls f(line) for every line of `text`.
template <typename F>
void ForEachLine(const std::string& text, F f) {
  std::size_t pos = 0;
  // A final newline yields no empty last line, because the loop stops at the end of the text.
  // Blank lines in the middle are passed on as empty views. Empty text makes no calls.
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    // Removing a trailing CR lets files with CRLF line ends split the same way.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    pos = end + 1;
  }
}

// The first definition of a WordNet gloss: up to its first ";", trimmed;
// empty when the gloss is only an example sentence.
std::string FirstDefinition(std::string_view gloss) {
  // When there is no ";", find returns npos and substr keeps the whole gloss. For example, ` a
  // small boat; "we rowed" ` gives "a small boat".
  std::size_t end = gloss.find(';');
  std::string_view def = gloss.substr(0, end);
  while (!def.empty() && def.front() == ' ') def.remove_prefix(1);
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  if (!def.empty() && def.front() == '"') return {};
  return std::string(def);
}

}  // namespace

bool EnglishLexicon::Load(const EnglishSources& sources, Diagnostics& diags) {
  // loaded_ is set before any reading, so a repeated call returns the first result, failure
  // included, without reading again.
  if (loaded_) return ok_;
  loaded_ = true;
  ok_ = true;

  // WordNet first: whether it knows a word decides the word's tier.
  index_.reserve(200000);
  for (int p = 0; p < 4; ++p) {
    const fs::path index_path = sources.wordnet_dir / (std::string("index.") + kPosNames[p]);
    const fs::path data_path = sources.wordnet_dir / (std::string("data.") + kPosNames[p]);
    std::string index_text;
    const bool have_index = ReadWhole(index_path, index_text);
    if (!have_index || !ReadWhole(data_path, data_[p])) {
      // Names the data file when the index was read, and otherwise the index. A part that fails is
      // skipped while the other parts still load.
      diags.Error({(have_index ? data_path : index_path).string(), 0},
                  "missing or unreadable (install the Debian package wordnet-base)");
      ok_ = false;
      continue;
    }
    ForEachLine(index_text, [&](std::string_view line) {
      // Header lines of the index files begin with a blank.
      if (line.empty() || line[0] == ' ') return;  // the licence text
      // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt offset...
      const std::vector<std::string_view> t = SplitBlanks(line);
      if (t.size() < 6) return;
      const std::string_view lemma = t[0];
      if (lemma.find('_') != std::string_view::npos) return;  // several words
      // Base 10 keeps zero-padded numbers, such as WordNet's offsets, from being read as octal.
      const long synsets = std::strtol(std::string(t[2]).c_str(), nullptr, 10);
      const long pointers = std::strtol(std::string(t[3]).c_str(), nullptr, 10);
      // Tokens run: 0 lemma, 1 pos, 2 synset_cnt, 3 p_cnt, then p_cnt pointer symbols, sense_cnt,
      // tagsense_cnt and the offsets. With p_cnt 2, tag_at is 7 and the first offset is at 8.
      const std::size_t tag_at = 4 + static_cast<std::size_t>(pointers) + 1;
      const std::size_t first_at = tag_at + 1;
      // The first_at check refuses a line too short for its stated pointer count.
      if (synsets < 1 || first_at >= t.size()) return;
      // operator[] creates a lemma with every offset at -1. Each part fills in only its own slot,
      // so one entry collects every part the lemma appears in.
      Lemma& l = index_[std::string(lemma)];
      l.tagged[p] = static_cast<int>(std::strtol(std::string(t[tag_at]).c_str(), nullptr, 10));
      l.first_offset[p] = std::strtol(std::string(t[first_at]).c_str(), nullptr, 10);
    });
  }

  // The exception lists: "form word [word...]" per line.
  for (const char* list : {"noun.exc", "verb.exc"}) {
    std::string text;
    if (!ReadWhole(sources.wordnet_dir / list, text)) {
      diags.Error({(sources.wordnet_dir / list).string(), 0},
                  "missing or unreadable (install the Debian package wordnet-base)");
      ok_ = false;
      continue;
    }
    ForEachLine(text, [&](std::string_view line) {
      const std::vector<std::string_view> t = SplitBlanks(line);
      if (t.size() < 2) return;
      // A form listed in both noun.exc and verb.exc gets the noun bases first, then the verb
      // bases, in one vector.
      std::vector<std::string>& words = exceptions_[std::string(t[0])];
      for (std::size_t k = 1; k < t.size(); ++k) words.emplace_back(t[k]);
    });
  }

  // Holds cleaned keys already taken across both lists. The first list is read first, so it wins a
  // shared key.
  std::unordered_set<Bytes> seen;
  const fs::path lists[2] = {sources.word_list, sources.more_words};
  // Indexed like lists, so each error names the package for the file that failed.
  const char* packages[2] = {"wamerican-huge", "wamerican-insane"};
  for (int li = 0; li < 2; ++li) {
    std::string text;
    if (!ReadWhole(lists[li], text)) {
      diags.Error({lists[li].string(), 0},
                  std::string("missing or unreadable (install the Debian package ") + packages[li] + ")");
      ok_ = false;
      continue;
    }
    ForEachLine(text, [&](std::string_view w) {
      if (!AcceptableWord(w)) return;
      // Words with a character that has no pane byte are dropped.
      std::optional<Bytes> x1 = TryPaneText(w);
      if (!x1) return;
      Bytes key = lumeran::CleanWord(*x1);
      if (key.size() < 2 || key.size() > 50 || !SectionLetter(static_cast<unsigned char>(key[0]))) return;
      if (!seen.insert(key).second) return;
      // Knows is asked with the UTF-8 list word. If no index file loaded, every word lands in tier
      // 1 or 3.
      const bool known = Knows(w);
      // The tier is li * 2 plus 1 when WordNet lacks the word: a second-list word that WordNet
      // lacks gets 1 * 2 + 1 = 3.
      candidates_.push_back({std::move(*x1), std::move(key), li * 2 + (known ? 0 : 1)});
    });
  }
  // Each key is hashed once here rather than on every comparison; the index points back into
  // candidates_.
  std::vector<std::pair<std::uint64_t, std::size_t>> order(candidates_.size());
  for (std::size_t i = 0; i < candidates_.size(); ++i) order[i] = {Fnv1a(candidates_[i].key), i};
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    const EnglishWord& x = candidates_[a.second];
    const EnglishWord& y = candidates_[b.second];
    if (x.tier != y.tier) return x.tier < y.tier;
    if (a.first != b.first) return a.first < b.first;
    // Keys are unique because of seen, so this comparison never ties and std::sort gives the same
    // order on every run.
    return x.key < y.key;
  });
  std::vector<EnglishWord> ranked;
  ranked.reserve(candidates_.size());
  // Moves each candidate into its ranked place; candidates_ is replaced whole on the next line.
  for (const auto& o : order) ranked.push_back(std::move(candidates_[o.second]));
  candidates_ = std::move(ranked);
  return ok_;
}

bool EnglishLexicon::HasPart(std::string_view word, int part) const {
  const auto it = index_.find(std::string(word));
  // part is not range-checked; an offset of -1 means the lemma has no entry for that part.
  return it != index_.end() && it->second.first_offset[static_cast<std::size_t>(part)] >= 0;
}

std::vector<std::string> EnglishLexicon::ExceptionBases(std::string_view form) const {
  const auto it = exceptions_.find(std::string(form));
  // Returns a copy, or an empty vector for a form no list gives.
  return it == exceptions_.end() ? std::vector<std::string>() : it->second;
}

int EnglishLexicon::Tagged(std::string_view word) const {
  auto it = index_.find(std::string(word));
  if (it == index_.end()) return 0;
  int n = 0;
  for (int t : it->second.tagged) n += t;
  return n;
}

std::vector<Gloss> EnglishLexicon::Glosses(std::string_view word) const {
  std::vector<Gloss> out;
  auto it = index_.find(std::string(word));
  if (it == index_.end()) return out;
  const Lemma& l = it->second;
  for (int p = 0; p < 4; ++p) {
    const long off = l.first_offset[p];
    // Skips parts the lemma lacks and offsets that fall past the loaded data text, such as when
    // the data file failed to load.
    if (off < 0 || static_cast<std::size_t>(off) >= data_[p].size()) continue;
    const std::string& data = data_[p];
    std::size_t end = data.find('\n', static_cast<std::size_t>(off));
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + off, end - static_cast<std::size_t>(off));
    // In a data line, the gloss follows the first " | ".
    const std::size_t bar = line.find(" | ");
    if (bar == std::string_view::npos) continue;
    std::string def = FirstDefinition(line.substr(bar + 3));
    if (def.empty()) continue;
    out.push_back({kPosLabels[p], std::move(def), l.tagged[p]});
  }
  // stable_sort keeps the noun, verb, adj, adv order among parts with equal tagged counts.
  std::stable_sort(out.begin(), out.end(), [](const Gloss& a, const Gloss& b) { return a.tagged > b.tagged; });
  return out;
}

}  // namespace builder
