// The names found in one block of the text on a worker thread, each distinct name with its
// converted form once, with its number of occurrences, in the order of their first occurrence:
// applied to the table in that order, they count as the occurrences one by one would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "idn/idn_words.hpp"
#include "idn/name_table.hpp"

namespace idn {

class FoundNames final : public NameSink {
 public:
  void clear();
  void found(std::string_view name, std::string_view converted) override;
  void apply(NameTable& table) const;

 private:
  struct Found {
    size_t at;  // in bytes_: the name, a 0x00 byte, the converted form
    uint32_t name_length;
    uint32_t converted_length;
    int64_t count;
    uint64_t hash;  // of the name
  };
  std::string bytes_;
  std::vector<Found> found_;
  // By the name and its converted form as they stand in bytes_. No 0x00 stands in a text, so
  // the pair is one key.
  std::unordered_map<std::string_view, size_t> index_;
  std::string key_;  // scratch
};

}  // namespace idn
