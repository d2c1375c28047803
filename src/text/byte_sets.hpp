// The bytes that words of a domain name are made of, and the class of every byte: shared by the
// word rules and by the index of the forbidden list.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace text {

inline constexpr std::string_view ALLOWED_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789-";
inline constexpr std::string_view LETTERS = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view DIGITS = "0123456789";

enum : uint8_t { IS_ALLOWED = 1, IS_LETTER = 2, IS_DIGIT = 4 };

constexpr std::array<uint8_t, 256> make_byte_classes() {
  std::array<uint8_t, 256> classes{};
  for (char c : ALLOWED_CHARS) classes[static_cast<unsigned char>(c)] |= IS_ALLOWED;
  for (char c : LETTERS) classes[static_cast<unsigned char>(c)] |= IS_LETTER;
  for (char c : DIGITS) classes[static_cast<unsigned char>(c)] |= IS_DIGIT;
  return classes;
}

inline constexpr std::array<uint8_t, 256> BYTE_CLASSES = make_byte_classes();

inline uint8_t byte_class(char c) {
  return BYTE_CLASSES[static_cast<unsigned char>(c)];
}

}  // namespace text
