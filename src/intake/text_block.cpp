#include "intake/text_block.hpp"

#include <span>

#include "intake/character_references.hpp"
#include "intake/line_preparation.hpp"
#include "intake/text_conversion.hpp"
#include "simd/padding.hpp"

namespace intake {

void TextBlock::clear(TextReading reading, bool nohtml) {
  bytes_.clear();
  segments_.clear();
  prepared_lines_ = 0;
  reading_ = reading;
  nohtml_ = nohtml;
}

void TextBlock::add_whole_lines(std::string_view lines) {
  segments_.push_back({bytes_.size(), lines.size(), true});
  bytes_.append(lines);
}

void TextBlock::add_prepared(std::string_view prepared) {
  segments_.push_back({bytes_.size(), prepared.size(), false});
  bytes_.append(prepared);
}

TextBlock::Counts TextBlock::convert(ConvertedText& out) {
  // Cutting and converting read past the end of what they are given.
  const size_t size = bytes_.size();
  bytes_.append(simd::PADDING, ' ');
  Counts counts{prepared_lines_, 0};
  out.clear(reading_);
  for (const Segment& s : segments_) {
    char* start = bytes_.data() + s.offset;
    if (s.whole_lines) counts.lines += cut_lines(std::span<char>(start, s.length));
    const std::string_view prepared(start, s.length);
    std::string& converted = out.next_piece();
    counts.converted +=
        nohtml_ ? convert_html_characters(prepared, reading_, converted, out.decoded_of_piece())
                : convert_text(prepared, reading_, converted);
  }
  bytes_.resize(size);
  out.seal();
  return counts;
}

}  // namespace intake
