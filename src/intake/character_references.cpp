/*
 * Converts a line of HTML text by cutting it at each "&" into plain stretches and references.
 * Plain stretches go to convert_text under the file's own reading, while a reference is decoded to
 * a Unicode code and converted by that code, whatever the reading. Both append to the same output
 * in input order, and their counts are added up. A decoded character is not scanned again, so
 * "&amp;auml;" does not turn into "ae". Characters without a replacement are written as UTF-8 and
 * listed with their place in the output.
 */
#include "intake/character_references.hpp"

#include <cstring>
#include <optional>

#include "intake/character_conversion.hpp"
#include "intake/text_conversion.hpp"
#include "intake/utf8_conversion.hpp"

namespace intake {

// Names must be lower-case here, because decode_reference lowers the name it has read before
// comparing; an entry with a capital would not be found. The search takes the first equal name, so
// the order carries no meaning while the names stay unique.
const std::array<NamedReference, 189> NAMED_REFERENCES = {{
    {"quot", 34},     {"amp", 38},       {"apos", 39},     {"lt", 60},        {"gt", 62},
    {"nbsp", 160},    {"iexcl", 161},    {"cent", 162},    {"pound", 163},    {"curren", 164},
    {"yen", 165},     {"brvbar", 166},   {"sect", 167},    {"uml", 168},      {"copy", 169},
    {"ordf", 170},    {"laquo", 171},    {"not", 172},     {"shy", 173},      {"reg", 174},
    {"macr", 175},    {"deg", 176},      {"plusmn", 177},  {"sup2", 178},     {"sup3", 179},
    {"acute", 180},   {"micro", 181},    {"para", 182},    {"middot", 183},   {"cedil", 184},
    {"sup1", 185},    {"ordm", 186},     {"raquo", 187},   {"frac14", 188},   {"frac12", 189},
    {"frac34", 190},  {"iquest", 191},   {"times", 215},   {"szlig", 223},    {"agrave", 224},
    {"aacute", 225},  {"acirc", 226},    {"atilde", 227},  {"auml", 228},     {"aring", 229},
    {"aelig", 230},   {"ccedil", 231},   {"egrave", 232},  {"eacute", 233},   {"ecirc", 234},
    {"euml", 235},    {"igrave", 236},   {"iacute", 237},  {"icirc", 238},    {"iuml", 239},
    {"eth", 240},     {"ntilde", 241},   {"ograve", 242},  {"oacute", 243},   {"ocirc", 244},
    {"otilde", 245},  {"ouml", 246},     {"divide", 247},  {"oslash", 248},   {"ugrave", 249},
    {"uacute", 250},  {"ucirc", 251},    {"uuml", 252},    {"yacute", 253},   {"thorn", 254},
    {"yuml", 255},    {"oelig", 339},    {"scaron", 353},  {"fnof", 402},     {"circ", 710},
    {"tilde", 732},   {"alpha", 945},    {"beta", 946},    {"gamma", 947},    {"delta", 948},
    {"epsilon", 949}, {"zeta", 950},     {"eta", 951},     {"theta", 952},    {"iota", 953},
    {"kappa", 954},   {"lambda", 955},   {"mu", 956},      {"nu", 957},       {"xi", 958},
    {"omicron", 959}, {"pi", 960},       {"rho", 961},     {"sigmaf", 962},   {"sigma", 963},
    {"tau", 964},     {"upsilon", 965},  {"phi", 966},     {"chi", 967},      {"psi", 968},
    {"omega", 969},   {"thetasym", 977}, {"upsih", 978},   {"piv", 982},      {"ensp", 8194},
    {"emsp", 8195},   {"thinsp", 8201},  {"zwnj", 8204},   {"zwj", 8205},     {"lrm", 8206},
    {"rlm", 8207},    {"ndash", 8211},   {"mdash", 8212},  {"lsquo", 8216},   {"rsquo", 8217},
    {"sbquo", 8218},  {"ldquo", 8220},   {"rdquo", 8221},  {"bdquo", 8222},   {"dagger", 8224},
    {"bull", 8226},   {"hellip", 8230},  {"permil", 8240}, {"prime", 8242},   {"lsaquo", 8249},
    {"rsaquo", 8250}, {"oline", 8254},   {"frasl", 8260},  {"euro", 8364},    {"image", 8465},
    {"weierp", 8472}, {"real", 8476},    {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},
    {"uarr", 8593},   {"rarr", 8594},    {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},
    {"forall", 8704}, {"part", 8706},    {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},
    {"isin", 8712},   {"notin", 8713},   {"ni", 8715},     {"prod", 8719},    {"sum", 8721},
    {"minus", 8722},  {"lowast", 8727},  {"radic", 8730},  {"prop", 8733},    {"infin", 8734},
    {"ang", 8736},    {"and", 8743},     {"or", 8744},     {"cap", 8745},     {"cup", 8746},
    {"int", 8747},    {"there4", 8756},  {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},
    {"ne", 8800},     {"equiv", 8801},   {"le", 8804},     {"ge", 8805},      {"sub", 8834},
    {"sup", 8835},    {"nsub", 8836},    {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},
    {"otimes", 8855}, {"perp", 8869},    {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},
    {"lfloor", 8970}, {"rfloor", 8971},  {"lang", 9001},   {"rang", 9002},    {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827},   {"hearts", 9829}, {"diams", 9830},
}};

namespace {

// The first value after the last Unicode code point, 0x10FFFF. decode_reference caps larger
// numbers at it, and convert_decoded turns it into a space.
constexpr uint32_t BEYOND = 0x110000;

// What HTML means by the numeric references 128 to 159; 0 where it keeps the value.
constexpr std::array<uint16_t, 32> WINDOWS_1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Compares with ASCII characters directly, so the answer does not depend on the locale, and bytes
// from 0x80 up give false whether char is signed or not.
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_name_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// REQUIRES: is_hex(c). Setting bit 0x20 makes a capital small, so "E" and "e" both give 14.
uint32_t hex_value(char c) {
  if (is_digit(c)) return static_cast<uint32_t>(c - '0');
  return static_cast<uint32_t>((c | 0x20) - 'a' + 10);
}

// Appends the converted form of one decoded character; returns 1 when it went through a table.
int64_t convert_decoded(uint32_t code, std::string& out, std::vector<DecodedCharacter>& decoded) {
  // This comes first so that the checks and tables below see the character that is meant: 128
  // becomes 0x20AC and so "euro".
  if (code >= 0x80 && code <= 0x9F && WINDOWS_1252[code - 0x80] != 0)
    code = WINDOWS_1252[code - 0x80];
  // Control characters, surrogates and values past Unicode become one uncounted space each. A
  // reference such as "&#10;" therefore cannot put a line break into the line, and no surrogate
  // reaches append_utf8.
  if (code == 0 || code >= BEYOND || (code >= 0xD800 && code <= 0xDFFF) || code < 0x20 ||
      code == 0x7F) {
    out.push_back(' ');
    return 0;
  }
  if (code < 0x80) {
    char c = static_cast<char>(code);
    // The prepared line holds the digits of the reference, not the letter they stand for, so a
    // capital can first turn up here: 65 is "A" and becomes "a".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    // The default code page will do, since the pages differ only in bytes from 0x80 up. A decoded
    // "&" or "<" becomes a space here like any other separator.
    return convert_characters(std::string_view(&c, 1), out);
  }
  bool counted = false;
  const std::optional<std::string_view> r = unicode_replacement(code, counted);
  // Tests whether there is a replacement, not whether it has text: the soft hyphen is replaced by
  // nothing and still counts.
  if (r) {
    out.append(*r);
    return counted ? 1 : 0;
  }
  // Taken before appending, so the offset is that of the character's first byte, counted from the
  // start of `out` and including what `out` held before the call.
  const size_t at = out.size();
  append_utf8(code, out);
  decoded.push_back({at, out.size() - at, code});
  return 0;
}

}  // namespace

// `code` is written only on success; with a result of 0 it keeps its old value. The shortest
// reference, such as "&x;", would take three bytes, so shorter text is turned down at once.
size_t decode_reference(std::string_view t, uint32_t& code) {
  if (t.size() < 3 || t[0] != '&') return 0;
  size_t i = 1;
  if (t[1] == '#') {
    const bool hex = t.size() > 2 && (t[2] == 'x' || t[2] == 'X');
    i = hex ? 3 : 2;
    const size_t first = i;
    uint64_t value = 0;
    while (i < t.size() && (hex ? is_hex(t[i]) : is_digit(t[i]))) {
      value = value * (hex ? 16 : 10) + (hex ? hex_value(t[i]) : static_cast<uint32_t>(t[i] - '0'));
      // The cap keeps the number from overflowing however many digits follow: 9999999 is cut to
      // 1114112, and the next digit starts from there. The digits are still read to the end, so
      // the whole reference is consumed.
      if (value > BEYOND) value = BEYOND;
      ++i;
    }
    // Turns down a reference without digits ("&#;", "&#x;") and one that the text's end or another
    // character cuts off before the ";".
    if (i == first || i >= t.size() || t[i] != ';') return 0;
    code = static_cast<uint32_t>(value);
    return i + 1;
  }
  while (i < t.size() && is_name_char(t[i])) ++i;
  if (i == 1 || i >= t.size() || t[i] != ';') return 0;
  // A copy, because the view cannot be changed and the output still needs the original spelling if
  // the name is unknown.
  std::string name(t.substr(1, i - 1));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  for (const NamedReference& r : NAMED_REFERENCES) {
    if (r.name == name) {
      code = r.code;
      return i + 1;
    }
  }
  return 0;
}

int64_t convert_html_characters(std::string_view prepared, TextReading reading, std::string& out,
                                std::vector<DecodedCharacter>& decoded) {
  int64_t count = 0;
  size_t i = 0;
  while (i < prepared.size()) {
    const void* amp = std::memchr(prepared.data() + i, '&', prepared.size() - i);
    const size_t stop = amp == nullptr
                            ? prepared.size()
                            : static_cast<size_t>(static_cast<const char*>(amp) - prepared.data());
    // The plain text up to the next "&", and an "&" that starts no reference, as before.
    uint32_t code = 0;
    const size_t length =
        stop < prepared.size() ? decode_reference(prepared.substr(stop), code) : 0;
    // An "&" that starts no reference is taken into the plain stretch. Without the + 1 the next
    // round would find the same "&" again and never end. In "a & &auml;" the first round converts
    // "a &", the second " " and then the reference.
    const size_t plain_end = length == 0 && stop < prepared.size() ? stop + 1 : stop;
    const std::string_view plain = prepared.substr(i, plain_end - i);
    // The stretch is empty when a reference stands right at i. Cutting at "&" cannot split a UTF-8
    // character, whose further bytes are all 0x80 or above.
    count += convert_text(plain, reading, out);
    i = plain_end;
    if (length > 0) {
      count += convert_decoded(code, out, decoded);
      i += length;
    }
  }
  return count;
}

}  // namespace intake
