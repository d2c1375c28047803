// The run: banner, then the update check or the analysis with its phases in their fixed order,
// then the elapsed time; or the usage or the version alone. Returns the exit status
// (failures.hpp): the run goes on past every failure and says at the end whether one happened.
#pragma once

#include <string>

#include "intake/line_reader.hpp"
#include "words/word_table.hpp"

namespace driver {

int run(const std::string& arguments);

// How the text is read; a test may make the sizes small.
struct AnalysisSettings {
  intake::LineReader::Sizes sizes;
  int workers = 0;         // threads that read and find words; 0: worker_count()
  size_t block = 1 << 16;  // of the input, from which on a worker's block is complete
  int64_t table_capacity = words::MAX_WORDS;
};

int run_analysis(const std::string& arguments, AnalysisSettings settings = {});

}  // namespace driver
