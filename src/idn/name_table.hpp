// The distinct names of a run (idn_words.hpp) with their counts and A-labels. A name is counted
// when its converted form is not forbidden and it has an A-label (a_label.hpp); the answer for a
// name is remembered, and asked again only for an occurrence whose converted form differs (the
// letters of two cases can convert apart, Ð and ð). A table that holds `capacity` names counts
// those it holds and no new one, and says that one came.
//
// Lookups go through a hash under a key drawn at random once per run, so that no text can be
// made whose names all fall together; a worker thread can hash a name before it hands it on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "idn/idn_words.hpp"
#include "sidefiles/forbidden_list.hpp"

namespace idn {

// The hash of a name under the run's key; on any thread.
uint64_t name_hash(std::string_view name);

struct CountedName {
  std::string name;
  std::string label;
  int64_t count;
};

class NameTable final : public NameSink {
 public:
  NameTable(const sidefiles::ForbiddenList& forbidden, int64_t capacity);

  void found(std::string_view name, std::string_view converted) override {
    found(name, name_hash(name), converted, 1);
  }
  // `occurrences` of the name at once; `hash` is its name_hash.
  void found(std::string_view name, uint64_t hash, std::string_view converted, int64_t occurrences);

  int64_t size() const { return size_; }
  bool overflowed() const { return overflowed_; }
  // The counted names, the most frequent first, then by their bytes.
  std::vector<CountedName> by_count() const;

 private:
  struct Entry {
    std::string name;
    std::string converted;  // the form the answer was given for
    std::string label;
    bool allowed = false;  // not forbidden, with a label
    bool in_table = false;
    int64_t count = 0;
  };
  // Open addressing: a slot holds an entry's index + 1 (0 when empty) and the entry's hash.
  struct Slot {
    uint64_t hash = 0;
    uint32_t entry_plus_one = 0;
  };
  Entry& entry_of(std::string_view name, uint64_t hash, std::string_view converted);
  void grow();

  const sidefiles::ForbiddenList& forbidden_;
  const int64_t capacity_;
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  int64_t size_ = 0;
  bool overflowed_ = false;
};

}  // namespace idn
