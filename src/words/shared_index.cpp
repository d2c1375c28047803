#include "words/shared_index.hpp"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "words/word_chunks.hpp"

namespace words {

namespace {

constexpr int HASH_BITS = 64;
constexpr int INITIAL_SLOT_BITS = 12;
// Numbers a thread takes at a time, so that threads adding words do not all wait on one counter.
constexpr uint32_t NUMBER_BATCH = 64;
// Bytes of the arena a thread takes at a time, for the same reason.
constexpr size_t ARENA_ROOM = 4096;
// As the word table's bound, and for the same reason.
constexpr size_t MAX_DISPLACEMENT = 128;
// How far ahead of its lookup the slot of a word is requested from memory.
constexpr size_t PREFETCH_AHEAD = 16;
constexpr size_t BYTES_AHEAD = 8;

template <typename T>
std::unique_ptr<T[], void (*)(void*)> zeroed(size_t count) {
  // Zeroed memory that the system hands over untouched: only the part that is used is ever
  // backed, so limits far above a text's words cost nothing.
  void* p = std::calloc(count, sizeof(T));
  if (p == nullptr) throw std::bad_alloc();
  return {static_cast<T*>(p), std::free};
}

// A slot: the word's number, length, whether it is refused, the offset of its bytes in the
// arena, in chunks, and bits of its hash that most lookups of other words end on; 0 when empty.
// With the offset in the slot, a lookup reads the slot and the word's bytes, nothing else.
constexpr int LENGTH_SHIFT = 24;
constexpr int REFUSED_SHIFT = 30;
constexpr int OFFSET_SHIFT = 31;
constexpr int TAG_SHIFT = 56;
constexpr uint64_t OFFSET_LIMIT = uint64_t{1} << (TAG_SHIFT - OFFSET_SHIFT);

uint64_t slot_value(uint32_t number, size_t length, bool refused, size_t offset, uint64_t hash) {
  return (hash & 0xFF) << TAG_SHIFT | uint64_t{offset / CHUNK_SIZE} << OFFSET_SHIFT |
         uint64_t{refused} << REFUSED_SHIFT | uint64_t{length} << LENGTH_SHIFT | number;
}
uint32_t slot_number(uint64_t slot) {
  return static_cast<uint32_t>(slot & (SharedIndex::NUMBER_LIMIT - 1));
}
size_t slot_length(uint64_t slot) {
  return static_cast<size_t>((slot >> LENGTH_SHIFT) & 0x3F);
}
bool slot_refused(uint64_t slot) {
  return ((slot >> REFUSED_SHIFT) & 1) != 0;
}
size_t slot_offset(uint64_t slot) {
  return static_cast<size_t>((slot >> OFFSET_SHIFT) & (OFFSET_LIMIT - 1)) * CHUNK_SIZE;
}
// The tag and the length together: what a slot must share with a word before its bytes are
// compared.
constexpr uint64_t MATCH_MASK = uint64_t{0xFF} << TAG_SHIFT | uint64_t{0x3F} << LENGTH_SHIFT;
uint64_t match_bits(size_t length, uint64_t hash) {
  return (hash & 0xFF) << TAG_SHIFT | uint64_t{length} << LENGTH_SHIFT;
}

// Whether the stored word, zero-padded to whole chunks, is `word`, which is readable past its end.
bool same_word(const char* stored, const char* word, size_t length) {
  for (size_t at = 0; at < length; at += CHUNK_SIZE) {
    if (chunk(stored + at) != low_bytes(chunk(word + at), length - at)) return false;
  }
  return true;
}

}  // namespace

SharedIndex::SharedIndex(int64_t capacity, int threads, const NewWordFilter& filter)
    : SharedIndex(capacity, threads, filter, random_hash_key()) {
  key_given_ = false;
}

SharedIndex::SharedIndex(int64_t capacity, int threads, const NewWordFilter& filter,
                         const HashKey& key)
    : filter_(filter),
      // Twice the table's words: the table's own, and those of the blocks ahead of the
      // counting thread, refused words included.
      workers_limit_(static_cast<uint32_t>(2 * capacity)),
      total_limit_(static_cast<uint32_t>(3 * capacity) +
                   NUMBER_BATCH * static_cast<uint32_t>(threads + 1)),
      arena_size_(size_t{total_limit_} * (MAX_WORD_LENGTH + 1) +
                  ARENA_ROOM * static_cast<size_t>(threads + 2) + READABLE_FROM_WORD),
      key_given_(true),
      key_(key),
      arena_(zeroed<char>(arena_size_)),
      slots_(size_t{1} << INITIAL_SLOT_BITS),
      shift_(HASH_BITS - INITIAL_SLOT_BITS) {
  static_assert(3 * MAX_WORDS + NUMBER_BATCH * 1100 < NUMBER_LIMIT, "numbers fit their field");
  static_assert(MAX_WORD_LENGTH < 64, "lengths fit their field");
  static_assert((3 * MAX_WORDS + NUMBER_BATCH * 1100) * (MAX_WORD_LENGTH + 1) + ARENA_ROOM * 1100 +
                        READABLE_FROM_WORD <
                    OFFSET_LIMIT * CHUNK_SIZE,
                "offsets fit their field");
}

SharedIndex::~SharedIndex() = default;

uint32_t SharedIndex::number_count() const {
  return std::min(numbers_taken_.load(), total_limit_);
}

std::vector<std::string_view> SharedIndex::words_by_number() const {
  std::vector<std::string_view> words(number_count());
  place_words_by_number(words.data(), 0, slots_.size());
  return words;
}

void SharedIndex::place_words_by_number(std::string_view* words, size_t first, size_t end) const {
  for (size_t i = first; i < end; ++i) {
    const uint64_t slot = slots_[i].load(std::memory_order_relaxed);
    if (slot != 0) words[slot_number(slot)] = {arena_.get() + slot_offset(slot), slot_length(slot)};
  }
}

void SharedIndex::enter() const {
  std::unique_lock lock(gate_);
  gate_changed_.wait(lock, [&] { return !rebuilding_ && waiting_ == 0; });
  ++sharing_;
}

void SharedIndex::leave() const {
  std::lock_guard lock(gate_);
  if (--sharing_ == 0) gate_changed_.notify_all();
}

bool SharedIndex::place_all(size_t slot_count) {
  std::vector<std::atomic<uint64_t>> old(slot_count);
  old.swap(slots_);
  const int old_shift = shift_;
  shift_ = HASH_BITS - std::countr_zero(slot_count);
  const size_t mask = slot_count - 1;
  for (const std::atomic<uint64_t>& s : old) {
    uint64_t slot = s.load(std::memory_order_relaxed);
    if (slot == 0) continue;
    // Alone in the index: nothing is written past the word meanwhile.
    const uint64_t hash = word_hash(key_, arena_.get() + slot_offset(slot), slot_length(slot));
    slot = (slot & ~(uint64_t{0xFF} << TAG_SHIFT)) | (hash & 0xFF) << TAG_SHIFT;
    const size_t home = home_slot(hash);
    size_t i = home;
    while (slots_[i].load(std::memory_order_relaxed) != 0) i = (i + 1) & mask;
    if (((i - home) & mask) > MAX_DISPLACEMENT) {
      // Every word is kept in `old`'s place for the next attempt.
      slots_.swap(old);
      shift_ = old_shift;
      return false;
    }
    slots_[i].store(slot, std::memory_order_relaxed);
  }
  return true;
}

void SharedIndex::rebuild(bool grow, int64_t generation, size_t slot_count) {
  leave();
  {
    std::unique_lock lock(gate_);
    ++waiting_;
    gate_changed_.wait(lock, [&] { return !rebuilding_ && sharing_ == 0; });
    --waiting_;
    rebuilding_ = true;
  }
  if (generation == generation_ && slot_count == slots_.size()) {
    size_t slots = grow ? 2 * slot_count : slot_count;
    bool placed = grow && place_all(slots);
    for (int attempt = 1; !placed; ++attempt) {
      key_ = key_given_ ? next_hash_key(key_) : random_hash_key();
      ++generation_;
      if (attempt >= 3) slots *= 2;
      placed = place_all(slots);
    }
  }
  {
    std::lock_guard lock(gate_);
    rebuilding_ = false;
  }
  gate_changed_.notify_all();
  enter();
}

SharedIndex::Probe SharedIndex::find(const char* word, size_t length, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const uint64_t match = match_bits(length, hash);
  for (size_t i = home_slot(hash);; i = (i + 1) & mask) {
    const uint64_t slot = slots_[i].load(std::memory_order_acquire);
    if (slot == 0) return {Found::absent, 0, i};
    if ((slot & MATCH_MASK) == match && same_word(arena_.get() + slot_offset(slot), word, length))
      return {Found::word, slot, i};
  }
}

bool SharedIndex::take_number(Inserter& inserter) {
  if (inserter.next_ < inserter.batch_end_) return true;
  const uint32_t limit = inserter.counting_ ? total_limit_ : workers_limit_;
  if (numbers_taken_.load(std::memory_order_relaxed) + NUMBER_BATCH > limit) return false;
  const uint32_t start = numbers_taken_.fetch_add(NUMBER_BATCH, std::memory_order_relaxed);
  if (start + NUMBER_BATCH > limit) return false;
  inserter.next_ = start;
  inserter.batch_end_ = start + NUMBER_BATCH;
  return true;
}

bool SharedIndex::take_room(Inserter& inserter, size_t length) {
  if (inserter.room_end_ - inserter.room_ >= padded_length(length)) return true;
  const size_t start = arena_taken_.fetch_add(ARENA_ROOM, std::memory_order_relaxed);
  if (start + ARENA_ROOM + READABLE_FROM_WORD > arena_size_) return false;
  inserter.room_ = start;
  inserter.room_end_ = start + ARENA_ROOM;
  return true;
}

uint64_t SharedIndex::insert(Inserter& inserter, const char* word, size_t length, uint64_t hash,
                             bool refused, size_t from) {
  // In whole chunks, zero past the word: the room may hold a word that lost its slot to another.
  char* bytes = arena_.get() + inserter.room_;
  for (size_t at = 0; at < length; at += CHUNK_SIZE) {
    const uint64_t c = low_bytes(chunk(word + at), length - at);
    std::memcpy(bytes + at, &c, CHUNK_SIZE);
  }
  const uint64_t mine = slot_value(inserter.next_, length, refused, inserter.room_, hash);
  const uint64_t match = match_bits(length, hash);
  const size_t mask = slots_.size() - 1;
  const size_t home = home_slot(hash);
  for (size_t i = from; ((i - home) & mask) <= MAX_DISPLACEMENT; i = (i + 1) & mask) {
    uint64_t slot = 0;
    if (slots_[i].compare_exchange_strong(slot, mine, std::memory_order_release,
                                          std::memory_order_acquire)) {
      ++inserter.next_;
      inserter.room_ += padded_length(length);
      return mine;
    }
    // Another thread took the slot first, perhaps with this word.
    if ((slot & MATCH_MASK) == match && same_word(arena_.get() + slot_offset(slot), word, length))
      return slot;
  }
  return 0;
}

uint32_t SharedIndex::number_of(Inserter& inserter, const char* word, size_t length, uint64_t& hash,
                                int64_t& generation, bool counting_with_room) {
  std::optional<bool> refused;
  for (;;) {
    if (generation != generation_) {
      hash = word_hash(key_, word, length);
      generation = generation_;
    }
    const Probe probe = find(word, length, hash);
    if (probe.found == Found::word) {
      return slot_refused(probe.slot) ? NOT_COUNTED : slot_number(probe.slot);
    }
    if (!refused) refused = !filter_.accept(std::string_view(word, length));
    if (!*refused && inserter.counting_ && !counting_with_room) return NO_ROOM;
    // A refused word is remembered only while the workers' limit allows; it is asked about
    // again after that.
    const bool remember =
        !*refused ||
        numbers_taken_.load(std::memory_order_relaxed) + NUMBER_BATCH <= workers_limit_;
    const size_t slot_count = slots_.size();
    if (!remember || !take_number(inserter) || !take_room(inserter, length)) {
      return *refused ? NOT_COUNTED : UNRESOLVED;
    }
    if ((size_t{inserter.batch_end_} + 1) * 2 > slot_count) {
      rebuild(true, generation_, slot_count);
      continue;
    }
    const uint64_t slot = insert(inserter, word, length, hash, *refused, probe.at);
    if (slot == 0) {
      rebuild(false, generation_, slot_count);
      continue;
    }
    return slot_refused(slot) ? NOT_COUNTED : slot_number(slot);
  }
}

IndexKey SharedIndex::Inserter::resolve(const char* first, const char* second,
                                        const HashedWord* words, size_t count, const IndexKey& key,
                                        std::vector<uint32_t>& numbers,
                                        std::vector<Unresolved>& unresolved) {
  SharedIndex& index = index_;
  index.enter();
  for (size_t i = 0; i < count; ++i) {
    // The home slot of a word some places ahead is requested from memory, and, nearer, the
    // bytes of the word it holds, so that the lookups of several words overlap.
    if (key.generation == index.generation_) {
      if (i + PREFETCH_AHEAD < count)
        __builtin_prefetch(index.slots_.data() + index.home_slot(words[i + PREFETCH_AHEAD].hash));
      if (i + BYTES_AHEAD < count) {
        const uint64_t slot = index.slots_[index.home_slot(words[i + BYTES_AHEAD].hash)].load(
            std::memory_order_relaxed);
        __builtin_prefetch(index.arena_.get() + slot_offset(slot));
      }
    }
    uint64_t hash = words[i].hash;
    int64_t generation = key.generation;
    const uint32_t n = index.number_of(*this, place_bytes(first, second, words[i].place),
                                       place_length(words[i].place), hash, generation, false);
    if (n == NOT_COUNTED) continue;
    if (n == UNRESOLVED) unresolved.push_back({numbers.size(), i});
    numbers.push_back(n);
  }
  const IndexKey now = index.key();
  index.leave();
  return now;
}

uint32_t SharedIndex::Inserter::resolve_new(const char* word, size_t length, bool room) {
  SharedIndex& index = index_;
  index.enter();
  uint64_t hash = 0;
  int64_t generation = -1;  // no hash yet
  const uint32_t n = index.number_of(*this, word, length, hash, generation, room);
  index.leave();
  return n;
}

}  // namespace words
