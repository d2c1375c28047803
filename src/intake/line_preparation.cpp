#include "intake/line_preparation.hpp"

#include <cstring>

namespace intake {

namespace {

// Trims spaces at both ends, lower-cases A-Z and keeps one space of every run.
void trim_lower_squeeze(std::string_view line, std::string& out) {
  size_t b = 0;
  size_t e = line.size();
  while (b < e && line[b] == ' ') ++b;
  while (e > b && line[e - 1] == ' ') --e;
  out.resize(e - b);
  char* o = out.data();
  char previous = 0;
  for (size_t i = b; i < e; ++i) {
    char c = line[i];
    if (c == ' ' && previous == ' ') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    *o++ = c;
    previous = c;
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

void squeeze_spaces(std::string& s) {
  size_t j = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' && j > 0 && s[j - 1] == ' ') continue;
    s[j++] = s[i];
  }
  s.resize(j);
}

const char* find_byte(const char* from, const char* end, char c) {
  const void* p = std::memchr(from, c, static_cast<size_t>(end - from));
  return p == nullptr ? nullptr : static_cast<const char*>(p);
}

}  // namespace

void remove_markup(std::string_view line, MarkupState& state, std::string& out) {
  out.clear();
  const char* p = line.data();
  const char* end = p + line.size();
  if (state.in_tag) {
    const char* close = find_byte(p, end, '>');
    if (close == nullptr) return;
    p = close + 1;
    state.in_tag = false;
  }
  while (p < end) {
    const char* open = find_byte(p, end, '<');
    if (open == nullptr) {
      out.append(p, end);
      return;
    }
    out.append(p, open);
    const char* close = find_byte(open + 1, end, '>');
    if (close == nullptr) {
      state.in_tag = true;
      return;
    }
    out.push_back(' ');
    p = close + 1;
  }
}

void prepare_line(std::string_view line, bool nohtml, MarkupState& state, std::string& out,
                  std::string& scratch) {
  if (!nohtml) {
    trim_lower_squeeze(line, out);
  } else {
    trim_lower_squeeze(line, scratch);
    remove_markup(scratch, state, out);
    squeeze_spaces(out);
  }
  if (!out.empty() && out.back() == '-') out.pop_back();
}

}  // namespace intake
