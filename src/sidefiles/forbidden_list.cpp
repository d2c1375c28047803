#include "sidefiles/forbidden_list.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "intake/input_file.hpp"
#include "intake/text_conversion.hpp"
#include "text/text_file.hpp"

namespace sidefiles {

namespace {

constexpr size_t WHOLE_LINES_WINDOW = 1 << 16;

// A converted line that may come in pieces, added to the list without the spaces at its ends
// (the conversion has made every separator a space): its spaces are held back until text
// follows them, and a line left empty is skipped.
class ConvertedLine {
 public:
  ConvertedLine(SubstringIndex& index, int64_t& entry_count)
      : index_(index), entry_count_(entry_count) {}
  void add(std::string_view piece) {
    const size_t text_end = piece.find_last_not_of(' ');
    if (text_end == std::string_view::npos) {
      if (has_text_) held_spaces_ += piece.size();
      return;
    }
    size_t b = 0;
    if (!has_text_) b = piece.find_first_not_of(' ');
    static constexpr std::string_view SPACES = "                                ";
    for (; held_spaces_ > 0; held_spaces_ -= std::min(held_spaces_, SPACES.size())) {
      index_.append_to_entry(SPACES.substr(0, std::min(held_spaces_, SPACES.size())));
    }
    index_.append_to_entry(piece.substr(b, text_end + 1 - b));
    held_spaces_ = piece.size() - text_end - 1;
    has_text_ = true;
  }
  // Returns false when the line is ignored.
  bool end() {
    if (!has_text_) return false;
    index_.end_entry();
    ++entry_count_;
    return true;
  }

