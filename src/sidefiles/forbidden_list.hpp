// The user's list of forbidden words, woerter.nicht: one entry per line, written as the words of
// a text are ("Müller", "Straße"). Each line is converted as the input text is (umlauts to ae,
// oe, ue, signs to words, punctuation to spaces, by the rules of how the list's own file is
// read: UTF-8, Windows or byte by byte; no character references), then spaces at both ends are
// ignored; a line left empty is skipped. A candidate is forbidden when it occurs inside one
// entry, as the whole entry or as a part of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "intake/line_reader.hpp"
#include "intake/text_reading.hpp"
#include "sidefiles/substring_index.hpp"
#include "text/file_failure.hpp"

namespace sidefiles {

inline constexpr const char* FORBIDDEN_FILE = "woerter.nicht";
// A larger list is refused whole: its index would need several times its size in memory.
inline constexpr int64_t MAX_FORBIDDEN_BYTES = int64_t{1} << 30;

struct ForbiddenList {
  int64_t entry_count = 0;
  SubstringIndex index;
  // Set when a woerter.nicht is there (a file, a link, anything) but could not be read; the
  // list is then empty.
  std::optional<text::FileFailure> read_failure;
  // The reading failed after it had begun: the list is empty rather than a part of the user's,
  // and a run must not write results made with it.
  bool read_in_part = false;
  std::string scratch;
};

// Adds one line of the file; returns false when the line is ignored.
bool add_forbidden_line(ForbiddenList& list, std::string_view line,
                        intake::TextReading reading = intake::TextReading::bytes);
// Adds the lines of `reader`, read as `reading` says, a long line in pieces: it is cut after any
// byte that is a character by itself, so that only a line of UTF-8 without ASCII bytes is ever
// held whole.
void add_forbidden_lines(ForbiddenList& list, intake::LineReader& reader,
                         intake::TextReading reading);
void finish_forbidden_list(ForbiddenList& list);

// Reads woerter.nicht, also through a link (a shared list); a list that is absent is empty.
ForbiddenList load_forbidden_list();
// Creates woerter.nicht, empty, only when nothing of that name exists; it is never opened for
// writing otherwise. Not being able to is no failure: the list is then absent.
void create_absent_forbidden_list();

// Set when woerter.nicht is a regular file (also through a link) of more than
// MAX_FORBIDDEN_BYTES: the run does not start.
std::optional<text::FileFailure> oversized_forbidden_list();

bool is_forbidden(const ForbiddenList& list, std::string_view word);

}  // namespace sidefiles
