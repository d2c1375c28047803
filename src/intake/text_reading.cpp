#include "intake/text_reading.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "intake/input_file.hpp"
#include "intake/utf8_detection.hpp"
#include "simd/window.hpp"

namespace intake {

namespace {

constexpr std::string_view WINDOWS_LETTERS = "\xC4\xD6\xDC\xDF\xE4\xF6\xFC\x93";
constexpr std::string_view DOS_LETTERS = "\x81\x84\x8E\x94\x99\x9A\xE1";

enum LetterKind : uint8_t { OTHER, WINDOWS_LETTER, DOS_LETTER };

constexpr std::array<uint8_t, 256> make_letter_kinds() {
  std::array<uint8_t, 256> kinds{};
  for (char c : WINDOWS_LETTERS) kinds[static_cast<unsigned char>(c)] = WINDOWS_LETTER;
  for (char c : DOS_LETTERS) kinds[static_cast<unsigned char>(c)] = DOS_LETTER;
  return kinds;
}

constexpr std::array<uint8_t, 256> LETTER_KINDS = make_letter_kinds();

}  // namespace

void count_code_page_letters(std::string_view data, CodePageLetters& letters) {
  // Only the bytes from 0x80 on can be letters of either kind: a window at a time, they are
  // found from its high bits and looked up one by one.
  int64_t windows = 0;
  int64_t dos = 0;
  const auto count = [&](unsigned char b) {
    const uint8_t kind = LETTER_KINDS[b];
    windows += kind == WINDOWS_LETTER;
    dos += kind == DOS_LETTER;
  };
  size_t at = 0;
  for (; at + simd::WINDOW_SIZE <= data.size(); at += simd::WINDOW_SIZE) {
    const char* window = data.data() + at;
    for (uint64_t high = simd::high_bits(window); high != 0; high &= high - 1) {
      count(static_cast<unsigned char>(window[std::countr_zero(high)]));
    }
  }
  for (; at < data.size(); ++at) count(static_cast<unsigned char>(data[at]));
  letters.windows += windows;
  letters.dos += dos;
}

bool is_windows_text(const CodePageLetters& letters) {
  return letters.windows > 0 && letters.windows >= letters.dos;
}

TextReading decide_reading(const std::string& path) {
  InputFile file;
  if (!file.open(path)) return TextReading::bytes;
  constexpr size_t BLOCK = 1 << 20;
  const std::unique_ptr<char[]> block(new char[BLOCK]);  // not filled: read() fills what it gives
  Utf8Check check;
  bool maybe_utf8 = true;
  CodePageLetters letters;
  for (;;) {
    const size_t n = file.read(block.get(), BLOCK);
    if (n == 0) break;
    const std::string_view data(block.get(), n);
    if (maybe_utf8) maybe_utf8 = feed_utf8(check, data);
    count_code_page_letters(data, letters);
  }
  if (maybe_utf8 && is_utf8(check)) return TextReading::utf8;
  return is_windows_text(letters) ? TextReading::windows : TextReading::bytes;
}

}  // namespace intake
