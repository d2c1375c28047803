#include "words/word_extraction.hpp"

#include <bit>
#include <cstring>

#include "intake/utf8_conversion.hpp"
#include "sidefiles/reject_log.hpp"
#include "text/console.hpp"
#include "text/text.hpp"
#include "words/block_masks.hpp"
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

constexpr size_t BATCH = 256;
// A block adds at most 33 words: 32 that start in it and one that ends in it.
constexpr size_t BLOCK_WORDS = BLOCK_SIZE / 2 + 1;

// Words of the text in their order; a special one needs the whole examination (it holds a byte
// outside ALLOWED_CHARS, a hyphen, or a digit under -nonumber), the others are counted as they are.
struct Spans {
  TextSpan span[BATCH];
  bool special[BATCH];
  size_t count = 0;
};

// Keeps the word when it is special or a plain candidate (3 to 63 bytes with a letter), without
// a branch: the slot is written either way and taken only then.
void add_span(Spans& spans, size_t start, size_t length, bool special, bool letter) {
  const bool candidate = !special && letter && length - 3 <= 60;
  spans.span[spans.count] = TextSpan{start, length};
  spans.special[spans.count] = special;
  spans.count += special || candidate;
}

void examine_special(WordExtraction& x, std::string_view word, size_t offset) {
  uint8_t classes = 0;
  size_t last_disallowed = word.size();
  for (size_t i = 0; i < word.size(); ++i) {
    const uint8_t cls = byte_class(word[i]);
    classes |= cls;
    if (!(cls & IS_ALLOWED)) last_disallowed = i;
  }
  examine_scanned(x, word, classes, last_disallowed, offset);
}

void count_spans(WordExtraction& x, const char* text, const Spans& spans) {
  const AcceptNew accept = x.forbidden == nullptr ? nullptr : not_forbidden;
  size_t i = 0;
  while (i < spans.count) {
    size_t plain = i;
    while (plain < spans.count && !spans.special[plain]) ++plain;
    register_words(*x.table, text, spans.span + i, plain - i, accept, x.forbidden);
    if (plain == spans.count) break;
    const TextSpan& s = spans.span[plain];
    examine_special(x, std::string_view(text + s.start, s.length), s.start);
    i = plain + 1;
  }
}

}  // namespace

void extract_words(WordExtraction& x, std::string& converted) {
  // Words are found block by block from bit masks; the text is followed by a block of spaces
  // so that every block can be read whole, and so that its last word ends inside the text.
  const size_t n = converted.size();
  converted.append(BLOCK_SIZE, ' ');
  const char* text = converted.data();
  Spans spans;
  // A word that reaches over the end of a block, and what it holds so far.
  bool open = false;
  size_t open_start = 0;
  bool open_special = false;
  bool open_letter = false;
  for (size_t b = 0; b < n; b += BLOCK_SIZE) {
    const BlockMasks m = block_masks(text + b);
    const uint64_t special = ~(m.space | m.letter | m.digit) | (x.nonumber ? m.digit : 0);
    uint64_t rest = ~m.space;  // the word bytes not yet taken
    if (open) {
      if (m.space == 0) {
        open_special = open_special || special != 0;
        open_letter = open_letter || m.letter != 0;
        continue;
      }
      const int e = std::countr_zero(m.space);
      const uint64_t part = (uint64_t{1} << e) - 1;
      add_span(spans, open_start, b + e - open_start, open_special || (special & part) != 0,
               open_letter || (m.letter & part) != 0);
      open = false;
      rest &= ~part;
    }
    while (rest != 0) {
      const int s = std::countr_zero(rest);
      const uint64_t from_s = ~uint64_t{0} << s;
      const uint64_t ends = m.space & from_s;
      if (ends == 0) {
        open = true;
        open_start = b + s;
        open_special = (special & from_s) != 0;
        open_letter = (m.letter & from_s) != 0;
        break;
      }
      const int e = std::countr_zero(ends);
      const uint64_t word = from_s & ((uint64_t{1} << e) - 1);
      add_span(spans, b + s, static_cast<size_t>(e - s), (special & word) != 0,
               (m.letter & word) != 0);
      rest &= ~uint64_t{0} << e;
    }
    if (spans.count > BATCH - BLOCK_WORDS) {
      count_spans(x, text, spans);
      spans.count = 0;
    }
  }
  if (open) add_span(spans, open_start, n - open_start, open_special, open_letter);
  count_spans(x, text, spans);
  converted.resize(n);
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
