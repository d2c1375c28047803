#include "intake/line_reader.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace intake {

namespace {

constexpr size_t UNSEARCHED = SIZE_MAX;

// Room for all the data of a file of `size` bytes in one read: decoded UTF-16 takes up to three
// bytes for two, and a read of it keeps room for the worst case of the bytes it decodes.
uint64_t data_bound(uint64_t size) {
  return 2 * size + 64;
}

// `may_hold_nul` is false for a line known to hold no 0x00 byte.
std::string_view finish_line(std::string_view line, bool ended_by_lf, bool may_hold_nul = true) {
  if (ended_by_lf) {
    for (int i = 0; i < 2 && !line.empty() && line.back() == '\r'; ++i) line.remove_suffix(1);
  } else if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (!may_hold_nul) return line;
  const void* nul = std::memchr(line.data(), '\0', line.size());
  if (nul != nullptr) line = line.substr(0, static_cast<const char*>(nul) - line.data());
  return line;
}

}  // namespace

std::string_view line_text(std::string_view before_lf, bool may_hold_nul) {
  return finish_line(before_lf, true, may_hold_nul);
}

LineReader::~LineReader() {
  close();
}

void LineReader::open(const std::string& path) {
  InputFile file;
  file.open(path);
  open(std::move(file));
}

void LineReader::open(InputFile file) {
  close();
  file_ = std::move(file);
  // A stream's copy grows while it is read: its size at opening bounds nothing.
  block_ = file_.is_copied()
               ? sizes_.block
               : static_cast<size_t>(std::min<uint64_t>(sizes_.block, data_bound(file_.size())));
  if (file_.is_open()) buffer_.resize(block_);
}

void LineReader::close() {
  file_.close();
  begin_ = end_ = 0;
  pending_.clear();
  skipping_ = false;
}

bool LineReader::fill() {
  begin_ = 0;
  end_ = file_.read(buffer_.data(), block_);
  first_nul_ = UNSEARCHED;
  return end_ > 0;
}

bool LineReader::at_end() {
  if (!file_.is_open()) return true;
  if (skipping_) skip_rest_of_line();
  if (begin_ < end_) return false;
  return !fill();
}

std::span<char> LineReader::read_whole_lines(size_t most) {
  if (begin_ >= end_) return {};
  const std::string_view rest(buffer_.data() + begin_, std::min(end_ - begin_, most));
  const size_t last_lf = rest.rfind('\n');
  if (last_lf == std::string_view::npos) return {};
  const std::span<char> lines(buffer_.data() + begin_, last_lf + 1);
  begin_ += lines.size();
  return lines;
}

std::string_view LineReader::read_line() {
  pending_.clear();
  bool carried = false;
  for (;;) {
    if (begin_ >= end_ && !fill()) return finish_line(pending_, false);
    const char* start = buffer_.data() + begin_;
    const size_t available = end_ - begin_;
    const void* lf = std::memchr(start, '\n', available);
    if (lf != nullptr) {
      const size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start);
      begin_ += n + 1;
      if (!carried) {
        // The block is searched for 0x00 once, when a line of it is first read on its own, so
        // that its other lines need no search of their own.
        if (first_nul_ == UNSEARCHED) {
          const void* nul = std::memchr(buffer_.data(), '\0', end_);
          first_nul_ = nul == nullptr
                           ? end_
                           : static_cast<size_t>(static_cast<const char*>(nul) - buffer_.data());
        }
        return finish_line(std::string_view(start, n), true, begin_ - 1 > first_nul_);
      }
      pending_.append(start, n);
      return finish_line(pending_, true);
    }
    pending_.append(start, available);
    carried = true;
    begin_ = end_;
  }
}

void LineReader::skip_rest_of_line() {
  while (begin_ < end_ || fill()) {
    const void* lf = std::memchr(buffer_.data() + begin_, '\n', end_ - begin_);
    if (lf != nullptr) {
      begin_ = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
      break;
    }
    begin_ = end_;
  }
  skipping_ = false;
}

namespace {

// Appends `data` to `line`, keeping one space of every run.
void append_squeezed(std::string& line, std::string_view data) {
  for (const char c : data) {
    if (c == ' ' && !line.empty() && line.back() == ' ') continue;
    line.push_back(c);
  }
}

// The place of the last word end in `data` after which a byte follows that the end of the line
// cannot take away (neither a space nor a CR), or npos.
size_t last_split(std::string_view data, const WordEnds& ends) {
  const size_t last_other = data.find_last_not_of(" \r");
  if (last_other == std::string_view::npos || last_other == 0) return std::string_view::npos;
  for (size_t i = last_other; i-- > 0;) {
    if (ends(data[i])) return i;
  }
  return std::string_view::npos;
}

// How much of `data`, a part of a word, may go before the rest of its line: all but a byte that
// the end of the line cannot take away (neither a space nor a CR), or all but three CRs, of
// which that end takes two at most. npos when there is no such byte.
size_t word_cut(std::string_view data) {
  const size_t last_other = data.find_last_not_of(" \r");
  if (last_other != std::string_view::npos) return last_other;
  int crs = 0;
  for (size_t i = data.size(); i-- > 0;) {
    if (data[i] == '\r' && ++crs == 3) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view LineReader::read_line_piece(bool& ends) {
  if (skipping_) skip_rest_of_line();
  ends = true;
  cut_in_word_ = false;
  for (;;) {
    if (begin_ >= end_ && !fill()) {
      piece_.swap(pending_);
      pending_.clear();
      return finish_line(piece_, false);
    }
    const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
    const size_t lf = rest.find('\n');
    if (lf != std::string_view::npos) {
      begin_ += lf + 1;
      if (pending_.empty()) return finish_line(rest.substr(0, lf), true);
      pending_.append(rest.substr(0, lf));
      piece_.swap(pending_);
      pending_.clear();
      return finish_line(piece_, true);
    }
    if (pending_.size() + rest.size() < sizes_.piece) {
      append_squeezed(pending_, rest);
      begin_ = end_;
      continue;
    }
    // A 0x00 byte ends the text of the line: what comes before it is the line's last piece, and
    // the rest of the line is skipped.
    const size_t pending_nul = pending_.find('\0');
    const size_t nul = pending_nul == std::string::npos ? rest.find('\0') : 0;
    if (pending_nul != std::string::npos || nul != std::string_view::npos) {
      piece_.swap(pending_);
      pending_.clear();
      if (pending_nul != std::string::npos) {
        piece_.resize(pending_nul);
      } else {
        piece_.append(rest.substr(0, nul));
      }
      begin_ = end_;
      skipping_ = true;
      return piece_;
    }
    const size_t split = last_split(rest, word_ends_);
    if (split != std::string_view::npos) {
      piece_.assign(pending_);
      piece_.append(rest.substr(0, split + 1));
      pending_.clear();
      begin_ += split + 1;
      ends = false;
      return piece_;
    }
    // No word ends here but spaces that the line's end may take: a long word goes on in pieces
    // too. Spaces are kept one of a run, so that a word is cut only when it is long, or when the
    // line holds little else but spaces and CRs.
    const size_t cut = rest.find(' ') == std::string_view::npos || pending_.size() >= sizes_.piece
                           ? word_cut(rest)
                           : std::string_view::npos;
    if (cut != std::string_view::npos && (cut > 0 || !pending_.empty())) {
      piece_.assign(pending_);
      piece_.append(rest.substr(0, cut));
      pending_.clear();
      begin_ += cut;
      ends = false;
      cut_in_word_ = true;
      return piece_;
    }
    append_squeezed(pending_, rest);
    begin_ = end_;
  }
}

}  // namespace intake
