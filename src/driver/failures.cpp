/*
 * Turns failures into error lines and a failed flag that nothing here clears again.
 */
#include "driver/failures.hpp"

#include <string>

#include "text/console.hpp"

namespace driver {

void Failures::report(std::string_view message) {
  failed_ = true;
  text::print_error_line("sprachsieb: " + std::string(message));
}

void Failures::report(const std::optional<text::FileFailure>& failure) {
  if (!failure) return;
  failed_ = true;
  // A repeated path prints nothing, but the run already counts as failed.
  if (!files_told_.insert(failure->path).second) return;
  text::print_error_line("sprachsieb: " + text::failure_text(*failure));
}

}  // namespace driver
