/*
 * Prints the counted names in the order by_count() gives them; the prints are not checked one by
 * one, and what close_file returns is the answer for the whole file.
 */
#include "idn/name_file.hpp"

#include "text/text_file.hpp"

namespace idn {

std::optional<text::FileFailure> write_name_file(const NameTable& table) {
  text::TextFile file = text::open_text_file(NAME_FILE, text::FileMode::replace);
  for (const CountedName& n : table.by_count()) {
    text::print_number(file, n.count);
    text::file_print(file, " ", false);
    text::file_print(file, n.name, false);
    text::file_print(file, " ", false);
    text::file_print(file, n.label, true);
  }
  return text::close_file(file);
}

}  // namespace idn