 private:
  SubstringIndex& index_;
  int64_t& entry_count_;
  bool has_text_ = false;
  size_t held_spaces_ = 0;
};

bool add_converted_line(SubstringIndex& index, int64_t& entry_count, std::string_view entry) {
  ConvertedLine line(index, entry_count);
  line.add(entry);
  return line.end();
}

// Where a long line of the list may be cut: its pieces are joined again in its entry, so after
// any byte that is a character by itself (every byte of a file read byte by byte, the ASCII
// bytes of UTF-8), which a word of any length has as well.
intake::WordEnds cuts_of(intake::TextReading reading) {
  intake::WordEnds ends;
  for (size_t b = 0; b < ends.at.size(); ++b) {
    ends.at[b] = reading != intake::TextReading::utf8 || b < 0x80;
  }
  return ends;
}

// The bytes at the end of `piece` that begin a UTF-8 character it does not hold whole.
size_t unfinished_character(std::string_view piece) {
  for (size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
    const auto byte = static_cast<unsigned char>(piece[piece.size() - back]);
    if (byte < 0x80) return 0;
    if (byte >= 0xC0) {
      const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      return length > back ? back : 0;
    }
  }
  return 0;
}

// Adds the next line, read in pieces so that a long one is not held whole. A piece cut inside a
// word may end inside a UTF-8 character: its first bytes wait for the rest in the next piece.
void add_line_in_pieces(SubstringIndex& index, int64_t& entry_count, std::string& scratch,
                        intake::LineReader& reader, intake::TextReading reading) {
  ConvertedLine line(index, entry_count);
  std::string carried;
  std::string joined;
  for (bool ends = false; !ends;) {
    std::string_view piece = reader.read_line_piece(ends);
    if (!carried.empty()) {
      joined.assign(carried).append(piece);
      piece = joined;
      carried.clear();
    }
    if (!ends && reading == intake::TextReading::utf8) {
      const size_t held = unfinished_character(piece);
      carried.assign(piece.substr(piece.size() - held));
      piece.remove_suffix(held);
    }
    scratch.clear();
    intake::convert_text(piece, reading, scratch);
    line.add(scratch);
  }
  line.end();
}

// Lines that stand whole in the read block are converted together: the conversion leaves LF, CR
// and 0x00 as they are, so each converted line is cut as the line reader cuts it.
void add_whole_lines(SubstringIndex& index, int64_t& entry_count, std::string& scratch,
                     std::string_view lines, intake::TextReading reading) {
  scratch.clear();
  intake::convert_text(lines, reading, scratch);
  std::string_view rest = scratch;
  const bool has_nul = rest.find('\0') != std::string_view::npos;
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    add_converted_line(index, entry_count, intake::line_text(rest.substr(0, lf), has_nul));
    // Only ill-formed UTF-8 (a file changed after it was looked at) can take a line end into a
    // character: the rest is then the last line.
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
}

}  // namespace

void ForbiddenListBuilder::reserve_entries(size_t bytes) {
  index_.reserve_entries(bytes);
}

bool ForbiddenListBuilder::add_line(std::string_view line, intake::TextReading reading) {
  // Entries are written as the words of a text are, so they are converted as a text is (the
  // conversion lower-cases A-Z as well).
  scratch_.clear();
  intake::convert_text(line, reading, scratch_);
  return add_converted_line(index_, entry_count_, scratch_);
}

void ForbiddenListBuilder::add_lines(intake::LineReader& reader, intake::TextReading reading) {
  reader.set_word_ends(cuts_of(reading));
  while (!reader.at_end()) {
    const std::span<char> lines = reader.read_whole_lines(WHOLE_LINES_WINDOW);
    if (lines.empty()) {
      add_line_in_pieces(index_, entry_count_, scratch_, reader, reading);
    } else {
      add_whole_lines(index_, entry_count_, scratch_, std::string_view(lines.data(), lines.size()),
                      reading);
    }
  }
}

ForbiddenList ForbiddenListBuilder::finish() && {
  // The reading's buffers are given back before the index, the largest part, is built.
  std::string().swap(scratch_);
  return ForbiddenList(std::move(index_), entry_count_);
}

ForbiddenList::ForbiddenList() {
  index_.finish();
}

ForbiddenList::ForbiddenList(SubstringIndex index, int64_t entry_count)
    : entry_count_(entry_count), index_(std::move(index)) {
  index_.finish();
}

ForbiddenList load_forbidden_list() {
  ForbiddenListBuilder builder;
  std::optional<text::FileFailure> read_failure;
  {
    // The look at the data and the reading share the one open file.
    intake::InputFile file;
    file.open(FORBIDDEN_FILE);
    // How the list is read is decided on its own data, as for the input.
    const intake::TextReading reading = intake::decide_reading(file);
    intake::LineReader reader;
    reader.open(std::move(file));
    const int error = reader.open_error();
    // Only where nothing of the name exists is the list absent; a dangling link is unreadable.
    struct stat info;
    if (error != 0 && (error != ENOENT || ::lstat(FORBIDDEN_FILE, &info) == 0)) {
      read_failure = text::FileFailure{FORBIDDEN_FILE, text::FileAction::read, error};
    }
    // The entries are about as long as the file, one separator for each line end; what is
    // reserved and not used is never touched.
    builder.reserve_entries(
        static_cast<size_t>(std::min<uint64_t>(reader.file_size(), MAX_FORBIDDEN_BYTES)) + 1);
    builder.add_lines(reader, reading);
    if (reader.read_error() != 0) {
      ForbiddenList empty;
      empty.read_failure_ =
          text::FileFailure{FORBIDDEN_FILE, text::FileAction::read, reader.read_error()};
      empty.read_in_part_ = true;
      return empty;
    }
  }
  ForbiddenList list = std::move(builder).finish();
  list.read_failure_ = read_failure;
  return list;
}

void create_absent_forbidden_list() {
  text::create_absent_file(FORBIDDEN_FILE);
}

std::optional<text::FileFailure> oversized_forbidden_list() {
  struct stat info;
  if (::stat(FORBIDDEN_FILE, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size <= MAX_FORBIDDEN_BYTES) return std::nullopt;
  return text::FileFailure{FORBIDDEN_FILE, text::FileAction::read, text::TOO_LARGE};
}

bool is_forbidden(const ForbiddenList& list, std::string_view word) {
  return list.index().occurs_in_entry(word);
}

}  // namespace sidefiles
