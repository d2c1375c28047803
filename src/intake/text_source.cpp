#include "intake/text_source.hpp"

#include <algorithm>
#include <utility>

namespace intake {

namespace {

// Without markup removal, lines go on many at a time: those that stand whole in the next 16 KiB
// of the read buffer, a piece that stays in the processor's caches while it is cut and converted.
constexpr size_t WHOLE_LINES_WINDOW = 1 << 14;
// A piece of converted text is handed on once it has grown to this size, so that extraction
// reads it while it is still in the caches.
constexpr size_t PIECE_FILL = 1 << 14;
// How far past its room a block takes the rest of a word of a long line: more than any word that
// can be a name takes, 63 characters of UTF-8 or of the usual character references (at most 10
// bytes each), with room to spare.
constexpr size_t WORD_PAST_ROOM = 4096;

InputFile opened_text(const std::string& path) {
  InputFile file;
  file.open_text(path);
  return file;
}

}  // namespace

TextSource::TextSource(const std::string& path, bool nohtml, LineReader::Sizes sizes, int threads)
    : TextSource(opened_text(path), nohtml, sizes, threads) {}

// The look at the data and the reading share the one open file, so that a stream is copied once.
TextSource::TextSource(InputFile file, bool nohtml, LineReader::Sizes sizes, int threads)
    : nohtml_(nohtml),
      sizes_(sizes),
      reading_(decide_reading(file, threads)),
      word_ends_(word_ends(reading_, nohtml)),
      reader_(sizes),
      long_line_(nohtml, word_ends_) {
  reader_.set_word_ends(word_ends_);
  reader_.open(std::move(file));
}

std::unique_ptr<TextSource> TextSource::read_again() const {
  return std::unique_ptr<TextSource>(
      new TextSource(reader_.file().read_again(), nohtml_, sizes_, 1));
}

bool TextSource::next(ConvertedText& out) {
  out.clear(reading_);
  const bool begins_in_word = goes_on_;
  out.set_word_goes_on(begins_in_word, false);
  bool any = false;
  while (!reader_.at_end()) {
    any = true;
    const std::span<char> lines =
        nohtml_ ? std::span<char>() : reader_.read_whole_lines(WHOLE_LINES_WINDOW);
    std::string_view prepared;
    bool goes_on = false;
    if (!lines.empty()) {
      line_count_ += cut_lines(lines);
      prepared = std::string_view(lines.data(), lines.size());
    } else {
      prepared = prepare_next_line(goes_on);
    }
    converted_count_ += convert_piece(prepared, nohtml_, out, goes_on_);
    goes_on_ = goes_on;
    if (out.size() >= PIECE_FILL) break;
  }
  out.set_word_goes_on(begins_in_word, goes_on_);
  out.seal();
  return any;
}

bool TextSource::next_block(TextBlock& out, size_t fill) {
  out.clear(reading_, nohtml_);
  bool any = false;
  while (out.size() < fill) {
    if (carried_ < carry_.size()) {
      any = true;
      if (!add_carried(out, fill)) break;
      continue;
    }
    if (holding_piece_) {
      any = true;
      // The first piece of a long line waits for the markup state before it.
      if (!markup_known_) break;
      holding_piece_ = false;
      in_long_line_ = true;
      const std::string_view prepared =
          long_line_.add(held_piece_, true, false, markup_, held_cut_in_word_);
      add_part(out, prepared, long_line_.word_goes_on(), fill);
      continue;
    }
    if (reader_.at_end()) break;
    any = true;
    if (nohtml_ && !in_long_line_) {
      frame_marked(out, fill);
      continue;
    }
    const std::span<char> lines = nohtml_ ? std::span<char>() : reader_.read_whole_lines(fill);
    if (!lines.empty()) {
      out.add_whole_lines(std::string_view(lines.data(), lines.size()));
      continue;
    }
    const int64_t before = line_count_;
    bool goes_on = false;
    const std::string_view prepared = prepare_next_line(goes_on);
    out.add_finished_lines(line_count_ - before);
    add_part(out, prepared, goes_on, fill);
  }
  out.set_markup_end(markup_);
  out.set_ends_in_word(goes_on_);
  return any;
}

void TextSource::frame_marked(TextBlock& out, size_t fill) {
  const std::span<char> lines = reader_.read_whole_lines(fill);
  if (!lines.empty()) {
    out.add_marked_lines(std::string_view(lines.data(), lines.size()), markup_, markup_known_);
    markup_known_ = false;
    return;
  }
  bool ends = false;
  const std::string_view line = reader_.read_line_piece(ends);
  if (ends) {
    out.add_marked_line(line, markup_, markup_known_);
    markup_known_ = false;
    return;
  }
  held_piece_.assign(line);
  held_cut_in_word_ = reader_.cut_in_word();
  holding_piece_ = true;
}

void TextSource::set_markup_state(const MarkupState& state) {
  markup_ = state;
  markup_known_ = true;
}

void TextSource::add_part(TextBlock& out, std::string_view prepared, bool goes_on, size_t fill) {
  if (out.size() + prepared.size() <= fill) {
    out.add_prepared(prepared, goes_on_);
    goes_on_ = goes_on;
  } else {
    // A long line's part is shared out over blocks, so that none is much larger than `fill`.
    carry_.assign(prepared);
    carried_ = 0;
    carry_joins_ = goes_on_;
    carry_goes_on_ = goes_on;
  }
}

bool TextSource::add_carried(TextBlock& out, size_t fill) {
  const std::string_view rest = std::string_view(carry_).substr(carried_);
  const size_t room = fill > out.size() ? fill - out.size() : 1;
  size_t cut = rest.size();
  bool in_word = false;
  if (rest.size() > room) {
    // After a word end, where the pieces of the converted text may meet: the last in the room,
    // or else the first a little past it; only a word longer than that is cut inside, where no
    // character is cut. The names of -idn are found in each block alone, and a word cut there
    // gives none, so a short word must stand whole in one block.
    cut = 0;
    for (size_t i = room; i > 0 && cut == 0; --i) {
      if (word_ends_(rest[i - 1])) cut = i;
    }
    const size_t look_to = std::min(rest.size(), room + WORD_PAST_ROOM);
    for (size_t i = room; i < look_to && cut == 0; ++i) {
      if (word_ends_(rest[i])) cut = i + 1;
    }
    if (cut == 0) {
      cut = whole_characters(rest.substr(0, room));
      in_word = cut > 0;
      // Too little room left for a whole character: the next block takes it.
      if (cut == 0 && !out.empty()) return false;
    }
    for (size_t i = room; i < rest.size() && cut == 0; ++i) {
      if (word_ends_(rest[i])) cut = i + 1;
    }
    if (cut == 0) cut = rest.size();
  }
  // The first share goes on with a word before it, and so does one after a share cut inside it.
  out.add_prepared(rest.substr(0, cut), carried_ == 0 ? carry_joins_ : goes_on_);
  carried_ += cut;
  goes_on_ = in_word;
  if (carried_ == carry_.size()) {
    goes_on_ = carry_goes_on_;
    carry_.clear();
    carried_ = 0;
  }
  return true;
}

std::string_view TextSource::prepare_next_line(bool& goes_on) {
  bool ends = false;
  const std::string_view line = reader_.read_line_piece(ends);
  std::string_view prepared;
  goes_on = false;
  if (in_long_line_ || !ends) {
    prepared = long_line_.add(line, !in_long_line_, ends, markup_, reader_.cut_in_word());
    goes_on = long_line_.word_goes_on();
    in_long_line_ = !ends;
  } else if (nohtml_) {
    prepare_line(line, true, markup_, prepared_, scratch_);
    prepared = prepared_;
  } else {
    prepared = cut_line_end(line);
  }
  line_count_ += ends;
  return prepared;
}

}  // namespace intake
