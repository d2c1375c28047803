// The analysis on worker threads: the text source frames the text into blocks
// (intake/text_block.hpp), workers convert each block and find its words
// (words/found_words.hpp) and turns them into word numbers in the shared index
// (words/shared_index.hpp), and the findings are handed on to the one consumer in the order of
// the text, which counts them.
//
// Thread safety and ownership: the text source is read only under framing_, by one worker at a
// time, so blocks are framed in order and numbered by it; block n lives in slot n % ring size.
// A slot belongs to the worker that framed into it until it sets `ready` under state_; from then
// on to the consumer, until its next call of next() hands the slot back (taken_ moves on and a
// framing worker may take it). At most the ring's size of blocks are in flight, so memory stays
// bounded whatever the size of the input. next() is called from the consumer's thread only; the
// findings next() returns are read by it alone.
//
// The markup state of -nohtml: a block's marked lines start from the state at the end of the
// block before, known only once that block is converted. A worker that frames ahead therefore
// converts from a guess (the state framing left); the consumer, which takes blocks in order and
// so knows the true state, converts a block again when its guess was wrong, and publishes the
// state at the end of every block it took (resolved_). The parts of a long line need the true
// state before they can be framed at all: the framing worker waits for it.
//
// A consumer that finds the next block not ready sleeps until a few blocks in a row are (or the
// text ends before, or a long line waits for the markup state): a wake costs it its caches, and
// one wake then pays for several blocks. The ring keeps a slot for every worker besides them.
//
// The top words the consumer offers (under state_) go with each block framed after, which a
// worker splits its numbers by (words/top_words.hpp).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "idn/found_names.hpp"
#include "intake/converted_text.hpp"
#include "intake/text_block.hpp"
#include "intake/text_source.hpp"
#include "sidefiles/reject_log.hpp"
#include "words/found_words.hpp"
#include "words/shared_index.hpp"
#include "words/top_words.hpp"
#include "words/word_hash.hpp"

namespace analysis {

class BlockPipeline {
 public:
  // What one block of the text gave.
  struct Findings {
    intake::ConvertedText text;
    words::FoundWords found{sidefiles::append_rejected_word};  // its candidates stand in `text`
    words::TopSplit split;  // of the numbers of `found`, when the top words were known
    intake::TextBlock::Counts counts;
    idn::FoundNames names;  // with -idn
  };

  // Starts `workers` threads on `source`, which must outlive this and is read through it alone;
  // `block_fill`: the bytes of the input from which on a block is complete. Candidates are
  // resolved in `index`, which must outlive this. `idn`: the blocks' texts carry the second
  // conversion for names.
  BlockPipeline(intake::TextSource& source, bool nonumber, int workers, size_t block_fill,
                words::SharedIndex& index, bool idn = false);
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;
  // Stops the workers, also before the end of the text.
  ~BlockPipeline();

  // The workers that the system gave threads for, perhaps fewer than asked; with none, next()
  // must not be called.
  int workers() const { return static_cast<int>(workers_.size()); }

  // The findings of the next block in the order of the text, or null after the last. Valid
  // until the next call. `top`: the top words of the counting so far, by which the blocks
  // framed from now on are split.
  const Findings* next(const words::TopWords& top);

 private:
  struct Slot {
    intake::TextBlock framed;
    Findings done;
    bool ready = false;
  };

  void work();
  // Whether the consumer's wait is over: blocks_per_wake_ blocks from taken_ on ready, or those
  // up to the end of the text, or block taken_ and a long line that waits for its markup state.
  // REQUIRES: state_ held.
  bool blocks_awaited_ready() const;
  // Frames the next block under framing_; false once the text has ended or the run stops.
  bool frame(uint64_t& sequence);

  // With -nohtml: the markup state at the end of the blocks taken so far, which the next block
  // must start with; a block that guessed another is converted again here.
  void resolve_markup(Slot& slot);
  // Returns the index's key for the next block.
  words::IndexKey find_words(Slot& slot, const words::IndexKey& key,
                             words::SharedIndex::Inserter& inserter);

  intake::TextSource& source_;
  const bool nonumber_;
  const size_t block_fill_;
  std::vector<Slot> ring_;  // block n in slot n % size
  const size_t blocks_per_wake_;

  std::mutex framing_;         // taken by the worker that frames the next block
  uint64_t framed_ = 0;        // blocks framed; guarded by framing_
  bool source_ended_ = false;  // guarded by framing_

  std::mutex state_;
  std::condition_variable slot_free_;
  std::condition_variable block_ready_;
  uint64_t taken_ = 0;                 // blocks the consumer is done with
  bool holding_ = false;               // the consumer holds block taken_
  uint64_t block_count_ = UINT64_MAX;  // known once the text has ended
  bool stopping_ = false;
  bool consumer_waits_ = false;
  int markup_waiters_ = 0;               // framing workers waiting for the markup state
  uint64_t resolved_ = 0;                // blocks whose markup state at their end is known
  intake::MarkupState resolved_markup_;  // at the end of them
  intake::MarkupState markup_;           // the same, the consumer's own
  std::condition_variable markup_resolved_;
  words::TopWords top_;  // as the consumer last offered them
  words::SharedIndex& index_;
  const words::IndexKey first_key_;            // the index's key before the workers start
  words::SharedIndex::Inserter own_inserter_;  // the consumer's, for blocks converted again

  std::vector<std::thread> workers_;
};

}  // namespace analysis
