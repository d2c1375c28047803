// The rejected-character log, woerter.sonderzeichen: a header, then one entry for every word
// occurrence that was dropped for a byte outside ALLOWED_CHARS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_file.hpp"

namespace sidefiles {

inline constexpr const char* REJECT_LOG_FILE = "woerter.sonderzeichen";

// Empties the log (or creates it) and writes its header.
void reset_reject_log();
// Opens the log for the extraction phase; entries are buffered until close_reject_log.
text::TextFile open_reject_log();
// `character` is the disallowed character nearest the end of `word`, as it stands in the word;
// `code` its value.
void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       std::string_view word);
void close_reject_log(text::TextFile& log);

}  // namespace sidefiles
