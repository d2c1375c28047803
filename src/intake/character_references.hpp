// Character references of HTML text ("&auml;", "&#228;", "&#xE4;"), decoded in the conversion of
// a line when markup is removed. The decoded character is converted as a character of a UTF-8
// file is; a reference that is unknown or lacks its ";" stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intake/text_reading.hpp"

namespace intake {

struct NamedReference {
  std::string_view name;
  uint32_t code;
};

// The names of HTML 4.01 and "apos", lower-case; where two names differ only in case, the
// lower-case one is meant, so only it is listed.
extern const std::array<NamedReference, 189> NAMED_REFERENCES;

// A character that a reference put into the converted text as it is (one outside the tables).
struct DecodedCharacter {
  size_t offset;  // in the converted piece
  size_t length;
  uint32_t code;
};

// Decodes the reference that starts with the "&" at the start of `text`; returns the number of
// bytes it takes, or 0 when there is none.
size_t decode_reference(std::string_view text, uint32_t& code);

// Converts a prepared line of a file read as `reading` says, decoding its references; appends to
// `out` and `decoded`; returns the count of converted characters.
int64_t convert_html_characters(std::string_view prepared, TextReading reading, std::string& out,
                                std::vector<DecodedCharacter>& decoded);

}  // namespace intake
