#include "idn/idn_words.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "intake/idn_conversion.hpp"
#include "intake/utf8_conversion.hpp"
#include "simd/window.hpp"

namespace idn {

namespace {

constexpr size_t MAX_CHARACTERS = 63;

// The characters of a word that may be a name, by code point; false when it holds a character
// that a name may not hold, or none of the letters beyond a-z.
bool name_characters(std::string_view word, std::vector<uint32_t>& characters, bool& digit) {
  characters.clear();
  digit = false;
  bool letter = false;
  for (size_t i = 0; i < word.size();) {
    const auto b = static_cast<unsigned char>(word[i]);
    if (b < 0x80) {
      if (b >= '0' && b <= '9') {
        digit = true;
      } else if (!(b >= 'a' && b <= 'z') && b != '-') {
        return false;
      }
      characters.push_back(b);
      ++i;
      continue;
    }
    // Every letter beyond a-z is two bytes in UTF-8, led by 0xC3 to 0xC5.
    if (b < 0xC3 || b > 0xC5 || i + 1 == word.size()) return false;
    const auto c = static_cast<unsigned char>(word[i + 1]);
    if ((c & 0xC0) != 0x80) return false;
    const uint32_t code = ((b & 0x1Fu) << 6) | (c & 0x3Fu);
    if (!intake::is_idn_letter(code)) return false;
    characters.push_back(code);
    letter = true;
    i += 2;
  }
  return letter;
}

// The word without its first `dropped` hyphens; `hyphens` are their places in it.
template <typename Character, typename Word>
void without_hyphens(const Word& word, const std::vector<size_t>& hyphens, size_t dropped,
                     std::basic_string<Character>& out) {
  out.clear();
  const size_t rest = dropped == 0 ? 0 : hyphens[dropped - 1] + 1;
  for (size_t i = 0; i < rest; ++i) {
    if (word[i] != '-') out.push_back(word[i]);
  }
  out.append(word.begin() + static_cast<std::ptrdiff_t>(rest), word.end());
}

bool has_name_shape(const std::u32string& v) {
  const size_t n = v.size();
  if (n < 3 || n > MAX_CHARACTERS) return false;
  return v[0] != '-' && v[n - 1] != '-' && v[2] != '-' && (n < 4 || v[3] != '-');
}

void utf8_of(const std::u32string& characters, std::string& out) {
  out.clear();
  for (const uint32_t c : characters) intake::append_utf8(c, out);
}

struct Examination {
  bool nonumber;
  NameSink& sink;
  std::vector<uint32_t> characters;
  std::vector<size_t> hyphens;
  std::vector<size_t> converted_hyphens;
  std::u32string variant;
  std::string name;
  std::string converted;
};

void places_of_hyphens(std::string_view word, std::vector<size_t>& hyphens) {
  hyphens.clear();
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '-') hyphens.push_back(i);
  }
}

void examine(Examination& x, std::string_view word, std::string_view converted) {
  bool digit = false;
  if (!name_characters(word, x.characters, digit)) return;
  if (x.nonumber && digit) return;
  x.hyphens.clear();
  for (size_t i = 0; i < x.characters.size(); ++i) {
    if (x.characters[i] == '-') x.hyphens.push_back(i);
  }
  const size_t k = x.hyphens.size();
  const size_t n = x.characters.size();
  // Variants lose only hyphens: a word of more than 63 other characters gives none.
  if (n - k > MAX_CHARACTERS) return;
  places_of_hyphens(converted, x.converted_hyphens);
  // The letters give no hyphens in the converted form, so it has the word's hyphens.
  if (x.converted_hyphens.size() != k) return;
  const size_t first = n > MAX_CHARACTERS ? n - MAX_CHARACTERS : 0;
  for (size_t dropped = first; dropped <= k; ++dropped) {
    without_hyphens(x.characters, x.hyphens, dropped, x.variant);
    if (!has_name_shape(x.variant)) continue;
    utf8_of(x.variant, x.name);
    without_hyphens(converted, x.converted_hyphens, dropped, x.converted);
    x.sink.found(x.name, x.converted);
  }
}

size_t next_high_byte(std::string_view t, size_t from) {
  size_t i = from;
  while (i + simd::GROUP_SIZE <= t.size() && simd::ascii_group(t.data() + i)) i += simd::GROUP_SIZE;
  while (i < t.size() && static_cast<unsigned char>(t[i]) < 0x80) ++i;
  return i;
}

}  // namespace

void extract_names(std::string_view names, std::string_view converted, bool nonumber,
                   NameSink& sink, bool begins_in_word, bool ends_in_word) {
  Examination x{nonumber, sink, {}, {}, {}, {}, {}, {}};
  // Between the words looked at, the two texts are the same, so a word's place in the converted
  // text is its place here moved by how much longer the converted words before it came out.
  size_t from = 0;
  size_t converted_from = 0;
  while (from < names.size()) {
    const size_t high = next_high_byte(names, from);
    if (high == names.size()) break;
    const size_t space = names.rfind(' ', high);
    const size_t start = space == std::string_view::npos || space < from ? from : space + 1;
    size_t end = names.find(' ', high);
    if (end == std::string_view::npos) end = names.size();
    const size_t converted_start = converted_from + (start - from);
    if (converted_start > converted.size()) break;
    size_t converted_end = converted.find(' ', converted_start);
    if (converted_end == std::string_view::npos) converted_end = converted.size();
    const bool part = (begins_in_word && start == 0) || (ends_in_word && end == names.size());
    if (!part) {
      examine(x, names.substr(start, end - start),
              converted.substr(converted_start, converted_end - converted_start));
    }
    from = end;
    converted_from = converted_end;
  }
}

}  // namespace idn
