// The run: banner, then the update check or the analysis with its phases in their fixed order,
// then the elapsed time; or the usage or the version alone. Returns the exit status
// (failures.hpp): the run goes on past every failure and says at the end whether one happened.
#pragma once

#include <string>

#include "intake/line_reader.hpp"

namespace driver {

int run(const std::string& arguments);
// `sizes`: the line reader's sizes, which a test may make small.
int run_analysis(const std::string& arguments, intake::LineReader::Sizes sizes = {});

}  // namespace driver
