#include "sidefiles/reject_log.hpp"

#include <charconv>

namespace sidefiles {

text::TextFile open_reject_log() {
  text::TextFile log = text::open_text_file(REJECT_LOG_FILE, text::FileMode::replace);
  text::file_print(log, "Sonderzeichen, die nicht benutzt wurden:", true);
  return log;
}

std::optional<text::FileFailure> reject_log_failure(const text::TextFile& log) {
  if (log.error == 0) return std::nullopt;
  return text::FileFailure{log.path, text::FileAction::write, log.error};
}

namespace {

// Hands the pieces of one entry, line end included, to `put` one after the other: the file's
// buffer and a list of entries get the same bytes.
template <typename Put>
void put_rejected_word(Put put, std::string_view character, uint32_t code, std::string_view word) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  put("Zeichen ");
  put(character);
  put(" (");
  put(std::string_view(digits, static_cast<size_t>(end - digits)));
  put(") im Wort \"");
  put(word);
  put("\" nicht erlaubt.\r\n");
}

}  // namespace

void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       std::string_view word) {
  put_rejected_word([&log](std::string_view piece) { text::file_print(log, piece, false); },
                    character, code, word);
}

void append_rejected_word(std::string& entries, std::string_view character, uint32_t code,
                          std::string_view word) {
  put_rejected_word([&entries](std::string_view piece) { entries += piece; }, character, code,
                    word);
}

void log_rejected_entries(text::TextFile& log, std::string_view entries) {
  if (!entries.empty()) text::file_print(log, entries, false);
}

std::optional<text::FileFailure> close_reject_log(text::TextFile& log) {
  return text::close_file(log);
}

}  // namespace sidefiles
