// The domain-name rules for one variant of a word.
#pragma once

#include <string_view>

namespace words {

// Length 3 to 63, and no hyphen first, last, third or fourth.
bool has_candidate_shape(std::string_view variant);

// The next variant: `variant` without its first hyphen. Returns false when it has none.
bool drop_first_hyphen(std::string& variant);

// The word without all but its last 63 hyphens, whose variants are those of the word that may
// have a candidate's shape (a variant loses its first hyphens first); false, leaving `out` as it
// is, when the word has more than 63 other bytes, so that no variant does.
bool keep_last_hyphens(std::string_view word, std::string& out);

}  // namespace words
