// The table of distinct candidates with their counts. Entries keep the order of their first
// registration, changed only by one-step moves toward the front: when a raised count is now
// greater than the count of the entry before it, the two exchange places.
#pragma once

#include <cstdint>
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

// Counts `word`; a word that is not in the table yet is added only when `accept_new` says so
// (it is asked once per new word) and the table has room.
template <typename AcceptNew>
Registration register_word(WordTable& table, std::string_view word, AcceptNew&& accept_new);
Registration register_word(WordTable& table, std::string_view word);

// Internals of register_word.
uint64_t word_hash(std::string_view word);
size_t find_slot(const WordTable& table, std::string_view word, uint64_t hash);
void count_existing(WordTable& table, uint32_t id);
Registration add_word(WordTable& table, std::string_view word, uint64_t hash, size_t slot);

template <typename AcceptNew>
Registration register_word(WordTable& table, std::string_view word, AcceptNew&& accept_new) {
  const uint64_t hash = word_hash(word);
  const size_t slot = find_slot(table, word, hash);
  const uint64_t entry = table.slots[slot];
  if (entry != 0) {
    count_existing(table, static_cast<uint32_t>(entry) - 1);
    return Registration::counted;
  }
  if (!accept_new()) return Registration::counted;
  return add_word(table, word, hash, slot);
}

}  // namespace words
