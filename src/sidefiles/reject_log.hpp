// The rejected-character log, woerter.sonderzeichen: a header, then one entry for every word
// occurrence that was dropped for a byte outside ALLOWED_CHARS.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_file.hpp"

namespace sidefiles {

inline constexpr const char* REJECT_LOG_FILE = "woerter.sonderzeichen";

// Empties the log (or creates it) and writes its header. The log is written in its place (an
// input file of its name reads what the reset left), and refused when something other than a
// regular file stands there: a link, a FIFO, a device or a directory.
std::optional<text::FileFailure> reset_reject_log();
// Opens the log for the extraction phase; entries are buffered until close_reject_log.
text::TextFile open_reject_log();
// `character` is the disallowed character nearest the end of `word`, as it stands in the word;
// `code` its value.
void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       std::string_view word);
// The same entry appended to `entries`, as it is written, to be logged later.
void append_rejected_word(std::string& entries, std::string_view character, uint32_t code,
                          std::string_view word);
// Logs entries made by append_rejected_word.
void log_rejected_entries(text::TextFile& log, std::string_view entries);
// Returns why the log could not be opened or its entries not be written.
std::optional<text::FileFailure> close_reject_log(text::TextFile& log);

}  // namespace sidefiles
