#include "sidefiles/forbidden_list.hpp"

#include "intake/line_reader.hpp"
#include "text/console.hpp"
#include "text/text.hpp"
#include "text/text_file.hpp"

namespace sidefiles {

bool add_forbidden_line(ForbiddenList& list, std::string_view line) {
  size_t b = 0;
  size_t e = line.size();
  while (b < e && line[b] == ' ') ++b;
  while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\0')) --e;
  if (b == e) return false;
  // The entry goes in lower-cased, followed by a separator that keeps it apart from the next: no
  // candidate holds it.
  const size_t start = list.entries_text.size();
  list.entries_text.append(line.substr(b, e - b));
  for (size_t i = start; i < list.entries_text.size(); ++i) {
    char& c = list.entries_text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  add_entry(list.index, std::string_view(list.entries_text).substr(start));
  list.entries_text.push_back('\n');
  ++list.entry_count;
  return true;
}

void finish_forbidden_list(ForbiddenList& list) {
  finish_index(list.index);
}

ForbiddenList load_forbidden_list() {
  ForbiddenList list;
  text::TextFile touch = text::open_text_file(FORBIDDEN_FILE, text::FileMode::append);
  text::close_file(touch);
  intake::LineReader reader;
  reader.open(FORBIDDEN_FILE);
  while (!reader.at_end()) add_forbidden_line(list, reader.read_line());
  reader.close();
  finish_forbidden_list(list);
  text::console_print(
      text::trim_spaces(text::int_text(list.entry_count)) + " verbotene Domains eingelesen.", true);
  return list;
}

bool is_forbidden(const ForbiddenList& list, std::string_view word) {
  return occurs_in_entry(list.index, word);
}

}  // namespace sidefiles
