#include "sidefiles/reject_log.hpp"

#include "text/text.hpp"

namespace sidefiles {

void reset_reject_log() {
  text::TextFile log = text::open_text_file(REJECT_LOG_FILE, text::FileMode::write);
  text::file_print(log, "Sonderzeichen, die nicht benutzt wurden:", true);
  text::close_file(log);
}

text::TextFile open_reject_log() {
  return text::open_text_file(REJECT_LOG_FILE, text::FileMode::append);
}

std::string reject_entry(std::string_view character, uint32_t code, std::string_view word) {
  std::string entry = "Zeichen ";
  entry += character;
  entry += " (";
  entry += text::int_text(code);
  entry += ") im Wort \"";
  entry += word;
  entry += "\" nicht erlaubt.";
  return entry;
}

void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       std::string_view word) {
  text::file_print(log, reject_entry(character, code, word), true);
}

void close_reject_log(text::TextFile& log) {
  text::close_file(log);
}

}  // namespace sidefiles
