// The domain-name rules for one variant of a word.
#pragma once

#include <string_view>

namespace words {

// Length 3 to 63, and no hyphen first, last, third or fourth.
bool has_candidate_shape(std::string_view variant);

// The next variant: `variant` without its first hyphen. Returns false when it has none.
bool drop_first_hyphen(std::string& variant);

}  // namespace words
