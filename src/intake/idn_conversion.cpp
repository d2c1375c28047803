#include "intake/idn_conversion.hpp"

#include <array>

#include "intake/text_conversion.hpp"
#include "intake/utf8_conversion.hpp"
#include "simd/window.hpp"

namespace intake {

namespace {

// Windows-1252 from 0x80 to 0x9F: the letters among its characters (the rest are no letters).
constexpr std::array<uint32_t, 32> WINDOWS_1252_LETTERS = {
    0, 0, 0, 0x192, 0, 0, 0, 0, 0, 0, 0x160, 0, 0x152, 0, 0x17D, 0,      // 0x80
    0, 0, 0, 0,     0, 0, 0, 0, 0, 0, 0x161, 0, 0x153, 0, 0x17E, 0x178,  // 0x90
};

// The analysis conversion of a stretch that holds none of the letters.
void convert_plain(std::string_view stretch, TextReading reading, bool nohtml, std::string& out,
                   std::vector<DecodedCharacter>& decoded) {
  if (stretch.empty()) return;
  if (nohtml) {
    decoded.clear();
    convert_html_characters(stretch, reading, out, decoded);
  } else {
    convert_text(stretch, reading, out);
  }
}

}  // namespace

bool is_idn_letter(uint32_t code) {
  if (code == 0xDF) return true;
  if (code >= 0xE0 && code <= 0xFF) return code != 0xF7;
  if (code < 0x100 || code > 0x17E) return false;
  if (code == 0x133 || code == 0x140 || code == 0x149) return false;  // ĳ ŀ ŉ
  if (code <= 0x137) return code % 2 == 1;
  if (code == 0x138) return true;  // ĸ has no upper case
  if (code <= 0x148) return code % 2 == 0;
  if (code <= 0x177) return code % 2 == 1;
  if (code == 0x178) return false;  // Ÿ
  return code % 2 == 0;
}

uint32_t idn_letter_of(uint32_t code) {
  if (is_idn_letter(code)) return code;
  uint32_t lower = 0;
  if (code >= 0xC0 && code <= 0xDE && code != 0xD7) {
    lower = code + 0x20;
  } else if (code == 0x178) {
    lower = 0xFF;
  } else if (code == 0x1E9E) {
    lower = 0xDF;
  } else if (code >= 0x100 && code <= 0x17E && code != 0x130) {
    // İ is the upper case of i; the other pairs stand side by side, the capital first.
    lower = code + 1;
  }
  return lower != 0 && is_idn_letter(lower) ? lower : 0;
}

uint32_t code_of_byte(unsigned char byte, bool windows) {
  if (windows) {
    return byte >= 0xA0 ? byte : byte >= 0x80 ? WINDOWS_1252_LETTERS[byte - 0x80] : byte;
  }
  switch (byte) {
    case 0x81:
      return 0xFC;  // ü
    case 0x84:
      return 0xE4;  // ä
    case 0x8E:
      return 0xC4;  // Ä
    case 0x94:
      return 0xF6;  // ö
    case 0x99:
      return 0xD6;  // Ö
    case 0x9A:
      return 0xDC;  // Ü
    case 0xE1:
      return 0xDF;  // ß
    default:
      return byte >= 0xA0 || byte < 0x80 ? byte : 0;
  }
}

void convert_idn_text(std::string_view prepared, TextReading reading, bool nohtml, std::string& out,
                      std::vector<DecodedCharacter>& decoded) {
  const bool utf8 = reading == TextReading::utf8;
  const bool windows = reading == TextReading::windows;
  size_t plain = 0;  // where the stretch not yet converted begins
  size_t i = 0;
  while (i < prepared.size()) {
    // Without references, only the bytes above 0x7F can be letters.
    if (!nohtml) {
      while (i + simd::GROUP_SIZE <= prepared.size() && simd::ascii_group(prepared.data() + i)) {
        i += simd::GROUP_SIZE;
      }
      if (i == prepared.size()) break;
    }
    const auto b = static_cast<unsigned char>(prepared[i]);
    if (b < 0x80 && !(nohtml && b == '&')) {
      ++i;
      continue;
    }
    uint32_t code = 0;
    size_t length = 1;
    if (b == '&') {
      length = decode_reference(prepared.substr(i), code);
      if (length == 0) {
        ++i;
        continue;
      }
    } else if (utf8) {
      length = decode_utf8(prepared.substr(i), code);
    } else {
      code = code_of_byte(b, windows);
    }
    const uint32_t letter = idn_letter_of(code);
    if (letter != 0) {
      convert_plain(prepared.substr(plain, i - plain), reading, nohtml, out, decoded);
      append_utf8(letter, out);
      plain = i + length;
    }
    i += length;
  }
  convert_plain(prepared.substr(plain), reading, nohtml, out, decoded);
}

}  // namespace intake
