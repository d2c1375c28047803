// The distinct names of a run (idn_words.hpp) with their counts and A-labels. A name is counted
// when its converted form is not forbidden and it has an A-label (a_label.hpp); the answer for a
// name is remembered, and asked again only for an occurrence whose converted form differs (the
// letters of two cases can convert apart, Ð and ð). A table that holds `capacity` names counts
// those it holds and no new one, and says that one came.
//
// Lookups go through a hash under a key drawn at random, so that no text can be made whose
// names all fall together.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "idn/idn_words.hpp"
#include "sidefiles/forbidden_list.hpp"
#include "words/word_hash.hpp"

namespace idn {

struct CountedName {
  std::string name;
  std::string label;
  int64_t count;
};

class NameTable final : public NameSink {
 public:
  NameTable(const sidefiles::ForbiddenList& forbidden, int64_t capacity);

  void found(std::string_view name, std::string_view converted) override;

  int64_t size() const { return size_; }
  bool overflowed() const { return overflowed_; }
  // The counted names, the most frequent first, then by their bytes.
  std::vector<CountedName> by_count() const;

 private:
  struct Decision {
    std::string converted;  // the form the answer was given for
    std::string label;      // empty: the name is not counted
    bool allowed = false;   // not forbidden, with a label
    bool in_table = false;
    int64_t count = 0;
  };
  struct KeyedHash {
    words::HashKey key;
    size_t operator()(const std::string& name) const;
  };

  const sidefiles::ForbiddenList& forbidden_;
  const int64_t capacity_;
  std::unordered_map<std::string, Decision, KeyedHash> names_;
  std::string lookup_;  // scratch
  int64_t size_ = 0;
  bool overflowed_ = false;
};

}  // namespace idn
