// LineReader on arbitrary bytes: no line holds LF, the number of lines follows the line ends,
// and data without CR and 0x00 comes back whole when the lines are joined again. Read many
// lines at a time and cut in place, the data gives the same lines and words as read line by
// line and cut one by one; read in pieces, it gives the same words again.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "intake/line_preparation.hpp"
#include "intake/line_reader.hpp"

namespace {

void add_words(std::string_view text, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t b = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > b) words.emplace_back(text.substr(b, i - b));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file with a UTF-16 byte order mark is decoded as it is read: its lines are not its bytes.
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    return 0;
  }
  fuzz::enter_private_directory();
  fuzz::write_file("daten", data, size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t stop = bytes.find('\x1a');
  if (stop != std::string::npos) bytes.resize(stop);

  intake::LineReader reader;
  reader.open("daten");
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.emplace_back(reader.read_line());
  size_t line_ends = 0;
  for (char c : bytes) line_ends += c == '\n';
  const bool open_last = !bytes.empty() && bytes.back() != '\n';
  if (lines.size() != line_ends + (open_last ? 1 : 0)) std::abort();
  std::string joined;
  for (const std::string& line : lines) {
    if (line.find('\n') != std::string::npos) std::abort();
    joined += line + "\n";
  }
  if (bytes.find('\r') == std::string::npos && bytes.find('\0') == std::string::npos) {
    if (open_last) joined.pop_back();
    if (joined != bytes) std::abort();
  }

  std::vector<std::string> one_by_one;
  for (const std::string& line : lines) add_words(intake::cut_line_end(line), one_by_one);
  const size_t most = 1 + (size > 0 ? data[0] : 0);
  reader.open("daten");
  std::vector<std::string> together;
  size_t count = 0;
  while (!reader.at_end()) {
    const std::span<char> whole = reader.read_whole_lines(most);
    if (!whole.empty()) {
      count += static_cast<size_t>(intake::cut_lines(whole));
      add_words(std::string_view(whole.data(), whole.size()), together);
    } else {
      add_words(intake::cut_line_end(reader.read_line()), together);
      ++count;
    }
  }
  if (count != lines.size() || together != one_by_one) std::abort();

  // Read in pieces, with small blocks, each line gives the words it gives read whole.
  const size_t block = 64 + (size > 1 ? data[1] : 0u);
  const size_t piece_size = 1 + (size > 2 ? data[2] % 100u : 0u);
  intake::LineReader pieces({block, piece_size});
  pieces.open("daten");
  std::vector<std::string> in_pieces;
  count = 0;
  std::string line;
  size_t pieces_of_line = 0;
  while (!pieces.at_end()) {
    bool ends = false;
    const std::string_view piece = pieces.read_line_piece(ends);
    // A piece that does not end its line ends with a space, or is cut inside a long word, and
    // the line's last piece holds its last byte other than a space, so that a line's end is
    // found in its last piece.
    if (!ends && !pieces.cut_in_word() && (piece.empty() || piece.back() != ' ')) std::abort();
    ++pieces_of_line;
    if (ends && pieces_of_line > 1 && piece.find_first_not_of(' ') == std::string_view::npos) {
      std::abort();
    }
    line += piece;
    if (ends) {
      add_words(intake::cut_line_end(line), in_pieces);
      line.clear();
      pieces_of_line = 0;
      ++count;
    }
  }
  if (count != lines.size() || in_pieces != one_by_one) std::abort();
  return 0;
}
