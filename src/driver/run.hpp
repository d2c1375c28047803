// The run: banner, then the update check or the analysis with its phases in their fixed order,
// then the elapsed time; or the usage or the version alone. Returns the exit status
// (failures.hpp): the run goes on past every failure and says at the end whether one happened.
#pragma once

#include <string>

namespace driver {

int run(const std::string& arguments);
int run_analysis(const std::string& arguments);

}  // namespace driver
