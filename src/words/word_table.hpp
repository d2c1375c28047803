// The table of distinct candidates with their counts. Entries keep the order of their first
// registration, changed only by one-step moves toward the front: when a raised count is now
// greater than the count of the entry before it, the two exchange places. The sorts of the
// results find orders of the entries and leave the table as it is. Positions are 1-based where a
// caller reads an entry, 0-based in the orders and keys of a sort.
//
// Invariants:
// - Every word ever registered has an id (ids number the words in the order they were
//   first registered), an entry with its offset and length, its bytes in the arena from a
//   multiple of 8 on, zero-padded to whole 8-byte chunks, and exactly one index slot, which
//   slot_of_ names.
// - A word in the order has a position p: order_[p] is its id and its slot's position is p, so
//   that a lookup needs nothing but the slot; position and slot are kept in step by every move.
// - counts_[p] is the count of the word at position p: counts are kept by position, so that a
//   raised count and the one before it are neighbours.
// - A refused word is remembered (its slot has the position REFUSED) but is not in the order.
// - Words counted elsewhere have ids, entries, bytes and positions, but no index slots.
// - size() <= capacity; the index has at least twice as many slots as it holds words.
// - Every word's slot is at most MAX_DISPLACEMENT slots after the one its hash points to: an
//   insertion that would go further gives the index a new random key. This bounds the work of
//   a lookup whatever words arrive, even for a key that is known.
// - After release_index() the table has no index: it is read, never registered to again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/overwrite_allocator.hpp"
#include "words/word_chunks.hpp"
#include "words/word_hash.hpp"
#include "words/word_span.hpp"

namespace words {

inline constexpr int64_t MAX_WORDS = 1'000'000;

// counted: the word was in the table; added: it is now; refused: the filter said no;
// table_full: it was accepted but the table had no room.
enum class Registration { counted, added, refused, table_full };

// Asked once for each word that is not in the table yet: may it be added?
class NewWordFilter {
 public:
  // REQUIRES: the same answer for the same word.
  virtual bool accept(std::string_view word) const = 0;

 protected:
  ~NewWordFilter() = default;
};

class WordTable {
 public:
  // An empty table for up to `capacity` words, its index keyed at random.
  explicit WordTable(int64_t capacity = MAX_WORDS);
  // The same with a given key, so that a test can build words that collide; the keys it takes
  // later follow from it (next_hash_key), so that such a test comes out the same every time.
  WordTable(int64_t capacity, const HashKey& key);

  // Counts `word`; a word that is not in the table yet is added only when `filter` is null or
  // accepts it, and the table has room. A refused word is remembered and refused again without
  // asking.
  // REQUIRES: word has at most MAX_WORD_LENGTH bytes.
  Registration register_word(std::string_view word, const NewWordFilter* filter = nullptr);
  // The key of the index with its generation.
  IndexKey index_key() const { return IndexKey{key_, rekeys_}; }
  // The hash of a word under `key`, on any thread.
  // REQUIRES: word as word_span.hpp hands it on.
  static HashedWord hashed_word(const HashKey& key, const char* word, size_t length, size_t offset,
                                bool in_second) {
    return HashedWord{word_hash(key, word, length), word_place(offset, in_second, length)};
  }
  // Registers the words in their order, as register_word does one by one.
  // REQUIRES: words as word_span.hpp hands them on.
  void register_words(const WordSpan* words, size_t count, const NewWordFilter* filter);

  // For words counted elsewhere (numbered_counts.hpp), written from several threads at once:
  // room for `words` words at the positions 1 to `words`, whose bytes, each word padded to whole
  // chunks (padded_length), take `padded_bytes` in all; then set_counted() writes each of them.
  // Such words are not in the index: a table takes either registrations or counted words.
  // REQUIRES: an empty table.
  void make_room_counted(size_t words, size_t padded_bytes);
  // Writes the word at position k+1 with its count; its padded bytes start `offset` bytes after
  // those of the first word. Calls for different positions may run at once.
  // REQUIRES: make_room_counted() for more than k words; `word` not in the table, at most
  // MAX_WORD_LENGTH bytes, its padded bytes after those of the words before it and within the
  // room.
  void set_counted(size_t k, size_t offset, std::string_view word, int64_t count);
  void note_overflow() { overflowed_ = true; }

  int64_t size() const { return static_cast<int64_t>(order_.size()); }
  int64_t capacity() const { return capacity_; }
  // Whether a new word arrived when the table was full.
  bool overflowed() const { return overflowed_; }
  // REQUIRES: 1 <= position <= size().
  std::string_view word_at(int64_t position) const {
    return word_of(order_[static_cast<size_t>(position - 1)]);
  }
  // REQUIRES: 1 <= position <= size().
  int64_t count_at(int64_t position) const { return counts_[static_cast<size_t>(position - 1)]; }

