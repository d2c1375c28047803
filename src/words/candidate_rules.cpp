/*
 * Tests the shape of a variant and steps through a word's variants by removing hyphens from the
 * front; for "a-b-c" these are "a-b-c", "ab-c" and "abc".
 */
#include "words/candidate_rules.hpp"

#include <string>

namespace words {

bool has_candidate_shape(std::string_view v) {
  const size_t n = v.size();
  if (n < 3 || n > 63) return false;
  return v[0] != '-' && v[n - 1] != '-' && v[2] != '-' && (n < 4 || v[3] != '-');
}

bool drop_first_hyphen(std::string& variant) {
  const size_t p = variant.find('-');
  if (p == std::string::npos) return false;
  variant.erase(p, 1);
  return true;
}

bool keep_last_hyphens(std::string_view word, std::string& out) {
  constexpr size_t LONGEST = 63;
  size_t others = 0;
  for (const char c : word) others += c != '-';
  if (others > LONGEST) return false;
  size_t from = word.size();
  // Stops just on the 63rd hyphen from the end, or at 0 when there are fewer, and then nothing is
  // dropped.
  for (size_t hyphens = 0; from > 0 && hyphens < LONGEST;) hyphens += word[--from] == '-';
  out.clear();
  for (size_t i = 0; i < from; ++i) {
    if (word[i] != '-') out.push_back(word[i]);
  }
  out.append(word.substr(from));
  return true;
}

}  // namespace words
