// A literal model of the word table and the sort, step by step as the rules describe them
// (linear-scan lookup, pass-by-pass exchanges), used to build expected output for inputs too
// large to work out by hand.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

using ModelTable = std::vector<std::pair<std::string, long long>>;

inline void model_register(ModelTable& t, const std::string& w) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].first != w) continue;
    ++t[i].second;
    if (i > 0 && t[i].second > t[i - 1].second) std::swap(t[i], t[i - 1]);
    return;
  }
  t.emplace_back(w, 1);
}

enum class ModelRule { by_count, alphabetical, by_length };

inline bool model_exchange(ModelRule r, const std::pair<std::string, long long>& a,
                           const std::pair<std::string, long long>& b) {
  switch (r) {
    case ModelRule::by_count:
      return a.second < b.second;
    case ModelRule::alphabetical:
      return a.first > b.first;
    case ModelRule::by_length:
      return a.first.size() < b.first.size();
  }
  return false;
}

// Returns the number of passes.
inline int model_sort(ModelTable& t, ModelRule r) {
  long long n = static_cast<long long>(t.size());
  long long gap = n;
  int passes = 0;
  for (;;) {
    gap = gap / 2 == 0 ? 1 : gap / 2;
    int swaps = 0;
    for (long long i = 0; i + gap < n; ++i) {
      if (model_exchange(r, t[i], t[i + gap])) {
        std::swap(t[i], t[i + gap]);
        ++swaps;
      }
    }
    ++passes;
    if (swaps == 0 && gap == 1) return passes;
  }
}

}  // namespace e2e
