// The rejected-character log, woerter.sonderzeichen: a header, then one entry for every word
// occurrence that was dropped for a byte outside ALLOWED_CHARS.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_file.hpp"

namespace sidefiles {

inline constexpr const char* REJECT_LOG_FILE = "woerter.sonderzeichen";

// Begins a new log with its header. It is written beside the old one and takes its place whole
// when it is closed (text::close_file), as the result files do: until then the earlier log stays as
// it was (an input file of its name reads that), a log that is never closed leaves it so, and a
// link in its place, hard or symbolic, is replaced, never written through. It is refused when a
// FIFO, a device or a directory stands there.
text::TextFile open_reject_log();
// `character` is the disallowed character nearest the end of `word`, as it stands in the word;
// `code` its value.
void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       std::string_view word);
// The same for a word that is not held whole: `word` hands its bytes to the function it is given,
// in their order, and returns 0, or an errno value when it could not; the log then fails.
using WordReader = std::function<int(const std::function<void(std::string_view)>&)>;
void log_rejected_word(text::TextFile& log, std::string_view character, uint32_t code,
                       const WordReader& word);
// The same entry appended to `entries`, as it is written, to be logged later.
void append_rejected_word(std::string& entries, std::string_view character, uint32_t code,
                          std::string_view word);
// Logs entries made by append_rejected_word.
void log_rejected_entries(text::TextFile& log, std::string_view entries);
// The log is complete: written out and on its way to the disk (text::finish_file), to take the
// old one's place when it is closed, which may wait for the result files. Returns why the log
// could not be opened or its entries not be written.
std::optional<text::FileFailure> finish_reject_log(text::TextFile& log);

}  // namespace sidefiles
