#include <csignal>

#include "driver/command_line.hpp"
#include "driver/run.hpp"
#include "text/console.hpp"
#include "text/text_file.hpp"

int main(int argc, char** argv) {
  // A console whose reader has gone must not end the run.
  std::signal(SIGPIPE, SIG_IGN);
  text::guard_standard_descriptors();
  text::remove_new_files_on_termination();
  return driver::run(driver::argument_text(argc, argv));
}
