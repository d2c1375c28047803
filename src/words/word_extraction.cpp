#include "words/word_extraction.hpp"

#include <cstring>

#include "intake/utf8_conversion.hpp"
#include "sidefiles/reject_log.hpp"
#include "text/console.hpp"
#include "text/text.hpp"
#include "words/byte_sets.hpp"
#include "words/candidate_rules.hpp"

namespace words {

namespace {

bool not_forbidden(const void* list, std::string_view word) {
  return !sidefiles::is_forbidden(*static_cast<const sidefiles::ForbiddenList*>(list), word);
}

void count_variant(WordExtraction& x, std::string_view variant, uint8_t word_classes) {
  if (!has_candidate_shape(variant)) return;
  if (!(word_classes & IS_LETTER)) return;
  // Variants lose only hyphens: each holds a digit exactly when the word does.
  if (x.nonumber && (word_classes & IS_DIGIT)) return;
  // A word already in the table passed the forbidden test before, and one that failed it is
  // remembered by the table as refused.
  register_word(*x.table, variant, x.forbidden == nullptr ? nullptr : not_forbidden, x.forbidden);
}

// The disallowed character at `at` in the word: one byte, a UTF-8 character, or a character that
// a reference put there; gives its bytes and its code.
std::string_view disallowed_character(const WordExtraction& x, std::string_view word, size_t at,
                                      size_t offset, uint32_t& code) {
  if (x.decoded != nullptr) {
    for (const intake::DecodedCharacter& d : *x.decoded) {
      if (offset + at >= d.offset && offset + at < d.offset + d.length) {
        code = d.code;
        return word.substr(d.offset - offset, d.length);
      }
    }
  }
  code = static_cast<unsigned char>(word[at]);
  if (!x.utf8 || code < 0x80) return word.substr(at, 1);
  while (at > 0 && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) --at;
  const size_t length = intake::decode_utf8(word.substr(at), code);
  return word.substr(at, length);
}

// The rest of a word's examination once its scan is done: `classes` holds the classes of all its
// bytes, `last_disallowed` the index of its last byte outside ALLOWED_CHARS (or its length).
void examine_scanned(WordExtraction& x, std::string_view word, uint8_t classes,
                     size_t last_disallowed, size_t offset) {
  if (last_disallowed < word.size()) {
    if (x.reject_log != nullptr) {
      uint32_t code = 0;
      const std::string_view character =
          disallowed_character(x, word, last_disallowed, offset, code);
      sidefiles::log_rejected_word(*x.reject_log, character, code, word);
    }
    return;
  }
  count_variant(x, word, classes);
  if (!(classes & IS_HYPHEN)) return;
  x.variant.assign(word);
  while (drop_first_hyphen(x.variant)) count_variant(x, x.variant, classes);
}

}  // namespace

void extract_words(WordExtraction& x, std::string_view converted) {
  // Splitting and scanning in one pass over the bytes.
  const size_t n = converted.size();
  size_t start = 0;
  uint8_t classes = 0;
  size_t last_disallowed = SIZE_MAX;
  for (size_t i = 0; i < n; ++i) {
    const char c = converted[i];
    if (c == ' ') {
      if (i > start) {
        const size_t length = i - start;
        examine_scanned(x, converted.substr(start, length), classes,
                        last_disallowed == SIZE_MAX ? length : last_disallowed - start, start);
      }
      start = i + 1;
      classes = 0;
      last_disallowed = SIZE_MAX;
      continue;
    }
    const uint8_t cls = byte_class(c);
    classes |= cls;
    if (!(cls & IS_ALLOWED)) last_disallowed = i;
  }
  if (n > start) {
    const size_t length = n - start;
    examine_scanned(x, converted.substr(start), classes,
                    last_disallowed == SIZE_MAX ? length : last_disallowed - start, start);
  }
}

void report_words_found(const WordTable& table) {
  const int64_t size = table_size(table);
  for (int64_t n = 100; n <= size; n += 100) text::progress_dot(n);
  text::console_print(text::int_text(size) + " Woerter gefunden.", true);
  if (table.overflowed) {
    text::console_print(
        "Achtung: Die Wortliste ist voll, weitere neue Woerter wurden nicht gezaehlt.", true);
  }
}

}  // namespace words
