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

// One distinct word; ids number the words in the order they were first added.
struct WordEntry {
  uint32_t offset;  // of its bytes in the arena
  uint8_t length;
};

// A slot of the index: the word's first 16 bytes, zero-padded, so that most lookups end in the
// slot, its id + 1 (0 for an empty slot), and its position, so that counting it needs nothing
// else.
struct IndexSlot {
  uint64_t head[2];
  uint32_t id_plus_one;
  uint32_t length;
  uint32_t position;  // 0-based: order[position] is the id
  uint32_t unused;
};

// The position of a word that was refused: it is remembered, but not in the order.
inline constexpr uint32_t REFUSED = UINT32_MAX;

struct WordTable {
  std::string arena;               // the words' bytes, each zero-padded to whole 8-byte chunks
  std::vector<WordEntry> entries;  // by id, refused words included
  std::vector<uint32_t> slot_of;   // by id: the index slot that holds the word
  // By 0-based position: order[k] is the id of the entry at position k + 1, counts[k] its count
  // (kept by position, so that a raised count and the one before it are neighbours).
  std::vector<uint32_t> order;
  std::vector<int64_t> counts;
  // Open-addressing index from a word to its id, found from the upper bits of the word's hash.
  std::vector<IndexSlot> slots;
  int index_shift = 64;  // the hash shifted by this gives the first slot to look at
  int64_t capacity = MAX_WORDS;
  bool overflowed = false;  // a new word arrived when the table was full
};

// counted: the word was in the table; added: it is now; refused: accept_new said no;
// table_full: it was accepted but the table had no room.
enum class Registration { counted, added, refused, table_full };

void empty_table(WordTable& table, int64_t capacity = MAX_WORDS);
int64_t table_size(const WordTable& table);
std::string_view word_of(const WordTable& table, uint32_t id);
// Positions are 1-based.
std::string_view word_at(const WordTable& table, int64_t position);
int64_t count_at(const WordTable& table, int64_t position);
// Notes the 0-based positions of the entries after they have been moved: position_of[id] for
// each id, REFUSED for the refused words.
void set_positions(WordTable& table, const std::vector<uint32_t>& position_of);

// What a lookup needs of a word: its first 16 bytes zero-padded, and its hash.
struct WordKey {
  uint64_t head[2];
  uint64_t hash;
};

// `word` has at most 63 bytes, as for register_word.
WordKey word_key(std::string_view word);
// The same key, read in whole 8-byte chunks: the simd::PADDING bytes from `word` on must be
// readable.
WordKey padded_word_key(const char* word, size_t length);

// Asked once for each word that is not in the table yet: may it be added?
using AcceptNew = bool (*)(const void* context, std::string_view word);

// Counts `word` (at most 63 bytes); a word that is not in the table yet is added only when
// `accept_new` is null or says so, and the table has room. A refused word is remembered and
// refused again without asking, so `accept_new` must answer the same for the same word.
Registration register_word(WordTable& table, std::string_view word, AcceptNew accept_new = nullptr,
                           const void* context = nullptr);

// A word of at most 63 bytes; the simd::PADDING bytes from its first on must be readable.
struct WordSpan {
  const char* bytes;
  size_t length;
};

// Registers the words in their order, as register_word does one by one.
void register_words(WordTable& table, const WordSpan* words, size_t count, AcceptNew accept_new,
                    const void* context);

// A word found elsewhere (on any thread), with the hash of its key: its bytes stand at `at` in
// the first of two ranges, or at `at - IN_SECOND` in the second, followed by the readable bytes
// that register_words asks for.
struct HashedWord {
  uint64_t hash;
  uint32_t at;
  uint32_t length;
};
inline constexpr uint32_t IN_SECOND = uint32_t{1} << 31;

inline HashedWord hashed_word(const char* word, size_t length, uint32_t at) {
  return HashedWord{padded_word_key(word, length).hash, at, static_cast<uint32_t>(length)};
}

// Registers the words in their order, as register_words does.
void register_hashed_words(WordTable& table, const char* first, const char* second,
                           const HashedWord* words, size_t count, AcceptNew accept_new,
                           const void* context);

}  // namespace words
