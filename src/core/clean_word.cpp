/*
 * Turns a word into its search form: lower case, one leading mark dropped, unkept characters
 * turned into single blanks, then trimmed.
 */
#include "core/clean_word.h"

#include "platform/vbrt.h"

namespace lumeran {

namespace {
bool Kept(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ',' || c == '\'' || c == '.' || c == ' ' ||
         c == 224 || c == 225 || c == 226 || c == 232 || c == 233 || c == 234 || c == 243 || c == 245;
}
}  // namespace

Bytes CleanWord(const Bytes& word) {
  if (word.size() <= 1) return platform::Trim(word);
  Bytes w = platform::LCase(word);
  if (!w.empty() && (w[0] == '\'' || w[0] == '(' || w[0] == '/')) w.erase(0, 1);
  Bytes out;
  out.reserve(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    const auto c = static_cast<unsigned char>(w[i]);
    if (Kept(c)) {
      out += static_cast<char>(c);
    } else if (!out.empty() && (i == 0 || w[i - 1] != ' ')) {
      out += ' ';
    }
  }
  return platform::Trim(out);
}

}  // namespace lumeran
