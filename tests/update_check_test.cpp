// The update mode, with a stand-in download program first on the PATH.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace e2e {
namespace {

const std::string NO_NEW = "No new (urgent) version online.\n";

std::string notice(const std::string& shown_version) {
  const std::string frame(51, '*');
  const std::string url = "* https://example.org/software/sprachsieb.html";
  return "\n" + frame + "\n" + "* Attention, new version " + shown_version +
         " online!           *\n" + "* It's a must version, because without            *\n" +
         "* this update the program does not                *\n" +
         "* run correct!                                    *\n" +
         "* Please download the new version using           *\n" + url +
         std::string(50 - url.size(), ' ') + "*\n" + frame + "\n";
}

// A copy of the program with the stand-in download program beside it, where the program looks
// for it first.
const std::string& program_beside_stand_in() {
  static const Workdir bin;
  static const std::string program = [] {
    bin.write("sprachsieb", read_file(SPRACHSIEB_BINARY));
    bin.set_mode("sprachsieb", 0755);
    bin.write("fernlader.exe", read_file(TEST_TOOLS_DIR "/fernlader.exe"));
    bin.set_mode("fernlader.exe", 0755);
    return bin.path + "/sprachsieb";
  }();
  return program;
}

RunResult run_update(const Workdir& dir, const std::string& content, bool fail = false,
                     const std::vector<std::string>& args = {"update"}) {
  RunSettings settings;
  settings.binary = program_beside_stand_in();
  settings.environment.emplace_back("FERNLADER_CONTENT", content);
  if (fail) settings.environment.emplace_back("FERNLADER_FAIL", "1");
  return run_program(dir, args, settings);
}

const std::string LEAD = "Check updateLade herunter\n...";

TEST(UpdateCheck, TableOfVersionFiles) {
  struct Case {
    std::string content;
    std::string answer;
  };
  const Case cases[] = {
      {"1.3\\n", notice("   1.3")},
      {"1.2\\n", NO_NEW},
      {"1.10", NO_NEW},
      {"1.2.1", notice(" 1.2.1")},
      {"1.2  \\n", notice(" 1.2  ")},
      {"\\n\\r\\n  \\t\\n1.3\\n", notice("   1.3")},
      {"1.3,beta", notice("   1.3")},
      {"\"1.3\"", notice("   1.3")},
      {"\" 1.3,x\"", notice(" 1.3,x")},
      {"1.\"3", notice("   1.3")},
      {"\"1.3\\n4\"", notice("   1.3")},
      {"1.3\\r9", notice("   1.3")},
      {"10.20.30", notice(".20.30")},
      {"1.1", NO_NEW},
      {"", NO_NEW},
      {"\"1.2\"5", NO_NEW},  // the closing quote ends the item
      {"1.\xE4", NO_NEW},    // a byte of 0x80 or above ranks below every ASCII byte
      {"  " + std::string(1018, '9') + "abcdef" + "ghijk", notice("abcdef")},  // 1024 kept
  };
  for (const Case& c : cases) {
    Workdir dir;
    const RunResult r = run_update(dir, c.content);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, banner() + LEAD + c.answer) << c.content;
    EXPECT_EQ(dir.read("fernlader.args"),
              "===https://example.org/software/woerter.version\nwoerter.version\n");
  }
}

TEST(UpdateCheck, UpdateRequestsInAnyCaseAndWithSpaces) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"update"}, {"UPDATE"}, {"  UpDaTe "}, {"", "update", ""}}) {
    Workdir dir;
    const RunResult r = run_update(dir, "1.2", false, args);
    EXPECT_EQ(r.out, banner() + LEAD + NO_NEW);
  }
}

