// The index of the words found by several threads at once: each thread turns the candidates of
// its block into word numbers, finding a word that any thread has added or adding it, so that
// the one thread that counts in text order handles numbers only. A number names a word for the
// whole run; numbers are dense but not in text order, and say nothing about the table's order.
//
// What the table must decide for a word that is new to it, and that does not depend on the
// order of the text, is decided here once: a word the filter refuses is remembered as refused
// and is never handed on.
//
// Thread safety: any number of Inserters, one for each thread, resolve words at the same time:
// a find reads the slots without a lock, an insert claims an empty slot with compare-and-swap
// after the word's bytes and entry are written, so a word found is whole. Growing the index or
// giving it a new key rebuilds it while no resolution runs: each resolution holds the index's
// gate shared, a rebuild holds it alone, and a thread that must rebuild lets its own share go
// first. word() and number_count() are for when no resolution runs.
//
// Invariants:
// - A word has at most one number, held by exactly one slot, which also says where its bytes
//   stand; the bytes never change.
// - Every slot is at most MAX_DISPLACEMENT slots after the one its hash points to; an insertion
//   that would go further gives the index a new key (see WordTable).
// - The index holds at most as many words as its limits allow, whatever the text: threads that
//   find the workers' limit reached hand a new word on unresolved, and the counting thread adds
//   a word only for a table that has room, so that the words it adds are at most the table's
//   capacity.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "words/word_hash.hpp"
#include "words/word_span.hpp"
#include "words/word_table.hpp"

namespace words {

class SharedIndex {
 public:
  // In place of a number: a new word that a worker could not add, which the counting thread
  // resolves (see Inserter::resolve_new).
  static constexpr uint32_t UNRESOLVED = UINT32_MAX;
  // What resolve_new gives for a word that is not counted: a refused word, and a new one for
  // which the table has no room.
  static constexpr uint32_t NOT_COUNTED = UINT32_MAX - 1;
  static constexpr uint32_t NO_ROOM = UINT32_MAX - 2;
  // Word numbers are below this.
  static constexpr uint32_t NUMBER_LIMIT = 1u << 24;

  // For a table of `capacity` words and up to `threads` Inserters at once; `filter` decides which
  // new words are refused, and must outlive the index. The key is random, or `key` and the keys
  // that follow from it.
  SharedIndex(int64_t capacity, int threads, const NewWordFilter& filter);
  SharedIndex(int64_t capacity, int threads, const NewWordFilter& filter, const HashKey& key);
  SharedIndex(const SharedIndex&) = delete;
  SharedIndex& operator=(const SharedIndex&) = delete;
  ~SharedIndex();

  // An UNRESOLVED number: where it stands among the numbers, and which of the words it is.
  struct Unresolved {
    size_t at;
    size_t word;
  };

  // One thread's way into the index, with the numbers and the room for words it has taken.
  class Inserter {
   public:
    // `counting`: the thread that counts in text order, which may add words past the workers'
    // limit.
    explicit Inserter(SharedIndex& index, bool counting = false)
        : index_(index), counting_(counting) {}
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // Appends to `numbers` the numbers of `count` words that were hashed under the key of
    // `key`, in their order, leaving out refused words and giving UNRESOLVED for a new word
    // that the workers' limit leaves out, which `unresolved` then names. Their bytes stand at their
    // places in `first` or `second`. Returns the key the index has now, for the words hashed next.
    // REQUIRES: words as word_span.hpp hands them on.
    IndexKey resolve(const char* first, const char* second, const HashedWord* words, size_t count,
                     const IndexKey& key, std::vector<uint32_t>& numbers,
                     std::vector<Unresolved>& unresolved);
    // For the counting thread: the number of `word`, adding it when it is new, accepted and
    // `room` says the table can take it; NOT_COUNTED for a refused word, NO_ROOM for a new one
    // without room.
    // REQUIRES: word as word_span.hpp hands it on.
    uint32_t resolve_new(const char* word, size_t length, bool room);

   private:
    friend class SharedIndex;
    SharedIndex& index_;
    const bool counting_;
    uint32_t next_ = 0;  // the numbers taken, next_ to batch_end_
    uint32_t batch_end_ = 0;
    size_t room_ = 0;  // the arena's bytes taken, room_ to room_end_
    size_t room_end_ = 0;
  };

  // The key of the index with its generation.
  // REQUIRES: no resolution runs.
  IndexKey key() const { return IndexKey{key_, generation_}; }
  // Every number is below this.
  uint32_t number_limit() const { return total_limit_; }
  // One more than the highest number given.
  // REQUIRES: no resolution runs.
  uint32_t number_count() const;
  // The words by their numbers (empty for a number not given).
  // REQUIRES: no resolution runs.
  std::vector<std::string_view> words_by_number() const;
  // The same in parts, on several threads at once: the words of the slots from `first` to
  // before `end` go into `words` (number_count() long) at their numbers.
  size_t slot_count() const { return slots_.size(); }
  void place_words_by_number(std::string_view* words, size_t first, size_t end) const;
  // The times the index took a new key.
  int64_t rekeys() const { return generation_; }

 private:
  enum class Found { word, absent };
  struct Probe {
    Found found;
    uint64_t slot;  // the word's slot value, when found
    size_t at;      // the slot, or the empty slot where it belongs
  };

  Probe find(const char* word, size_t length, uint64_t hash) const;
  // Adds the word with the number and room of `inserter`; the word's slot value, or 0 when the
  // slot it would take is too far from where its hash points.
  uint64_t insert(Inserter& inserter, const char* word, size_t length, uint64_t hash, bool refused,
                  size_t from);
  // Numbers and room for `inserter`; false when its limit is reached. May rebuild, letting the
  // caller's share of the gate go meanwhile.
  bool take_number(Inserter& inserter);
  bool take_room(Inserter& inserter, size_t length);
  // The number of `word`, adding it when it is new and the limits allow; otherwise as resolve
  // and resolve_new say. `hash` was made under the key of `generation`; both are made anew
  // when the index has another.
  uint32_t number_of(Inserter& inserter, const char* word, size_t length, uint64_t& hash,
                     int64_t& generation, bool counting_with_room);

  void enter() const;
  void leave() const;
  // With the gate shared by the caller: rebuilds in twice the slots (`grow`) or under a new key,
  // unless another thread has done so since the caller saw `generation` and `slot_count`.
  void rebuild(bool grow, int64_t generation, size_t slot_count);
  // Places every word anew in `slot_count` slots; false, with the slots as they were, when one
  // lands too far from where its hash points.
  bool place_all(size_t slot_count);
  size_t home_slot(uint64_t hash) const {
    return static_cast<size_t>(slot_hash(key_, hash) >> shift_);
  }

  const NewWordFilter& filter_;
  const uint32_t workers_limit_;  // numbers the workers may take
  const uint32_t total_limit_;    // numbers in all, the counting thread's included
  const size_t arena_size_;
  bool key_given_;
  HashKey key_;
  int64_t generation_ = 0;
  // The words' bytes back to back, readable past each word as word_span.hpp asks.
  std::unique_ptr<char[], void (*)(void*)> arena_;
  std::atomic<uint32_t> numbers_taken_{0};
  std::atomic<size_t> arena_taken_{0};
  std::vector<std::atomic<uint64_t>> slots_;
  int shift_;

  // The gate: resolutions share it, a rebuild holds it alone; a waiting rebuild goes first.
  mutable std::mutex gate_;
  mutable std::condition_variable gate_changed_;
  mutable int sharing_ = 0;
  mutable int waiting_ = 0;
  mutable bool rebuilding_ = false;
};

}  // namespace words
