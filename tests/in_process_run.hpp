// Runs the analysis inside the test's own process, with settings that the command line cannot
// give (the number of workers, the size of a block, the table's capacity), in a working
// directory of the harness, and captures its console bytes and the files it leaves.
#pragma once

#include <map>
#include <string>

#include "driver/run.hpp"
#include "harness.hpp"

namespace e2e {

struct Outcome {
  std::string console;
  std::map<std::string, std::string> files;
};

// One analysis of `arguments` in `dir`, its standard output captured.
Outcome analyse(const Workdir& dir, const std::string& arguments,
                const driver::AnalysisSettings& settings);

}  // namespace e2e
