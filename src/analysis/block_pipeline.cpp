#include "analysis/block_pipeline.hpp"

#include <algorithm>
#include <system_error>

#include "idn/idn_words.hpp"
#include "words/word_extraction.hpp"

namespace analysis {

namespace {

constexpr size_t MAX_BLOCKS_IN_FLIGHT = 20;
// The blocks in a row that a consumer which found nothing ready sleeps for. Each sleep costs the
// consumer its caches, so one wake should pay for several blocks; more than a few, and the ring
// runs out of slots that workers can go on with.
constexpr size_t BLOCKS_PER_WAKE = 4;

}  // namespace

BlockPipeline::BlockPipeline(intake::TextSource& source, bool nonumber, int workers,
                             size_t block_fill, words::SharedIndex& index, bool idn)
    : source_(source),
      nonumber_(nonumber),
      block_fill_(block_fill),
      // Two blocks for each worker, one it works on and one waiting for the consumer, up to a
      // bound that keeps memory flat: more than that only wait longer.
      ring_(std::min<size_t>(2 * static_cast<size_t>(workers) + 2, MAX_BLOCKS_IN_FLIGHT)),
      // A slot for every worker besides the blocks awaited, so that no worker idles for them.
      blocks_per_wake_(std::clamp<size_t>(
          ring_.size() - std::min(ring_.size(), static_cast<size_t>(std::max(workers, 0))), 1,
          BLOCKS_PER_WAKE)),
      index_(index),
      first_key_(index.key()),
      own_inserter_(index) {
  for (Slot& slot : ring_) slot.done.text.keep_idn_text(idn);
  workers_.reserve(static_cast<size_t>(workers));
  for (int i = 0; i < workers; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: the ones started do the work
    }
  }
}

BlockPipeline::~BlockPipeline() {
  {
    std::lock_guard lock(state_);
    stopping_ = true;
  }
  slot_free_.notify_all();
  markup_resolved_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool BlockPipeline::frame(uint64_t& sequence) {
  std::lock_guard framing(framing_);
  if (source_ended_) return false;
  sequence = framed_;
  Slot& slot = ring_[sequence % ring_.size()];
  {
    std::unique_lock lock(state_);
    slot_free_.wait(lock, [&] { return stopping_ || sequence < taken_ + ring_.size(); });
    if (stopping_) return false;
    slot.done.split.set_top(top_);
  }
  for (;;) {
    if (!source_.next_block(slot.framed, block_fill_)) {
      source_ended_ = true;
      {
        std::lock_guard lock(state_);
        block_count_ = sequence;
      }
      block_ready_.notify_all();
      return false;
    }
    if (!slot.framed.empty() || !source_.needs_markup_state()) break;
    // A long line waits for the markup state at the end of every block before it.
    std::unique_lock lock(state_);
    ++markup_waiters_;
    if (consumer_waits_ && blocks_awaited_ready()) block_ready_.notify_one();
    markup_resolved_.wait(lock, [&] { return stopping_ || resolved_ == sequence; });
    --markup_waiters_;
    if (stopping_) return false;
    source_.set_markup_state(resolved_markup_);
  }
  ++framed_;
  return true;
}

void BlockPipeline::work() {
  uint64_t sequence = 0;
  words::IndexKey key = first_key_;
  words::SharedIndex::Inserter inserter(index_);
  while (frame(sequence)) {
    Slot& slot = ring_[sequence % ring_.size()];
    key = find_words(slot, key, inserter);
    bool awaited = false;
    {
      std::lock_guard lock(state_);
      slot.ready = true;
      awaited = consumer_waits_ && blocks_awaited_ready();
    }
    // Only the consumer waits for ready blocks; a wake before all it waits for are there would
    // find it still waiting.
    if (awaited) block_ready_.notify_one();
  }
}

words::IndexKey BlockPipeline::find_words(Slot& slot, const words::IndexKey& key,
                                          words::SharedIndex::Inserter& inserter) {
  Findings& findings = slot.done;
  findings.counts = slot.framed.convert(findings.text);
  findings.found.clear(findings.text.text(), key);
  words::extract_words(findings.text, nonumber_, findings.found);
  if (findings.text.keeps_idn_text()) {
    findings.names.clear();
    idn::extract_names(findings.text.idn_text(), findings.text.text(), nonumber_, findings.names,
                       findings.text.begins_in_word(), findings.text.ends_in_word());
  }
  const words::IndexKey next_key = findings.found.resolve(inserter);
  // A block with words that the workers could not number is counted one by one.
  if (!findings.found.unresolved().empty()) findings.split.set_top({});
  if (findings.split.used())
    findings.split.split(findings.found.numbers().data(), findings.found.numbers().size());
  return next_key;
}

void BlockPipeline::resolve_markup(Slot& slot) {
  intake::TextBlock& framed = slot.framed;
  // Each line starts by forgetting where what is open began: only what is open counts.
  if (framed.guessed() && framed.markup_start().open != markup_.open) {
    framed.set_markup_start(markup_);
    find_words(slot, slot.done.found.key(), own_inserter_);
  }
  markup_ = framed.markup_end();
}

const BlockPipeline::Findings* BlockPipeline::next(const words::TopWords& top) {
  std::unique_lock lock(state_);
  top_ = top;
  if (holding_) {
    ring_[taken_ % ring_.size()].ready = false;
    ++taken_;
    holding_ = false;
    slot_free_.notify_all();
  }
  Slot& slot = ring_[taken_ % ring_.size()];
  if (!slot.ready) {
    consumer_waits_ = true;
    block_ready_.wait(lock, [&] { return blocks_awaited_ready(); });
    consumer_waits_ = false;
  }
  if (!slot.ready) return nullptr;
  holding_ = true;
  lock.unlock();
  resolve_markup(slot);
  lock.lock();
  resolved_markup_ = markup_;
  ++resolved_;
  markup_resolved_.notify_all();
  return &slot.done;
}

bool BlockPipeline::blocks_awaited_ready() const {
  for (uint64_t b = taken_; b < taken_ + blocks_per_wake_; ++b) {
    if (b == block_count_) return true;
    if (!ring_[b % ring_.size()].ready) return false;
    // The next long line is framed only once the consumer took the blocks before it.
    if (markup_waiters_ > 0) return true;
  }
  return true;
}

}  // namespace analysis
