/*
 * Collects lines as segments, each an offset and length in one shared byte buffer, and turns them
 * into converted pieces in the order they were added. A block is cleared first, which fixes its
 * reading and markup mode, then filled through the add methods and at last converted. Conversion
 * passes one running markup state from marked line to marked line, beginning with a copy of the
 * stored start state.
 */
#include "intake/text_block.hpp"

#include <span>

#include "intake/character_references.hpp"
#include "intake/idn_conversion.hpp"
#include "intake/line_preparation.hpp"
#include "intake/line_reader.hpp"
#include "intake/text_conversion.hpp"

namespace intake {

int64_t convert_piece(std::string_view prepared, bool nohtml, ConvertedText& out, bool joins) {
  std::string& converted = out.next_piece(joins);
  if (out.keeps_idn_text()) {
    convert_idn_text(prepared, out.reading(), nohtml, out.idn_piece(), out.idn_scratch());
  }
  return nohtml
             ? convert_html_characters(prepared, out.reading(), converted, out.decoded_of_piece())
             : convert_text(prepared, out.reading(), converted);
}

void TextBlock::clear(TextReading reading, bool nohtml) {
  bytes_.clear();
  segments_.clear();
  prepared_lines_ = 0;
  reading_ = reading;
  nohtml_ = nohtml;
  marked_ = false;
  guessed_ = false;
  ends_in_word_ = false;
  markup_start_ = MarkupState();
  markup_end_ = MarkupState();
}

void TextBlock::add_whole_lines(std::string_view lines) {
  // An offset, not a pointer, since appending may move the buffer: after 5 bytes, the next segment
  // starts at 5.
  segments_.push_back({bytes_.size(), lines.size(), Kind::whole_lines});
  bytes_.open().append(lines);
}

void TextBlock::add_prepared(std::string_view prepared, bool joins) {
  segments_.push_back({bytes_.size(), prepared.size(), Kind::prepared, joins});
  bytes_.open().append(prepared);
}

void TextBlock::add_marked(std::string_view bytes, Kind kind, const MarkupState& start,
                           bool known) {
  // Later marked lines leave the start state alone, since convert works out theirs by running
  // through the lines before them.
  if (!marked_) {
    marked_ = true;
    markup_start_ = start;
    guessed_ = !known;
  }
  segments_.push_back({bytes_.size(), bytes.size(), kind});
  bytes_.open().append(bytes);
}

void TextBlock::add_marked_lines(std::string_view lines, const MarkupState& start, bool known) {
  add_marked(lines, Kind::marked_lines, start, known);
}

void TextBlock::add_marked_line(std::string_view line, const MarkupState& start, bool known) {
  add_marked(line, Kind::marked_line, start, known);
}

void TextBlock::convert_marked(std::string_view line, MarkupState& state, ConvertedText& out,
                               Counts& counts) {
  prepare_line(line, true, state, prepared_, scratch_);
  counts.converted += convert_piece(prepared_, true, out);
  ++counts.lines;
}

TextBlock::Counts TextBlock::convert(ConvertedText& out) {
  // Cutting and converting read past the end of what they are given.
  bytes_.seal();
  // Begins with the lines that prepared parts finished; whole and marked lines add theirs below,
  // so converting again counts none twice.
  Counts counts{prepared_lines_, 0};
  out.clear(reading_);
  out.set_word_goes_on(!segments_.empty() && segments_.front().joins, ends_in_word_);
  MarkupState state = markup_start_;
  for (const Segment& s : segments_) {
    char* start = bytes_.data() + s.offset;
    if (s.kind == Kind::marked_line) {
      convert_marked(std::string_view(start, s.length), state, out, counts);
      continue;
    }
    if (s.kind == Kind::marked_lines) {
      std::string_view lines(start, s.length);
      // One search for 0x00 in all the lines spares one in each line.
      const bool has_nul = lines.find('\0') != std::string_view::npos;
      while (!lines.empty()) {
        const size_t lf = lines.find('\n');
        convert_marked(line_text(lines.substr(0, lf), has_nul), state, out, counts);
        // Each line needs its LF: without one, lf is npos, lf + 1 wraps to 0 and the loop never
        // ends. With "a\nb\n", lf is 1 and "b\n" remains.
        lines.remove_prefix(lf + 1);
      }
      continue;
    }
    if (s.kind == Kind::whole_lines) counts.lines += cut_lines(std::span<char>(start, s.length));
    counts.converted += convert_piece(std::string_view(start, s.length), nohtml_, out, s.joins);
  }
  // Without marked lines, state has passed through nothing, so the end set by set_markup_end must
  // stand.
  if (marked_) markup_end_ = state;
  bytes_.open();
  out.seal();
  return counts;
}

}  // namespace intake
