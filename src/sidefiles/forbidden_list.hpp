// The user's list of forbidden words, woerter.nicht: one entry per line, written as the words of
// a text are ("Müller", "Straße"). Each line is converted as the input text is (umlauts to ae,
// oe, ue, signs to words, punctuation to spaces, by the rules of how the list's own file is
// read: UTF-8, Windows or byte by byte; no character references), then spaces at both ends are
// ignored; a line left empty is skipped. A candidate is forbidden when it occurs inside one
// entry, as the whole entry or as a part of it.
#pragma once

#include <cstddef>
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

class ForbiddenListBuilder;

// A finished list, ready to be asked; only load_forbidden_list and ForbiddenListBuilder make
// one with entries.
//
// Invariants: the index is finished and holds `entry_count` entries. A list whose reading
// failed (`read_failure`) holds none; `read_in_part` is set only with a `read_failure`.
class ForbiddenList {
 public:
  // The empty list, as when no woerter.nicht is there.
  ForbiddenList();

  int64_t entry_count() const { return entry_count_; }
  const SubstringIndex& index() const { return index_; }
  // Set when a woerter.nicht is there (a file, a link, anything) but could not be read; the
  // list is then empty.
  const std::optional<text::FileFailure>& read_failure() const { return read_failure_; }
  // The reading failed after it had begun: the list is empty rather than a part of the user's,
  // and a run must not write results made with it.
  bool read_in_part() const { return read_in_part_; }

 private:
  friend class ForbiddenListBuilder;
  friend ForbiddenList load_forbidden_list();
  // Finishes `index`.
  ForbiddenList(SubstringIndex index, int64_t entry_count);

  int64_t entry_count_ = 0;
  SubstringIndex index_;
  std::optional<text::FileFailure> read_failure_;
  bool read_in_part_ = false;
};

// Collects the entries of a list, which finish then hands out as a finished ForbiddenList.
//
// Invariants: every entry added is whole in the index, and `entry_count` counts them; a line
// added in pieces is one entry.
class ForbiddenListBuilder {
 public:
  // Makes room for entries of `bytes` bytes in all.
  void reserve_entries(size_t bytes);
  // Adds one line of the file; returns false when the line is ignored.
  bool add_line(std::string_view line, intake::TextReading reading = intake::TextReading::bytes);
  // Adds the lines of `reader`, read as `reading` says, a long line in pieces: it is cut after
  // any byte that is a character by itself, so that only a line of UTF-8 without ASCII bytes is
  // ever held whole.
  void add_lines(intake::LineReader& reader, intake::TextReading reading);
  // Builds the index; the builder is used up.
  ForbiddenList finish() &&;

 private:
  int64_t entry_count_ = 0;
  SubstringIndex index_;
  std::string scratch_;
};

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
