/*
 * Worker threads each loop over framing a block, finding its words and marking its ring slot
 * ready, while one consumer takes the slots in order through next(). That call first gives back
 * the block held before, which makes room for framing, then corrects a wrong markup guess and
 * publishes the state that a long line may be waiting for. framing_ is taken before state_, never
 * the other way round, and blocks are converted with neither held.
 */
#include "analysis/parallel_intake.hpp"

#include <algorithm>

#include "idn/idn_words.hpp"
#include "words/word_extraction.hpp"

namespace driver {

namespace {

// Reached from nine workers on, as 2 * 9 + 2 = 20.
constexpr size_t MAX_BLOCKS_IN_FLIGHT = 20;

}  // namespace

ParallelIntake::ParallelIntake(intake::TextSource& source, bool nonumber, int workers,
                               size_t block_fill, const words::HashKey& key, int64_t rekeys,
                               bool idn)
    : source_(source),
      nonumber_(nonumber),
      block_fill_(block_fill),
      // Two blocks for each worker, one it works on and one waiting for the consumer, up to a
      // bound that keeps memory flat: more than that only wait longer.
      ring_(std::min<size_t>(2 * static_cast<size_t>(workers) + 2, MAX_BLOCKS_IN_FLIGHT)),
      key_(key),
      rekeys_(rekeys) {
  for (Slot& slot : ring_) slot.done.text.keep_idn_text(idn);
  workers_.reserve(static_cast<size_t>(workers));
  // A thread may run before the loop ends, so the slots are set up first.
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ParallelIntake::~ParallelIntake() {
  {
    // Set under the lock, so that a worker about to sleep cannot miss it between its test and its
    // wait.
    std::lock_guard lock(state_);
    stopping_ = true;
  }
  slot_free_.notify_all();
  markup_resolved_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool ParallelIntake::frame(uint64_t& sequence, words::HashKey& key, int64_t& rekeys) {
  // Held through the waits below too, so no other worker can frame a later block first.
  std::lock_guard framing(framing_);
  if (source_ended_) return false;
  sequence = framed_;
  {
    std::unique_lock lock(state_);
    // With 4 slots and 3 blocks taken, block 6 may be framed, but block 7 waits: its slot still
    // belongs to block 3.
    slot_free_.wait(lock, [&] { return stopping_ || sequence < taken_ + ring_.size(); });
    if (stopping_) return false;
    // Key and number are copied under one lock, so they belong together.
    key = key_;
    rekeys = rekeys_;
  }
  Slot& slot = ring_[sequence % ring_.size()];
  for (;;) {
    if (!source_.next_block(slot.framed, block_fill_)) {
      source_ended_ = true;
      {
        std::lock_guard lock(state_);
        // Blocks count from 0, so the number that found no text is the count; for an empty text it
        // is 0 and next() returns null.
        block_count_ = sequence;
      }
      block_ready_.notify_all();
      return false;
    }
    if (!slot.framed.empty() || !source_.needs_markup_state()) break;
    // A long line waits for the markup state at the end of every block before it.
    std::unique_lock lock(state_);
    // Met once the consumer has taken all blocks before this one.
    markup_resolved_.wait(lock, [&] { return stopping_ || resolved_ == sequence; });
    if (stopping_) return false;
    source_.set_markup_state(resolved_markup_);
  }
  ++framed_;
  return true;
}

void ParallelIntake::work() {
  uint64_t sequence = 0;
  words::HashKey key;
  int64_t rekeys = 0;
  while (frame(sequence, key, rekeys)) {
    Slot& slot = ring_[sequence % ring_.size()];
    find_words(slot, key, rekeys);
    {
      std::lock_guard lock(state_);
      slot.ready = true;
    }
    block_ready_.notify_all();
  }
}

void ParallelIntake::find_words(Slot& slot, const words::HashKey& key, int64_t rekeys) {
  Block& block = slot.done;
  // The text is converted before the findings are cleared, since they refer to it.
  block.counts = slot.framed.convert(block.text);
  block.found.clear(block.text.text(), key, rekeys);
  words::extract_words(block.text, nonumber_, block.found);
  if (block.text.keeps_idn_text()) {
    block.names.clear();
    idn::extract_names(block.text.idn_text(), block.text.text(), nonumber_, block.names,
                       block.text.begins_in_word(), block.text.ends_in_word());
  }
}

void ParallelIntake::resolve_markup(Slot& slot) {
  intake::TextBlock& framed = slot.framed;
  // Each line starts by forgetting where what is open began: only what is open counts.
  if (framed.guessed() && framed.markup_start().open != markup_.open) {
    framed.set_markup_start(markup_);
    find_words(slot, slot.done.found.key(), slot.done.found.rekeys());
  }
  // Read only after a repeated conversion, which may change the state at the end.
  markup_ = framed.markup_end();
}

void ParallelIntake::use_key(const words::HashKey& key, int64_t rekeys) {
  std::lock_guard lock(state_);
  key_ = key;
  rekeys_ = rekeys;
}

const ParallelIntake::Block* ParallelIntake::next() {
  std::unique_lock lock(state_);
  if (holding_) {
    ring_[taken_ % ring_.size()].ready = false;
    ++taken_;
    holding_ = false;
    slot_free_.notify_all();
  }
  Slot& slot = ring_[taken_ % ring_.size()];
  // A finished later block wakes the consumer too, hence the test of its own slot.
  block_ready_.wait(lock, [&] { return slot.ready || taken_ == block_count_; });
  if (!slot.ready) return nullptr;
  holding_ = true;
  // Workers can go on during a repeated conversion; the slot stays the consumer's, as taken_ has
  // not moved.
  lock.unlock();
  resolve_markup(slot);
  lock.lock();
  resolved_markup_ = markup_;
  ++resolved_;
  markup_resolved_.notify_all();
  return &slot.done;
}

}  // namespace driver
