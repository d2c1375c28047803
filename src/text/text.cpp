/*
 * Trims, cuts, searches and compares byte strings, turning 1-based positions into the 0-based ones
 * of std::string_view. Counts and positions are checked while still signed, since a negative one
 * would become huge as size_t.
 */
#include "text/text.hpp"

namespace text {

namespace {

size_t first_kept(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  return i;
}

// Stops at `from`, so a text of spaces alone gives an end equal to its start and trim_spaces() a
// length of 0.
size_t end_kept(std::string_view t, size_t from) {
  size_t e = t.size();
  while (e > from && (t[e - 1] == ' ' || t[e - 1] == '\0')) --e;
  return e;
}

}  // namespace

Text trim_spaces(std::string_view t) {
  size_t b = first_kept(t);
  return Text(t.substr(b, end_kept(t, b) - b));
}

Text trim_left(std::string_view t) {
  return Text(t.substr(first_kept(t)));
}

Text trim_right(std::string_view t) {
  return Text(t.substr(0, end_kept(t, 0)));
}

Text lower_ascii(std::string_view t) {
  Text r(t);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return r;
}

int64_t find_from(int64_t start, std::string_view t, std::string_view pattern) {
  const auto length = static_cast<int64_t>(t.size());
  if (t.empty() || pattern.empty() || start < 1 || start > length) return 0;
  // Starting at 2 in "abcabc", the search for "abc" begins at index 1, finds index 3 and returns
  // 4.
  size_t p = t.find(pattern, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<int64_t>(p) + 1;
}

Text mid(std::string_view t, int64_t start, int64_t count) {
  const auto length = static_cast<int64_t>(t.size());
  if (t.empty() || start < 1 || start > length || count == 0) return Text();
  const int64_t available = length - start + 1;
  // With 5 bytes and start 4, 2 are available: a count of 9 or -1 gives 2, a count of 1 gives 1.
  const int64_t n = (count < 0 || count > available) ? available : count;
  return Text(t.substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
}

Text left(std::string_view t, int64_t n) {
  if (n <= 0) return Text();
  return Text(t.substr(0, static_cast<size_t>(n)));
}

Text right(std::string_view t, int64_t n) {
  if (n <= 0) return Text();
  // Keeps the subtraction below from wrapping around when more bytes are asked for than there are.
  if (static_cast<size_t>(n) >= t.size()) return Text(t);
  return Text(t.substr(t.size() - static_cast<size_t>(n)));
}

int compare_text(std::string_view a, std::string_view b) {
  const size_t m = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < m; ++i) {
    // As signed numbers, bytes from 0x80 up are negative: 0xE4 is -28 and ranks before 'a' (97).
    const auto x = static_cast<signed char>(a[i]);
    const auto y = static_cast<signed char>(b[i]);
    if (x != y) return x > y ? 1 : -1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text int_text(int64_t n) {
  return std::to_string(n);
}

Text spaces(int64_t n) {
  return n <= 0 ? Text() : Text(static_cast<size_t>(n), ' ');
}

}  // namespace text
