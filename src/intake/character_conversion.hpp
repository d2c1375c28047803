// Character conversion: umlauts, accented letters and signs become plain letters or words by
// CONVERSION_TABLE, the bytes of SEPARATOR_CHARS become a space, every other byte stays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace intake {

struct Conversion {
  unsigned char byte;
  std::string_view replacement;
};

// A replacement is made of a-z, 0-9 and "-", or is one space (punctuation and the spaces among
// these characters), or is empty: the soft hyphen only marks where a word may be broken.
inline constexpr std::array<Conversion, 102> CONVERSION_TABLE = {{
    {0x81, "ue"},          {0x84, "ae"},        {0x8E, "ae"},       {0x94, "oe"},
    {0x99, "oe"},          {0x9A, "ue"},        {0xA0, " "},        {0xA1, " "},
    {0xA2, "cent"},        {0xA3, "pfund"},     {0xA4, "waehrung"}, {0xA5, "yen"},
    {0xA6, " "},           {0xA7, "paragraph"}, {0xA8, " "},        {0xA9, "copyright"},
    {0xAA, "a"},           {0xAB, " "},         {0xAC, " "},        {0xAD, ""},
    {0xAE, "marke"},       {0xAF, "-"},         {0xB0, "grad"},     {0xB1, " "},
    {0xB2, "2"},           {0xB3, "3"},         {0xB4, " "},        {0xB5, "mikro"},
    {0xB6, "cr"},          {0xB7, "-"},         {0xB8, " "},        {0xB9, "1"},
    {0xBA, "grad"},        {0xBB, " "},         {0xBC, "viertel"},  {0xBD, "halb"},
    {0xBE, "dreiviertel"}, {0xBF, " "},         {0xC0, "a"},        {0xC1, "a"},
    {0xC2, "a"},           {0xC3, "a"},         {0xC4, "ae"},       {0xC5, "a"},
    {0xC6, "ae"},          {0xC7, "c"},         {0xC8, "e"},        {0xC9, "e"},
    {0xCA, "e"},           {0xCB, "e"},         {0xCC, "i"},        {0xCD, "i"},
    {0xCE, "i"},           {0xCF, "i"},         {0xD0, "d"},        {0xD1, "n"},
    {0xD2, "o"},           {0xD3, "o"},         {0xD4, "o"},        {0xD5, "o"},
    {0xD6, "oe"},          {0xD7, "x"},         {0xD8, "o"},        {0xD9, "u"},
    {0xDA, "u"},           {0xDB, "u"},         {0xDC, "ue"},       {0xDD, "y"},
    {0xDE, "th"},          {0xDF, "ss"},        {0xE0, "a"},        {0xE1, "ss"},
    {0xE2, "a"},           {0xE3, "a"},         {0xE4, "ae"},       {0xE5, "a"},
    {0xE6, "ae"},          {0xE7, "c"},         {0xE8, "e"},        {0xE9, "e"},
    {0xEA, "e"},           {0xEB, "e"},         {0xEC, "i"},        {0xED, "i"},
    {0xEE, "i"},           {0xEF, "i"},         {0xF0, "d"},        {0xF1, "n"},
    {0xF2, "o"},           {0xF3, "o"},         {0xF4, "o"},        {0xF5, "o"},
    {0xF6, "oe"},          {0xF7, " "},         {0xF8, "o"},        {0xF9, "u"},
    {0xFA, "u"},           {0xFB, "u"},         {0xFC, "ue"},       {0xFD, "y"},
    {0xFE, "th"},          {0xFF, "y"},
}};

inline constexpr std::string_view SEPARATOR_CHARS = "\t!\"#$%&'()*+,./:;<=>?@[\\]_`{|}~";

// Windows text (see text_reading.hpp) reads the bytes that the Windows code page assigns from
// 0x80 to 0x9F, and 0xE1, as the characters they are there, converted as a UTF-8 file converts
// the same characters: the letters and signs by WINDOWS_CONVERSIONS (counted), the typographic
// marks to a space (not counted). Its other bytes, the five that code page leaves unassigned
// and the two accents that no table names (0x88, 0x98) among them, go by the tables above.
inline constexpr std::array<Conversion, 11> WINDOWS_CONVERSIONS = {{
    {0x80, "euro"},   // €
    {0x83, "f"},      // ƒ
    {0x8A, "s"},      // Š
    {0x8C, "oe"},     // Œ
    {0x8E, "z"},      // Ž
    {0x99, "marke"},  // ™
    {0x9A, "s"},      // š
    {0x9C, "oe"},     // œ
    {0x9E, "z"},      // ž
    {0x9F, "y"},      // Ÿ
    {0xE1, "a"},      // á
}};

// ‚ „ … † ‡ ‰ ‹ ‘ ’ “ ” • – — ›
inline constexpr std::string_view WINDOWS_SEPARATORS =
    "\x82\x84\x85\x86\x87\x89\x8B\x91\x92\x93\x94\x95\x96\x97\x9B";

// Which tables a file read byte by byte goes by.
enum class CodePage { latin1_dos, windows };

// Appends the converted form of `prepared` to `out`; returns the number of bytes replaced
// through the conversion tables. A-Z become a-z, as line preparation would have made them.
int64_t convert_characters(std::string_view prepared, std::string& out,
                           CodePage page = CodePage::latin1_dos);
// The same, without the processor's vector instructions where convert_characters uses them.
int64_t convert_characters_without_vectors(std::string_view prepared, std::string& out,
                                           CodePage page = CodePage::latin1_dos);

}  // namespace intake
