// A run on a system that gives it few threads or none beyond its own: whatever threads could
// not start, their work is done on the threads there are, and the run is the one-worker run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "harness.hpp"

namespace e2e {
namespace {

// About 1.2 MB, enough for several workers by default, with tens of thousands of words: the
// text is read in parts, and the table filled in parts.
std::string long_text() {
  std::mt19937 r(17);
  const std::vector<std::string> common = {"der", "die",   "und", "haus", "see", "im",
                                           "zu",  "stadt", "mit", "weg",  "den", "wald"};
  std::string text;
  while (text.size() < 1'200'000) {
    for (int w = 0; w < 12; ++w) {
      if (r() % 3 != 0) {
        text += common[r() % common.size()];
      } else {
        const int length = 4 + static_cast<int>(r() % 8);
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + r() % 26);
      }
      text += w % 5 == 4 ? "-" : " ";
    }
    text += r() % 2 == 0 ? "\r\n" : "\n";
  }
  return text;
}

TEST(ThreadLimit, RunWithoutThreadsToSpareIsTheOneWorkerRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "a limit for a user of the program's own needs root";
  Workdir dir;
  dir.write("text.txt", long_text());
  RunSettings one;
  one.environment = {{"SPRACHSIEB_WORKERS", "1"}};
  const RunResult expected = run_program(dir, {"text.txt", "-idn"}, one);
  const std::map<std::string, std::string> files = dir.files();
  ASSERT_EQ(expected.exit_status, 0);
  ASSERT_EQ(expected.err, "");
  ASSERT_NE(files.at("woerter.anzahl"), "");
  for (const std::string workers : {"", "4"}) {
    // 1: no thread beyond the program's own; then fewer than it asks for.
    for (const int limit : {1, 2, 3, 5}) {
      RunSettings limited;
      limited.process_limit = limit;
      if (!workers.empty()) limited.environment = {{"SPRACHSIEB_WORKERS", workers}};
#ifdef SPRACHSIEB_SANITIZED
      // The leak check at the end needs a thread of its own.
      limited.environment.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
#endif
      const RunResult run = run_program(dir, {"text.txt", "-idn"}, limited);
      const std::string what = "limit " + std::to_string(limit) + ", workers \"" + workers + "\"";
      EXPECT_EQ(run.exit_status, 0) << what << ": " << run.err;
      EXPECT_EQ(run.err, "") << what;
      EXPECT_EQ(normalise_elapsed(run.out), normalise_elapsed(expected.out)) << what;
      EXPECT_TRUE(dir.files() == files) << what;
    }
  }
}

}  // namespace
}  // namespace e2e
