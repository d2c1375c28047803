// How the bytes of a file are read, decided once per file by one look at all of its data (what
// InputFile gives: up to a 0x1A byte or the size at opening): as UTF-8 when the data is
// well-formed UTF-8 as a whole and holds a byte of 0x80 or above, byte by byte otherwise.
#pragma once

#include <string>

namespace intake {

enum class TextReading { bytes, utf8 };

TextReading decide_reading(const std::string& path);

}  // namespace intake
