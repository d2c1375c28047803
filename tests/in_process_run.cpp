/*
 * Points the process-wide working directory and standard output at the harness for one analysis,
 * then restores both, so calls must not overlap.
 */
#include "in_process_run.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace e2e {

Outcome analyse(const Workdir& dir, const std::string& arguments,
                const driver::AnalysisSettings& settings) {
  char here[4096];
  EXPECT_NE(::getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(::chdir(dir.path.c_str()), 0);
  const int console = ::open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Keeps the original output reachable, since dup2 closes descriptor 1 before reusing it.
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(console, STDOUT_FILENO);
  ::close(console);
  driver::run_analysis(arguments, settings);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  EXPECT_EQ(::chdir(here), 0);
  Outcome outcome{dir.read("console.out"), dir.files()};
  // The capture file is the harness's own, not a result of the analysis.
  outcome.files.erase("console.out");
  return outcome;
}

}  // namespace e2e
