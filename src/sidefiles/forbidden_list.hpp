// The user's list of forbidden words, woerter.nicht: one entry per line, spaces at both ends
// ignored, A-Z read as a-z, empty lines skipped. A candidate is forbidden when it occurs inside
// one entry, as the whole entry or as a part of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sidefiles/substring_index.hpp"

namespace sidefiles {

inline constexpr const char* FORBIDDEN_FILE = "woerter.nicht";

struct ForbiddenList {
  int64_t entry_count = 0;
  SubstringIndex index;
};

// Adds one line of the file; returns false when the line is ignored.
bool add_forbidden_line(ForbiddenList& list, std::string_view line);
void finish_forbidden_list(ForbiddenList& list);

// Creates woerter.nicht when it is absent and reads it.
ForbiddenList load_forbidden_list();

bool is_forbidden(const ForbiddenList& list, std::string_view word);

}  // namespace sidefiles
