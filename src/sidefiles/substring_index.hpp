// Answers whether a word of ALLOWED_CHARS occurs inside one of a set of entries, in time that
// depends on the word and not on the size of the entries. Only the runs of ALLOWED_CHARS in the
// entries can hold such a word, so the index keeps those runs, each followed by a separator.
// Entries are read with A-Z as a-z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sidefiles {

struct SubstringIndex {
  std::string runs;  // the entries, each byte outside ALLOWED_CHARS and each end made '\n'
  std::vector<uint64_t> trigrams;      // presence bits of every three-byte run piece
  std::vector<uint32_t> bucket_start;  // four-byte pieces, bucketed by their hash
  std::vector<uint32_t> positions;
};

void add_entry(SubstringIndex& index, std::string_view entry);
// Builds the lookup structures once every entry has been added.
void finish_index(SubstringIndex& index);
// `word` must consist of ALLOWED_CHARS.
bool occurs_in_entry(const SubstringIndex& index, std::string_view word);

}  // namespace sidefiles