TEST(UpdateCheck, FailedOrMissingDownloadKeepsTheEarlierFile) {
  Workdir dir;
  dir.write("woerter.version", "1.4\r\n");
  const RunResult r = run_update(dir, "9.9", true);
  EXPECT_EQ(r.out, banner() + LEAD + notice("   1.4"));
  EXPECT_EQ(r.exit_status, 1);

  Workdir missing;
  RunSettings settings;
  settings.environment.emplace_back("PATH", "/nonexistent");
  const RunResult m = run_program(missing, {"update"}, settings);
  EXPECT_EQ(m.exit_status, 1);
  // The command processor's complaint goes to standard error; the console keeps its lines.
  EXPECT_EQ(m.out, banner() + "Check update..." + NO_NEW);
}

// The download program missing, ending with status 1, or succeeding, each with and without an
// earlier woerter.version: the console as always, the answer from what the file then holds.
TEST(UpdateCheck, FailedDownloadsAreReportedWithTheirStatus) {
  enum class Download { missing, fails, succeeds };
  struct Case {
    Download download;
    std::string earlier;  // woerter.version before the run; empty: none
    std::string answer;
    std::string err_tail;  // the end of standard error; empty: nothing on it
  };
  const std::string LOAD = "sprachsieb: \"woerter.version\" konnte nicht geladen werden: ";
  const std::string OLD = "; die Antwort beruht auf einer frueheren Kopie\n";
  const std::string NONE = "; es gibt keine fruehere Kopie\n";
  const std::string NOT_STARTED = "fernlader.exe konnte nicht gestartet werden (Status 127)";
  const std::string STATUS_1 = "fernlader.exe endete mit Status 1";
  const Case cases[] = {
      {Download::missing, "", NO_NEW, LOAD + NOT_STARTED + NONE},
      {Download::missing, "1.4\r\n", notice("   1.4"), LOAD + NOT_STARTED + OLD},
      {Download::fails, "", NO_NEW, LOAD + STATUS_1 + NONE},
      {Download::fails, "1.4\r\n", notice("   1.4"), LOAD + STATUS_1 + OLD},
      {Download::succeeds, "", notice("   1.3"), ""},
      {Download::succeeds, "1.4\r\n", notice("   1.3"), ""},
  };
  for (const Case& c : cases) {
    Workdir dir;
    if (!c.earlier.empty()) dir.write("woerter.version", c.earlier);
    RunResult r;
    if (c.download == Download::missing) {
      // A copy of the program in a directory without a download program beside it.
      Workdir bin;
      bin.write("sprachsieb", read_file(SPRACHSIEB_BINARY));
      bin.set_mode("sprachsieb", 0755);
      RunSettings settings;
      settings.binary = bin.path + "/sprachsieb";
      settings.environment.emplace_back("PATH", "/nonexistent");
      r = run_program(dir, {"update"}, settings);
      EXPECT_EQ(r.out, banner() + "Check update..." + c.answer);
    } else {
      r = run_update(dir, "1.3\\n", c.download == Download::fails);
      EXPECT_EQ(r.out, banner() + LEAD + c.answer);
    }
    const std::string what = std::to_string(static_cast<int>(c.download)) + " " + c.earlier;
    EXPECT_EQ(r.exit_status, c.err_tail.empty() ? 0 : 1) << what;
    if (c.err_tail.empty()) {
      EXPECT_EQ(r.err, "") << what;
    } else {
      // Before our line the command processor may say that it found no program.
      ASSERT_GE(r.err.size(), c.err_tail.size()) << what;
      EXPECT_EQ(r.err.substr(r.err.size() - c.err_tail.size()), c.err_tail) << what;
      EXPECT_EQ(r.err.find("sprachsieb: "), r.err.size() - c.err_tail.size()) << what;
    }
  }
}

