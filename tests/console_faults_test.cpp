// A console that cannot be written never stops the run: every file is still written.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace e2e {
namespace {

TEST(ConsoleFaults, ClosedFullOrGonePipeStillWritesEveryFile) {
  std::string input;
  for (int i = 0; i < 5000; ++i) input += "Wort" + std::to_string(i % 300) + "x und mehr\n";
  for (const Stdout mode :
       {Stdout::closed, Stdout::full_device, Stdout::reader_gone_after_first_line}) {
    // The expected files come from a run with the default settings on the same text in its own
    // directory, so only the console differs.
    Workdir reference;
    reference.write("t.txt", input);
    run_program(reference, {"t.txt"});
    Workdir dir;
    dir.write("t.txt", input);
    RunSettings settings;
    settings.stdout_mode = mode;
    const RunResult r = run_program(dir, {"t.txt"}, settings);
    EXPECT_EQ(r.exit_status, 0) << static_cast<int>(mode);
    const auto files = dir.files();
    const auto expected = reference.files();
    // The loop below looks up only the reference's names; a surplus file would show in this count
    // alone.
    EXPECT_EQ(files.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
      EXPECT_TRUE(files.count(name) && files.at(name) == bytes)
          << name << " " << static_cast<int>(mode);
    }
    // Catches both runs being wrong alike: "mehr" (4 bytes), CR LF (2) and "und" (3) make the
    // nine.
    EXPECT_EQ(dir.read("woerter.liste").substr(0, 9), "mehr\r\nund") << static_cast<int>(mode);
  }
}

TEST(ConsoleFaults, BannerIsTheFirstOutputAndLineEndsAreBareLf) {
  Workdir dir;
  // The new directory holds no x, so this is the console of a run without its input.
  const RunResult r = run_program(dir, {"x"});
  EXPECT_EQ(r.out.substr(0, banner().size()), banner());
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace e2e
