#include "sidefiles/forbidden_list.hpp"

#include <array>
#include <cerrno>

#include "intake/character_conversion.hpp"
#include "intake/line_reader.hpp"
#include "intake/text_conversion.hpp"
#include "text/text_file.hpp"

namespace sidefiles {

namespace {

// The bytes below 0x80 that the conversion turns into a space.
constexpr std::array<bool, 128> make_spaces() {
  std::array<bool, 128> spaces{};
  spaces[' '] = true;
  for (char c : intake::SEPARATOR_CHARS) spaces[static_cast<unsigned char>(c)] = true;
  return spaces;
}

constexpr std::array<bool, 128> BECOMES_SPACE = make_spaces();

bool is_ascii(std::string_view line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool add_forbidden_line(ForbiddenList& list, std::string_view line, intake::TextReading reading) {
  // Entries are written as the words of a text are, so they are converted as a text is. A line
  // of ASCII needs no conversion of its own: the index reads A-Z as a-z and every byte outside
  // the words' bytes as a separator, as it would read the spaces the conversion makes; only the
  // ends go that would be spaces.
  std::string_view entry = line;
  if (!is_ascii(line)) {
    list.scratch.clear();
    intake::convert_text(line, reading, list.scratch);
    entry = list.scratch;
  }
  const auto space = [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && BECOMES_SPACE[c];
  };
  size_t b = 0;
  size_t e = entry.size();
  while (b < e && space(entry[b])) ++b;
  while (e > b && space(entry[e - 1])) --e;
  if (b == e) return false;
  add_entry(list.index, entry.substr(b, e - b));
  ++list.entry_count;
  return true;
}

void finish_forbidden_list(ForbiddenList& list) {
  finish_index(list.index);
}

ForbiddenList load_forbidden_list() {
  ForbiddenList list;
  const int created = text::create_absent_file(FORBIDDEN_FILE);
  intake::LineReader reader;
  reader.open(FORBIDDEN_FILE);
  const int error = reader.open_error();
  // A list that could not be created is absent, not unreadable.
  if (error != 0 && (error != ENOENT || created == EEXIST)) {
    list.read_failure = text::FileFailure{FORBIDDEN_FILE, text::FileAction::read, error};
  }
  // How the list is read is decided on its own data, as for the input.
  const intake::TextReading reading = intake::decide_reading(FORBIDDEN_FILE);
  while (!reader.at_end()) add_forbidden_line(list, reader.read_line(), reading);
  reader.close();
  finish_forbidden_list(list);
  return list;
}

bool is_forbidden(const ForbiddenList& list, std::string_view word) {
  return occurs_in_entry(list.index, word);
}

}  // namespace sidefiles