// A version file that is no regular file is not read: the run neither waits for a FIFO's writer
// nor reads a device, and says so.
TEST(UpdateCheck, VersionFileThatIsNoRegularFileIsRefused) {
  const std::string LOAD =
      "sprachsieb: \"woerter.version\" konnte nicht geladen werden: "
      "fernlader.exe endete mit Status 1; die Antwort beruht auf einer "
      "frueheren Kopie\n";
  struct Case {
    std::string what;
    std::string reason;
  };
  const Case cases[] = {
      {"fifo", "ist keine gewoehnliche Datei"},
      {"directory", "ist ein Verzeichnis"},
      {"link to /dev/zero", "ist keine gewoehnliche Datei"},
  };
  for (const Case& c : cases) {
    Workdir dir;
    if (c.what == "fifo") dir.make_fifo("woerter.version");
    if (c.what == "directory") dir.make_directory("woerter.version");
    if (c.what == "link to /dev/zero") dir.make_link("woerter.version", "/dev/zero");
    RunSettings settings;
    settings.binary = program_beside_stand_in();
    settings.environment.emplace_back("FERNLADER_FAIL", "1");
    settings.timeout_seconds = 5;
    const RunResult r = run_program(dir, {"update"}, settings);
    EXPECT_EQ(r.exit_status, 1) << c.what;
    EXPECT_EQ(r.out, banner() + LEAD + NO_NEW) << c.what;
    EXPECT_EQ(r.err, LOAD + cannot("woerter.version", "gelesen", c.reason)) << c.what;
  }
}

// An empty or relative entry of the PATH names the working directory: a download program planted
// there is never started.
TEST(UpdateCheck, DownloadProgramInTheWorkingDirectoryIsNotStarted) {
  Workdir bin;
  bin.write("sprachsieb", read_file(SPRACHSIEB_BINARY));
  bin.set_mode("sprachsieb", 0755);
  const std::string NOT_STARTED =
      "sprachsieb: \"woerter.version\" konnte nicht geladen werden: fernlader.exe konnte nicht "
      "gestartet werden (Status 127); es gibt keine fruehere Kopie\n";
  for (const std::string path :
       {"/nonexistent:", ":/nonexistent", "/nonexistent::/bin", ".", "./:/nonexistent", "sub"}) {
    Workdir dir;
    dir.write("fernlader.exe", "#!/bin/sh\necho planted > planted.ran\n");
    dir.set_mode("fernlader.exe", 0755);
    dir.make_directory("sub");
    dir.write("sub/fernlader.exe", "#!/bin/sh\necho planted > planted.ran\n");
    dir.set_mode("sub/fernlader.exe", 0755);
    RunSettings settings;
    settings.binary = bin.path + "/sprachsieb";
    settings.environment.emplace_back("PATH", path);
    const RunResult r = run_program(dir, {"update"}, settings);
    EXPECT_FALSE(dir.exists("planted.ran")) << path;
    EXPECT_EQ(r.exit_status, 1) << path;
    EXPECT_EQ(r.out, banner() + "Check update..." + NO_NEW) << path;
    ASSERT_GE(r.err.size(), NOT_STARTED.size()) << path;
    EXPECT_EQ(r.err.substr(r.err.size() - NOT_STARTED.size()), NOT_STARTED) << path;
  }
}

TEST(UpdateCheck, TouchesNoOtherFile) {
  Workdir dir;
  dir.write("woerter.nicht", "alt\n");
  dir.write("woerter.sonderzeichen", "alt\r\n");
  dir.write("woerter.anzahl", " 1 alt\r\n");
  const RunResult r = run_update(dir, "1.3\\n");
  const std::map<std::string, std::string> expected = {
      {"woerter.nicht", "alt\n"},
      {"woerter.sonderzeichen", "alt\r\n"},
      {"woerter.anzahl", " 1 alt\r\n"},
      {"woerter.version", "1.3\n"},
      {"fernlader.args", "===https://example.org/software/woerter.version\nwoerter.version\n"},
  };
  EXPECT_EQ(dir.files(), expected);
  EXPECT_EQ(r.out.find("Sekunden"), std::string::npos);
}

}  // namespace
}  // namespace e2e
