/*
 * Joins a long word's pieces in memory and passes them to reject.
 */
#include "words/word_sink.hpp"

#include <string>

namespace words {

void WordSink::reject_long(std::string_view character, uint32_t code, const WordBytes& word) {
  std::string bytes;
  // After a failed read, the word goes unreported, even if some pieces arrived.
  if (word.read([&bytes](std::string_view piece) { bytes.append(piece); }) != 0) return;
  reject(character, code, bytes);
}

}  // namespace words