  // What word_at and count_at of `position` read, asked of memory ahead of them in three
  // steps (0, 1, 2), each of which reads what the step before brought: a caller that walks the
  // positions in an order of its own gives each step its own distance ahead, so that the
  // three dependent misses of an entry overlap with the work on the entries before it.
  // REQUIRES: 1 <= position <= size(); 0 <= step <= 2.
  void prefetch_at(int64_t position, int step) const {
    const auto p = static_cast<size_t>(position - 1);
    if (step == 0) {
      __builtin_prefetch(order_.data() + p);
      __builtin_prefetch(counts_.data() + p);
    } else if (step == 1) {
      __builtin_prefetch(entries_.data() + order_[p]);
    } else {
      __builtin_prefetch(arena_.data() + entries_[order_[p]].offset);
    }
  }
  // Gives the index back to the system; the sorts and the result files need only the order,
  // the counts and the words. No word may be registered afterward.
  void release_index();

  // By 0-based position: the rank of each word in the byte order of the words (0 for the
  // first), which for words of ASCII bytes is the order of compare_text.
  std::vector<uint32_t> alphabetical_ranks() const;

  // The index slots looked at by the registrations of new words so far, and the times the
  // index took a new key: what the bound on lookups costs.
  int64_t insertion_probes() const { return insertion_probes_; }
  int64_t rekeys() const { return rekeys_; }

 private:
  // The bits of a word's hash; the upper ones pick its slot.
  static constexpr int HASH_BITS = 64;
  struct Entry {
    uint32_t offset;  // of its bytes in the arena
    uint8_t length;
  };
  // A slot of the index: the word's first 16 bytes, zero-padded, so that most lookups end in
  // the slot, its id + 1 (0 for an empty slot), and its position, so that counting it needs
  // nothing else.
  struct Slot {
    uint64_t head[2];
    uint32_t id_plus_one;
    uint32_t length;
    uint32_t position;  // order_[position] is the id, or REFUSED
    uint32_t unused;
  };
  // What a lookup needs of a word: its first 16 bytes zero-padded, and its hash.
  struct Key {
    uint64_t head[2];
    uint64_t hash;
  };

  Key padded_word_key(const char* word, size_t length) const;
  Key word_key(std::string_view word) const;
  size_t home_slot(uint64_t hash) const {
    return static_cast<size_t>(slot_hash(key_, hash) >> index_shift_);
  }
  size_t find_slot(std::string_view word, const Key& key) const;
  Registration register_with_key(std::string_view word, const Key& key,
                                 const NewWordFilter* filter);
  Registration register_new(std::string_view word, const Key& key, size_t slot,
                            const NewWordFilter* filter);
  Registration add_to_order(std::string_view word, const Key& key, size_t slot);
  uint32_t store_word(std::string_view word, const Key& key, size_t slot, uint32_t position);
  // Appends the word's entry and its bytes, zero-padded to whole chunks; returns its id.
  uint32_t store_bytes(std::string_view word);
  // Writes the word at `offset` of the arena with the zeros that pad it to whole chunks.
  void write_padded(size_t offset, std::string_view word);
  void count_existing(Slot& slot);
  Key stored_key(uint32_t id) const;
  bool place_words(const std::vector<uint32_t>& position_of, size_t slot_count);
  void rebuild_index(size_t slot_count);
  // A new key, for when a word would stand too far from where its hash points.
  void take_new_key();
  std::string_view word_of(uint32_t id) const {
    return std::string_view(arena_.data() + entries_[id].offset, entries_[id].length);
  }

  // Arrays that make_room_counted() sizes without writing them, for the threads that fill them.
  template <class T>
  using Room = std::vector<T, text::OverwriteAllocator<T>>;
  Room<char> arena_;               // the words' bytes, each zero-padded to whole 8-byte chunks
  Room<Entry> entries_;            // by id, refused words included
  std::vector<uint32_t> slot_of_;  // by id: the index slot that holds the word
  Room<uint32_t> order_;           // by position: the id
  Room<int64_t> counts_;           // by position: the count
  // Open-addressing index from a word to its id, found from the upper bits of the word's hash.
  std::vector<Slot> slots_;
  int index_shift_ = HASH_BITS;  // the hash shifted by this gives the slot where a lookup starts
  HashKey key_;
  bool key_given_ = false;
  int64_t capacity_;
  bool overflowed_ = false;
  int64_t insertion_probes_ = 0;
  int64_t rekeys_ = 0;
};

}  // namespace words
