/*
 * Picks the converter by the reading: UTF-8 has its own, Windows text passes its code page to the
 * byte converter, and other bytes use that converter's default.
 */
#include "intake/text_conversion.hpp"

#include "intake/character_conversion.hpp"
#include "intake/utf8_conversion.hpp"

namespace intake {

int64_t convert_text(std::string_view prepared, TextReading reading, std::string& out) {
  switch (reading) {
    case TextReading::utf8:
      return convert_utf8_characters(prepared, out);
    case TextReading::windows:
      return convert_characters(prepared, out, CodePage::windows);
    case TextReading::bytes:
      break;
  }
  return convert_characters(prepared, out);
}

}  // namespace intake
