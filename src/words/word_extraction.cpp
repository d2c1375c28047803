#include "words/word_extraction.hpp"

#include <bit>
#include <cstring>
#include <string>

#include "intake/utf8_conversion.hpp"
#include "simd/padding.hpp"
#include "simd/window.hpp"
#include "text/byte_sets.hpp"
#include "words/candidate_rules.hpp"

namespace words {

namespace {

// What one call examines the piece with.
struct Extraction {
  const intake::ConvertedText& converted;
  bool nonumber;
  WordSink& sink;
  std::string variant;  // scratch
};

// The disallowed character at `at` in the word: one byte, a UTF-8 character, or a character that
// a reference put there; gives its bytes and its code.
std::string_view disallowed_character(const Extraction& x, std::string_view word, size_t at,
                                      size_t offset, uint32_t& code) {
  for (const intake::DecodedCharacter& d : x.converted.decoded()) {
    if (offset + at >= d.offset && offset + at < d.offset + d.length) {
      code = d.code;
      return word.substr(d.offset - offset, d.length);
    }
  }
  code = static_cast<unsigned char>(word[at]);
  if (x.converted.reading() != intake::TextReading::utf8 || code < 0x80) {
    return word.substr(at, 1);
  }
  while (at > 0 && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) --at;
  const size_t length = intake::decode_utf8(word.substr(at), code);
  return word.substr(at, length);
}

constexpr size_t BATCH = 256;
// A window adds at most 33 words: 32 that start in it and one that ends in it.
constexpr size_t WINDOW_WORDS = simd::WINDOW_SIZE / 2 + 1;
// The bytes of the hyphen variants of a batch; each is shorter than a window.
constexpr size_t VARIANT_ROOM = BATCH * simd::WINDOW_SIZE;

// The candidates to count, in their order, and the room for hyphen variants, which are made
// here: each with the readable bytes that word_span.hpp asks for.
struct Candidates {
  WordSpan span[BATCH];
  size_t count = 0;
  char variants[VARIANT_ROOM + simd::PADDING];
  size_t variants_used = 0;
};

void count_candidates(Extraction& x, Candidates& c) {
  x.sink.count(c.span, c.count);
  c.count = 0;
  c.variants_used = 0;
}

// Leaves room for the plain words of the rest of the window.
void add_variant(Extraction& x, Candidates& c, std::string_view variant) {
  if (c.count >= BATCH - WINDOW_WORDS || c.variants_used + variant.size() > VARIANT_ROOM) {
    count_candidates(x, c);
  }
  char* bytes = c.variants + c.variants_used;
  std::memcpy(bytes, variant.data(), variant.size());
  c.variants_used += variant.size();
  c.span[c.count++] = WordSpan{bytes, variant.size()};
}

// A word that needs the whole examination: one with a byte outside ALLOWED_CHARS is logged,
// and each hyphen variant of the others is a candidate if it has the shape of one. `offset` is
// where the word stands in the piece.
[[gnu::noinline]] void examine_special(Extraction& x, Candidates& c, std::string_view word,
                                       size_t offset) {
  uint8_t classes = 0;
  size_t last_disallowed = word.size();
  for (size_t i = 0; i < word.size(); ++i) {
    const uint8_t cls = text::byte_class(word[i]);
    classes |= cls;
    if (!(cls & text::IS_ALLOWED)) last_disallowed = i;
  }
  if (last_disallowed < word.size()) {
    uint32_t code = 0;
    const std::string_view character = disallowed_character(x, word, last_disallowed, offset, code);
    x.sink.reject(character, code, word);
    return;
  }
  // Variants lose only hyphens: each holds a letter, or a digit, exactly when the word does.
  if (!(classes & text::IS_LETTER)) return;
  if (x.nonumber && (classes & text::IS_DIGIT)) return;
  if (word.size() > simd::WINDOW_SIZE) {
    // A long word: its first hyphens go at once, not one at a time over all of it.
    if (!keep_last_hyphens(word, x.variant)) return;
    if (has_candidate_shape(x.variant)) add_variant(x, c, x.variant);
  } else {
    if (has_candidate_shape(word)) add_variant(x, c, word);
    x.variant.assign(word);
  }
  while (drop_first_hyphen(x.variant)) {
    if (has_candidate_shape(x.variant)) add_variant(x, c, x.variant);
  }
}

// A word found in the text: a special one is examined; a plain candidate (3 to 63 bytes with a
// letter) is kept without a branch, its slot written either way and taken only then.
inline void add_word(Extraction& x, Candidates& c, const char* text, size_t start, size_t length,
                     bool special, bool letter) {
  if (special) {
    examine_special(x, c, std::string_view(text + start, length), start);
    return;
  }
  c.span[c.count] = WordSpan{text + start, length};
  c.count += letter && length - 3 <= 60;
}

// A part of a word that goes on over the end of the piece, with its last disallowed character.
void add_part(Extraction& x, const char* text, size_t start, size_t length, bool ends) {
  const std::string_view bytes(text + start, length);
  WordPart part{bytes, ends, {}, 0};
  for (size_t i = length; i-- > 0;) {
    if (!(text::byte_class(bytes[i]) & text::IS_ALLOWED)) {
      part.disallowed = disallowed_character(x, bytes, i, start, part.code);
      break;
    }
  }
  x.sink.add_word_part(part);
}

}  // namespace

void extract_words(const intake::ConvertedText& converted, bool nonumber, WordSink& sink) {
  // Words are found window by window from bit masks; the text is followed by its padding of
  // spaces, so that every window can be read whole and its last word ends inside the text.
  Extraction x{converted, nonumber, sink, {}};
  const char* text = converted.text().data();
  // A word that goes on in the next piece is handed on as a part; the windows take its bytes
  // for spaces.
  size_t n = converted.size();
  if (converted.ends_in_word()) {
    const size_t space = converted.text().rfind(' ');
    n = space == std::string_view::npos ? 0 : space + 1;
  }
  Candidates candidates;
  // A word that reaches over the end of a window, and what it holds so far; at the start, the
  // rest of a word of the piece before.
  // (A piece without a space that goes on is all one part.)
  bool open = converted.begins_in_word() && (n > 0 || !converted.ends_in_word());
  bool open_part = open;
  size_t open_start = 0;
  bool open_special = false;
  bool open_letter = false;
  for (size_t b = 0; b < n; b += simd::WINDOW_SIZE) {
    simd::WordMasks m = simd::word_masks(text + b);
    if (n - b < simd::WINDOW_SIZE) m.space |= ~uint64_t{0} << (n - b);
    const uint64_t special = ~(m.space | m.letter | m.digit) | (x.nonumber ? m.digit : 0);
    uint64_t continued = 0;  // the bytes that end a word begun in an earlier window
    if (open) {
      if (m.space == 0) {
        open_special = open_special || special != 0;
        open_letter = open_letter || m.letter != 0;
        continue;
      }
      const int e = std::countr_zero(m.space);
      continued = (uint64_t{1} << e) - 1;
      if (open_part) {
        add_part(x, text, open_start, b + e - open_start, true);
        open_part = false;
      } else {
        add_word(x, candidates, text, open_start, b + e - open_start,
                 open_special || (special & continued) != 0,
                 open_letter || (m.letter & continued) != 0);
      }
      open = false;
    }
    // The words that begin in this window and end in it are judged all at once: adding a word's
    // first bit to its bytes of some kind carries over all of them, to the space after the word,
    // only when every byte of the word is of that kind.
    const uint64_t word = ~m.space & ~continued;
    const uint64_t first = word & ~(word << 1);
    const uint64_t after = m.space & (word << 1);  // the space after each word
    const auto all_of = [&](uint64_t kind) { return ((kind & word) + (first & kind)) & m.space; };
    const uint64_t plain = all_of(~special);
    const uint64_t letterless = all_of(~m.letter);
    const uint64_t below_three = all_of(~(word & (word << 1) & (word << 2)));
    // Special words and the plain ones that are candidates; words within a window are shorter
    // than it.
    uint64_t kept = after & (~plain | ~(letterless | below_three));
    while (kept != 0) {
      const int e = std::countr_zero(kept);
      kept &= kept - 1;
      const int s = 64 - std::countl_zero(m.space & ((uint64_t{1} << e) - 1));
      add_word(x, candidates, text, b + static_cast<size_t>(s), static_cast<size_t>(e - s),
               !((plain >> e) & 1), true);
    }
    if (word >> 63) {
      // A word reaches over the end of the window.
      const int s = 64 - std::countl_zero(m.space);
      const uint64_t from_s = ~uint64_t{0} << s;
      open = true;
      open_start = b + static_cast<size_t>(s);
      open_special = (special & from_s) != 0;
      open_letter = (m.letter & from_s) != 0;
    }
    if (candidates.count > BATCH - WINDOW_WORDS) count_candidates(x, candidates);
  }
  if (open && open_part) {
    add_part(x, text, open_start, n - open_start, true);
  } else if (open) {
    add_word(x, candidates, text, open_start, n - open_start, open_special, open_letter);
  }
  count_candidates(x, candidates);
  if (converted.ends_in_word()) {
    add_part(x, text, n, converted.size() - n, false);
  }
}

}  // namespace words
