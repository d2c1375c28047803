// The literal model of the word table and the sort (literal_model.hpp) with the rules of the
// three result files, used to build expected output for inputs too large to work out by hand.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"
#include "literal_model.hpp"

namespace e2e {

using ModelTable = std::vector<std::pair<std::string, long long>>;

inline void model_register(ModelTable& t, const std::string& w) {
  literal_model::register_word(t, w);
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
  return static_cast<int>(literal_model::gap_sort(
      t, [r](const auto& a, const auto& b) { return model_exchange(r, a, b); }));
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
