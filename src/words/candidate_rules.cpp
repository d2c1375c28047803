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

}  // namespace words
