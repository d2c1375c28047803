#include "intake/text_reading.hpp"

#include <array>
#include <cstring>
#include <vector>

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
  const char* p = data.data();
  const char* const end = p + data.size();
  int64_t windows = 0;
  int64_t dos = 0;
  for (; p < end; ++p) {
    // Plain ASCII goes eight bytes at a time.
    if (end - p >= 8 && simd::ascii_group(p)) {
      p += simd::GROUP_SIZE - 1;
      continue;
    }
    const uint8_t kind = LETTER_KINDS[static_cast<unsigned char>(*p)];
    windows += kind == WINDOWS_LETTER;
    dos += kind == DOS_LETTER;
  }
  letters.windows += windows;
  letters.dos += dos;
}

bool is_windows_text(const CodePageLetters& letters) {
  return letters.windows > 0 && letters.windows >= letters.dos;
}

TextReading decide_reading(const std::string& path) {
  InputFile file;
  if (!file.open(path)) return TextReading::bytes;
  std::vector<char> block(1 << 20);
  Utf8Check check;
  bool maybe_utf8 = true;
  CodePageLetters letters;
  for (;;) {
    const size_t n = file.read(block.data(), block.size());
    if (n == 0) break;
    const std::string_view data(block.data(), n);
    if (maybe_utf8) maybe_utf8 = feed_utf8(check, data);
    count_code_page_letters(data, letters);
  }
  if (maybe_utf8 && is_utf8(check)) return TextReading::utf8;
  return is_windows_text(letters) ? TextReading::windows : TextReading::bytes;
}

}  // namespace intake
