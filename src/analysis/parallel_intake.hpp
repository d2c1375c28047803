// Reading, conversion and word extraction on worker threads, handed on in the order of the text.
// The workers take turns at framing the next block of the text source (reading is sequential,
// and so is the markup state of -nohtml and a long line's preparation); each then converts its
// block and finds its words on its own. At most a fixed number of blocks are in flight, so that
// memory stays bounded whatever the size of the input.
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

namespace driver {

class ParallelIntake {
 public:
  // What one block of the text gave.
  struct Block {
    intake::ConvertedText text;
    words::FoundWords found{sidefiles::append_rejected_word};  // its candidates stand in `text`
    intake::TextBlock::Counts counts;
    idn::FoundNames names;  // with -idn
  };

  // Starts `workers` threads on `source`, which must outlive this and is read through it alone;
  // `block_fill`: the bytes of the input from which on a block is complete. Candidates are
  // hashed under `key`, the key of the table's index that `rekeys` names. `idn`: the blocks'
  // texts carry the second conversion for names.
  ParallelIntake(intake::TextSource& source, bool nonumber, int workers, size_t block_fill,
                 const words::HashKey& key, int64_t rekeys, bool idn = false);
  ParallelIntake(const ParallelIntake&) = delete;
  ParallelIntake& operator=(const ParallelIntake&) = delete;
  // Stops the workers, also before the end of the text.
  ~ParallelIntake();

  // The next block in the order of the text, or null after the last. Valid until the next call.
  // Called from one thread only.
  const Block* next();
  // Blocks framed from now on are hashed under this key (the index took a new one).
  void use_key(const words::HashKey& key, int64_t rekeys);

 private:
  struct Slot {
    intake::TextBlock framed;
    Block done;
    bool ready = false;
  };

  void work();
  // Frames the next block under framing_; false once the text has ended or the run stops.
  bool frame(uint64_t& sequence, words::HashKey& key, int64_t& rekeys);

  // With -nohtml: the markup state at the end of the blocks taken so far, which the next block
  // must start with; a block that guessed another is converted again here.
  void resolve_markup(Slot& slot);
  void find_words(Slot& slot, const words::HashKey& key, int64_t rekeys);

  intake::TextSource& source_;
  const bool nonumber_;
  const size_t block_fill_;
  std::vector<Slot> ring_;  // block n in slot n % size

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
  uint64_t resolved_ = 0;                // blocks whose markup state at their end is known
  intake::MarkupState resolved_markup_;  // at the end of them
  intake::MarkupState markup_;           // the same, the consumer's own
  std::condition_variable markup_resolved_;
  words::HashKey key_;  // guarded by state_, as is rekeys_
  int64_t rekeys_;

  std::vector<std::thread> workers_;
};

}  // namespace driver
