// The character conversion of a file's prepared text, by how the file is read
// (text_reading.hpp): UTF-8 character by character, Windows or other text byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "intake/text_reading.hpp"

namespace intake {

// Appends the converted form of `prepared` to `out`; returns the count of converted characters.
int64_t convert_text(std::string_view prepared, TextReading reading, std::string& out);

}  // namespace intake
