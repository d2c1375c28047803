#include "intake/line_preparation.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "simd/padding.hpp"
#include "simd/window.hpp"

namespace intake {

namespace {

// Trims spaces at both ends, lower-cases A-Z and keeps one space of every run.
constexpr std::array<char, 256> make_lower() {
  std::array<char, 256> lower{};
  for (int b = 0; b < 256; ++b) lower[b] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
  return lower;
}

constexpr std::array<char, 256> LOWER = make_lower();

void trim_lower_squeeze(std::string_view line, std::string& out) {
  size_t b = 0;
  size_t e = line.size();
  while (b < e && line[b] == ' ') ++b;
  while (e > b && line[e - 1] == ' ') --e;
  out.resize(e - b);
  char* o = out.data();
  bool after_space = false;
  for (size_t i = b; i < e; ++i) {
    const char c = line[i];
    const bool space = c == ' ';
    // Every byte is written; a space right after a space is overwritten by the next byte.
    *o = LOWER[static_cast<unsigned char>(c)];
    o += !(space && after_space);
    after_space = space;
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

namespace {

bool ends_name(const char* p, const char* end) {
  return p == end || *p == ' ' || *p == '\t' || *p == '/' || *p == '>';
}

// The first "</name" from `from` on whose name ends there; with `more` the name does not end at
// `end`, where more of the line follows.
const char* find_end_tag(const char* from, const char* end, std::string_view name, bool more) {
  for (const char* p = from; p < end;) {
    const char* open = find_byte(p, end, '<');
    if (open == nullptr) return nullptr;
    const char* after = open + 2 + name.size();
    if (after <= end && open[1] == '/' && std::string_view(open + 2, name.size()) == name &&
        (after < end || !more) && ends_name(after, end)) {
      return open;
    }
    p = open + 1;
  }
  return nullptr;
}

const char* find_text(const char* from, const char* end, std::string_view text) {
  const std::string_view rest(from, static_cast<size_t>(end - from));
  const size_t at = rest.find(text);
  return at == std::string_view::npos ? nullptr : from + at;
}

bool element_at(const char* p, const char* end, std::string_view name) {
  return static_cast<size_t>(end - p) >= name.size() && std::string_view(p, name.size()) == name &&
         ends_name(p + name.size(), end);
}

// The end of what is open (the byte after it), searched from `from`; nullptr when it does not end
// on this line. An element whose end tag lacks its ">" here leaves a tag open.
const char* end_of_open(const char* from, const char* end, MarkupState& state, bool more) {
  switch (state.open) {
    case MarkupState::none:
      return from;
    case MarkupState::tag: {
      const char* close = find_byte(from, end, '>');
      return close == nullptr ? nullptr : close + 1;
    }
    case MarkupState::comment: {
      const char* close = find_text(from, end, "-->");
      return close == nullptr ? nullptr : close + 3;
    }
    case MarkupState::script:
    case MarkupState::style: {
      const std::string_view name = state.open == MarkupState::script ? "script" : "style";
      const char* end_tag = find_end_tag(from, end, name, more);
      if (end_tag == nullptr) return nullptr;
      state.open = MarkupState::tag;
      return end_of_open(end_tag + 2 + name.size(), end, state, more);
    }
  }
  return nullptr;
}

}  // namespace

void remove_markup(std::string_view line, MarkupState& state, std::string& out) {
  out.clear();
  remove_markup_piece(line, true, state, out);
}

namespace {

// The longest look past a "<" that decides what it opens: "<!--", or "<script" and the byte after
// the name.
constexpr size_t OPENING_LOOK = 8;

// Where what is open, not ending in `from` to `end`, must be looked at again once more of the
// word has come: the start of an end that may be cut ("-" or "--" of a comment's "-->", a "<"
// that may begin "</script" or "</style" and the byte after the name); `end` when nothing is.
const char* unfinished_end(const char* from, const char* end, const MarkupState& state) {
  switch (state.open) {
    case MarkupState::comment: {
      const char* p = end;
      while (p > from && end - p < 2 && p[-1] == '-') --p;
      return p;
    }
    case MarkupState::script:
    case MarkupState::style: {
      const size_t look = (state.open == MarkupState::script ? 6 : 5) + 3;
      for (const char* p = end; p > from && static_cast<size_t>(end - p) < look; --p) {
        if (p[-1] == '<') return p - 1;
      }
      return end;
    }
    case MarkupState::none:
    case MarkupState::tag:
      break;
  }
  return end;
}

}  // namespace

size_t remove_markup_piece(std::string_view piece, bool first_piece, MarkupState& state,
                           std::string& out, bool more) {
  const char* const begin = piece.data();
  const char* p = begin;
  const char* end = p + piece.size();
  const auto used = [&](const char* at) { return static_cast<size_t>(at - begin); };
  if (first_piece) state.began_on_line = false;
  if (state.open != MarkupState::none) {
    const char* after = end_of_open(p, end, state, more);
    if (after == nullptr) return more ? used(unfinished_end(p, end, state)) : piece.size();
    p = after;
    state.open = MarkupState::none;
    if (state.began_on_line) out.push_back(' ');
  }
  while (p < end) {
    const char* open = find_byte(p, end, '<');
    if (open == nullptr) {
      out.append(p, end);
      return piece.size();
    }
    out.append(p, open);
    // What the "<" opens is decided by the bytes after it, which may come with the next part.
    if (more && static_cast<size_t>(end - open) < OPENING_LOOK) return used(open);
    const char* from = open + 1;
    if (find_text(open, std::min(end, open + 4), "<!--") == open) {
      state.open = MarkupState::comment;
      from = open + 4;
    } else if (element_at(open + 1, end, "script")) {
      state.open = MarkupState::script;
      from = open + 7;
    } else if (element_at(open + 1, end, "style")) {
      state.open = MarkupState::style;
      from = open + 6;
    } else {
      state.open = MarkupState::tag;
    }
    state.began_on_line = true;
    const char* after = end_of_open(from, end, state, more);
    if (after == nullptr) return more ? used(unfinished_end(from, end, state)) : piece.size();
    state.open = MarkupState::none;
    out.push_back(' ');
    p = after;
  }
  return piece.size();
}

std::string_view cut_line_end(std::string_view line) {
  size_t e = line.size();
  while (e > 0 && line[e - 1] == ' ') --e;
  if (e > 0 && line[e - 1] == '-') --e;
  return line.substr(0, e);
}

namespace {

// Where the lines of `text` end: the places of its LFs before `n`, a chunk at a time, found from
// bit masks without a decision per line. `text` must be readable in whole windows.
class LineEnds {
 public:
  LineEnds(const char* text, size_t n) : text_(text), n_(n) {}
  // The next chunk of places, or 0 when there are no more.
  size_t next_chunk() {
    size_t count = 0;
    for (; window_ < n_ && count < CHUNK; window_ += simd::WINDOW_SIZE) {
      uint64_t bits = simd::equal_bits(text_ + window_, '\n');
      if (n_ - window_ < simd::WINDOW_SIZE) bits &= (uint64_t{1} << (n_ - window_)) - 1;
      // Four places are written whatever the window holds, and taken as far as it holds them.
      const size_t base = count;
      for (size_t j = 0; j < 4; ++j) {
        place_[base + j] = static_cast<uint32_t>(window_) + std::countr_zero(bits);
        count += bits != 0;
        bits &= bits - 1;
      }
      for (; bits != 0; bits &= bits - 1) {
        place_[count++] = static_cast<uint32_t>(window_) + std::countr_zero(bits);
      }
    }
    return count;
  }
  uint32_t operator[](size_t i) const { return place_[i]; }

 private:
  static constexpr size_t CHUNK = 1024;
  const char* text_;
  size_t n_;
  size_t window_ = 0;
  uint32_t place_[CHUNK + simd::WINDOW_SIZE];
};

}  // namespace

int64_t cut_lines(std::span<char> lines) {
  char* const text = lines.data();
  const bool has_nul = std::memchr(text, '\0', lines.size()) != nullptr;
  LineEnds ends(text, lines.size());
  size_t line_start = 0;
  int64_t line_count = 0;
  while (const size_t count = ends.next_chunk()) {
    line_count += static_cast<int64_t>(count);
    for (size_t i = 0; i < count; ++i) {
      const size_t at = ends[i];
      text[at] = ' ';
      // As LineReader ends a line: up to two CRs before its LF go, and so does the rest of the
      // line from a 0x00 byte on.
      size_t end = at;
      for (int k = 0; k < 2 && end > line_start && text[end - 1] == '\r'; ++k) text[--end] = ' ';
      if (has_nul) {
        const void* nul = std::memchr(text + line_start, '\0', end - line_start);
        if (nul != nullptr) {
          const auto cut = static_cast<size_t>(static_cast<const char*>(nul) - text);
          std::memset(text + cut, ' ', end - cut);
          end = cut;
        }
      }
      // As cut_line_end does: trailing spaces, then one hyphen.
      while (end > line_start && text[end - 1] == ' ') --end;
      if (end > line_start && text[end - 1] == '-') text[end - 1] = ' ';
      line_start = at + 1;
    }
  }
  return line_count;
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

namespace {

// Lower-cases A-Z and keeps one space of every run, also across pieces; leading spaces of the
// line go because `after_space` starts set.
void lower_squeeze_piece(std::string_view piece, bool& after_space, std::string& out) {
  for (const char c : piece) {
    const bool space = c == ' ';
    if (!(space && after_space)) out.push_back(LOWER[static_cast<unsigned char>(c)]);
    after_space = space;
  }
}

void squeeze_piece(std::string_view piece, bool& after_space, std::string& out) {
  for (const char c : piece) {
    const bool space = c == ' ';
    if (!(space && after_space)) out.push_back(c);
    after_space = space;
  }
}

}  // namespace

namespace {

// The longest character reference that is held back whole when a word is cut.
constexpr size_t REFERENCE_LOOK = 32;

}  // namespace

size_t complete_in_word(std::string_view text) {
  size_t n = text.size();
  if (n > 0 && text[n - 1] == '-') --n;
  return whole_characters(text.substr(0, n));
}

size_t whole_characters(std::string_view text) {
  size_t n = text.size();
  const size_t from = n > REFERENCE_LOOK ? n - REFERENCE_LOOK : 0;
  const size_t amp = text.substr(from, n - from).rfind('&');
  if (amp != std::string_view::npos) n = from + amp;
  for (size_t i = n; i > 0 && n - i < 4; --i) {
    const auto b = static_cast<unsigned char>(text[i - 1]);
    if (b < 0x80) break;
    if (b >= 0xC0) {
      n = i - 1;
      break;
    }
  }
  return n;
}

std::string_view PiecewiseLine::add(std::string_view piece, bool first_piece, bool last_piece,
                                    MarkupState& state, bool cut_in_word) {
  text_.erase(0, returned_);
  returned_ = 0;
  if (first_piece) {
    text_.clear();
    unmarked_.clear();
    goes_on_ = false;
    after_space_ = true;
    after_space_marked_ = false;
  }
  // What is left of the last piece holds no word end.
  const size_t searched = text_.size();
  if (last_piece) {
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
  }
  const bool in_word = cut_in_word && !last_piece;
  if (nohtml_) {
    lowered_.swap(unmarked_);
    unmarked_.clear();
    lower_squeeze_piece(piece, after_space_, lowered_);
    marked_.clear();
    const size_t used = remove_markup_piece(lowered_, first_piece, state, marked_, in_word);
    unmarked_.assign(lowered_, used);
    squeeze_piece(marked_, after_space_marked_, text_);
  } else {
    lower_squeeze_piece(piece, after_space_, text_);
  }
  if (last_piece) {
    if (!text_.empty() && text_.back() == '-') text_.pop_back();
    returned_ = text_.size();
    goes_on_ = false;
  } else if (in_word) {
    returned_ = complete_in_word(text_);
    goes_on_ = true;
  } else {
    returned_ = 0;
    for (size_t i = text_.size(); i > searched; --i) {
      if (ends_(text_[i - 1])) {
        returned_ = i;
        break;
      }
    }
    // What went before still goes on when nothing is returned.
    if (returned_ > 0) goes_on_ = false;
  }
  return std::string_view(text_.data(), returned_);
}

}  // namespace intake
