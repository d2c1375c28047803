#include "sidefiles/reject_log.hpp"

#include <charconv>

namespace sidefiles {

text::TextFile open_reject_log() {
  text::TextFile log = text::open_text_file(REJECT_LOG_FILE, text::FileMode::replace);
  text::file_print(log, "Sonderzeichen, die nicht benutzt wurden:", true);
  return log;
}

namespace {

// Hands the pieces of one entry, line end included, to `put` one after the other: the file's
// buffer and a list of entries get the same bytes.
template <typename Put, typename PutWord>
void put_entry(Put put, std::string_view character, uint32_t code, PutWord put_word) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  put("Zeichen ");
  put(character);
  put(" (");
  put(std::string_view(digits, static_cast<size_t>(end - digits)));
  put(") im Wort \"");
  put_word();
  put("\" nicht erlaubt.\r\n");
}

template <typename Put>
void put_rejected_word(Put put, std::string_view character, uint32_t code, std::string_view word) {
  put_entry(put, character, code, [&] { put(word); });
}

}  // namespace

void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       std::string_view word) {
  put_rejected_word([&log](std::string_view piece) { text::file_print(log, piece, false); },
                    character, code, word);
}

void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       const WordReader& word) {
  const auto put = [&log](std::string_view piece) { text::file_print(log, piece, false); };
  int error = 0;
  put_entry(put, character, code, [&] { error = word(put); });
  // An entry without the whole word would pass for one: the log fails, the earlier one stays.
  text::fail_file(log, error);
}

void append_rejected_word(std::string& entries, std::string_view character, uint32_t code,
                          std::string_view word) {
  put_rejected_word([&entries](std::string_view piece) { entries += piece; }, character, code,
                    word);
}

void log_rejected_entries(text::TextFile& log, std::string_view entries) {
  if (!entries.empty()) text::file_print(log, entries, false);
}

std::optional<text::FileFailure> finish_reject_log(text::TextFile& log) {
  return text::finish_file(log);
}

}  // namespace sidefiles
