#include "sidefiles/forbidden_list.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "intake/line_reader.hpp"
#include "intake/text_conversion.hpp"
#include "text/text_file.hpp"

namespace sidefiles {

namespace {

constexpr size_t WHOLE_LINES_WINDOW = 1 << 16;

// Adds a converted line without the spaces at its ends (the conversion has made every
// separator a space); a line left empty is skipped.
bool add_converted_line(ForbiddenList& list, std::string_view entry) {
  size_t b = 0;
  size_t e = entry.size();
  while (b < e && entry[b] == ' ') ++b;
  while (e > b && entry[e - 1] == ' ') --e;
  if (b == e) return false;
  add_entry(list.index, entry.substr(b, e - b));
  ++list.entry_count;
  return true;
}

// Lines that stand whole in the read block are converted together: the conversion leaves LF, CR
// and 0x00 as they are, so each converted line is cut as the line reader cuts it.
void add_whole_lines(ForbiddenList& list, std::string_view lines, intake::TextReading reading) {
  list.scratch.clear();
  intake::convert_text(lines, reading, list.scratch);
  std::string_view rest = list.scratch;
  const bool has_nul = rest.find('\0') != std::string_view::npos;
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    add_converted_line(list, intake::line_text(rest.substr(0, lf), has_nul));
    rest.remove_prefix(lf + 1);
  }
}

}  // namespace

bool add_forbidden_line(ForbiddenList& list, std::string_view line, intake::TextReading reading) {
  // Entries are written as the words of a text are, so they are converted as a text is (the
  // conversion lower-cases A-Z as well).
  list.scratch.clear();
  intake::convert_text(line, reading, list.scratch);
  return add_converted_line(list, list.scratch);
}

void finish_forbidden_list(ForbiddenList& list) {
  finish_index(list.index);
}

ForbiddenList load_forbidden_list() {
  ForbiddenList list;
  intake::LineReader reader;
  reader.open(FORBIDDEN_FILE);
  const int error = reader.open_error();
  // Only where nothing of the name exists is the list absent; a dangling link is unreadable.
  struct stat info;
  if (error != 0 && (error != ENOENT || ::lstat(FORBIDDEN_FILE, &info) == 0)) {
    list.read_failure = text::FileFailure{FORBIDDEN_FILE, text::FileAction::read, error};
  }
  // How the list is read is decided on its own data, as for the input.
  const intake::TextReading reading = intake::decide_reading(FORBIDDEN_FILE);
  while (!reader.at_end()) {
    const std::span<char> lines = reader.read_whole_lines(WHOLE_LINES_WINDOW);
    if (lines.empty()) {
      add_forbidden_line(list, reader.read_line(), reading);
    } else {
      add_whole_lines(list, std::string_view(lines.data(), lines.size()), reading);
    }
  }
  if (reader.read_error() != 0) {
    list = ForbiddenList();
    list.read_failure =
        text::FileFailure{FORBIDDEN_FILE, text::FileAction::read, reader.read_error()};
    list.read_in_part = true;
  }
  reader.close();
  finish_forbidden_list(list);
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
  return occurs_in_entry(list.index, word);
}

}  // namespace sidefiles
