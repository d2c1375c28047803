// A literal model of the word table and the sort, step by step as the rules describe them
// (linear-scan lookup, pass-by-pass exchanges), used to build expected output for inputs too
// large to work out by hand.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"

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

// The console of a short run (no progress dots) whose text has `lines` lines, `converted`
// characters replaced through the tables and `distinct` different words.
inline std::string model_console(const std::string& name, int lines, int converted, size_t distinct,
                                 int forbidden = 0) {
  return banner() + std::to_string(forbidden) + " verbotene Domains eingelesen.\n" +
         "Zu analysierende Datei: " + name + "\nEinlesen" + std::to_string(lines) + " Zeilen \n" +
         std::to_string(converted) + " Extrazeichen gewandelt.\n" + std::to_string(distinct) +
         " Woerter gefunden.\n" + "Sortieren\nSortieren\nSortieren\n" + elapsed_line();
}

// The three result files of a run whose text gives `words` in their order, built with the
// literal model of the table and the sorts.
inline std::map<std::string, std::string> model_result_files(
    const std::vector<std::string>& words) {
  ModelTable table;
  for (const std::string& w : words) model_register(table, w);
  std::map<std::string, std::string> files;
  const std::pair<ModelRule, const char*> rules[] = {{ModelRule::by_count, "woerter.anzahl"},
                                                     {ModelRule::alphabetical, "woerter.liste"},
                                                     {ModelRule::by_length, "woerter.laenge"}};
  for (const auto& [rule, name] : rules) {
    model_sort(table, rule);
    std::vector<std::string> lines;
    for (const auto& [w, count] : table) {
      lines.push_back(rule == ModelRule::by_count ? " " + std::to_string(count) + " " + w : w);
    }
    files[name] = crlf(lines);
  }
  return files;
}

}  // namespace e2e
