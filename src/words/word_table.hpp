// The table of distinct candidates with their counts. Entries keep the order of their first
// registration, changed only by one-step moves toward the front: when a raised count is now
// greater than the count of the entry before it, the two exchange places.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace words {

inline constexpr int64_t MAX_WORDS = 1'000'000;

struct WordTable {
  // Per word id, in the order the words were first added.
  std::string arena;
  std::vector<uint32_t> offsets;
  std::vector<uint8_t> lengths;
  std::vector<int64_t> counts;
  // order[k] is the id of the entry at position k + 1; position[id] is the reverse.
  std::vector<uint32_t> order;
  std::vector<uint32_t> position;
  // Open-addressing index from a word to its id: id + 1 and the upper hash bits per slot.
  std::vector<uint64_t> slots;
  int64_t capacity = MAX_WORDS;
  bool overflowed = false;  // a new word arrived when the table was full
};

enum class Registration { counted, added, table_full };

void empty_table(WordTable& table, int64_t capacity = MAX_WORDS);
int64_t table_size(const WordTable& table);
std::string_view word_of(const WordTable& table, uint32_t id);
// Positions are 1-based.
std::string_view word_at(const WordTable& table, int64_t position);
int64_t count_at(const WordTable& table, int64_t position);

// Counts `word` (at most 63 bytes); a word that is not in the table yet is added only when
// `accept_new` is empty or says so (it is asked once per new word) and the table has room.
Registration register_word(WordTable& table, std::string_view word,
                           const std::function<bool()>& accept_new = {});

}  // namespace words
