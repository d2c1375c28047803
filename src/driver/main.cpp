#include <csignal>

#include "driver/command_line.hpp"
#include "driver/run.hpp"

int main(int argc, char** argv) {
  // A console whose reader has gone must not end the run.
  std::signal(SIGPIPE, SIG_IGN);
  return driver::run(driver::argument_text(argc, argv));
}
