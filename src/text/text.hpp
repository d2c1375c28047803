// Operations on texts: byte strings with 1-based positions. None fails; arguments out of range
// give the empty text or 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

using Text = std::string;

Text trim_spaces(std::string_view t);  // also drops trailing 0x00 bytes
Text trim_left(std::string_view t);
Text trim_right(std::string_view t);  // also drops trailing 0x00 bytes
Text lower_ascii(std::string_view t);

// Position (1-based) of the first `pattern` at or after `start`; 0 when there is none.
int64_t find_from(int64_t start, std::string_view t, std::string_view pattern);

// Bytes from `start` on, at most `count` of them (all of them when count < 0).
Text mid(std::string_view t, int64_t start, int64_t count = -1);
Text left(std::string_view t, int64_t n);
Text right(std::string_view t, int64_t n);

// -1, 0 or 1; bytes compare as signed 8-bit numbers, a shorter prefix ranks first.
int compare_text(std::string_view a, std::string_view b);

Text int_text(int64_t n);
Text spaces(int64_t n);

}  // namespace text
