#include "sidefiles/reject_log.hpp"

#include <charconv>

namespace sidefiles {

std::optional<text::FileFailure> reset_reject_log() {
  text::TextFile log = text::open_text_file(REJECT_LOG_FILE, text::FileMode::write);
  text::file_print(log, "Sonderzeichen, die nicht benutzt wurden:", true);
  return text::close_file(log);
}

text::TextFile open_reject_log() {
  return text::open_text_file(REJECT_LOG_FILE, text::FileMode::append);
}

void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       std::string_view word) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  // The pieces go straight into the file's buffer, one after the other.
  text::file_print(log, "Zeichen ", false);
  text::file_print(log, character, false);
  text::file_print(log, " (", false);
  text::file_print(log, std::string_view(digits, static_cast<size_t>(end - digits)), false);
  text::file_print(log, ") im Wort \"", false);
  text::file_print(log, word, false);
  text::file_print(log, "\" nicht erlaubt.", true);
}

void append_rejected_word(std::string& entries, std::string_view character, uint32_t code,
                          std::string_view word) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  entries += "Zeichen ";
  entries += character;
  entries += " (";
  entries.append(digits, static_cast<size_t>(end - digits));
  entries += ") im Wort \"";
  entries += word;
  entries += "\" nicht erlaubt.\r\n";
}

void log_rejected_entries(text::TextFile& log, std::string_view entries) {
  if (!entries.empty()) text::file_print(log, entries, false);
}

std::optional<text::FileFailure> close_reject_log(text::TextFile& log) {
  return text::close_file(log);
}

}  // namespace sidefiles
