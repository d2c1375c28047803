#include "sidefiles/forbidden_list.hpp"

#include <cerrno>

#include "intake/line_reader.hpp"
#include "text/text_file.hpp"

namespace sidefiles {

bool add_forbidden_line(ForbiddenList& list, std::string_view line) {
  size_t b = 0;
  size_t e = line.size();
  while (b < e && line[b] == ' ') ++b;
  while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\0')) --e;
  if (b == e) return false;
  add_entry(list.index, line.substr(b, e - b));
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
  while (!reader.at_end()) add_forbidden_line(list, reader.read_line());
  reader.close();
  finish_forbidden_list(list);
  return list;
}

bool is_forbidden(const ForbiddenList& list, std::string_view word) {
  return occurs_in_entry(list.index, word);
}

}  // namespace sidefiles
