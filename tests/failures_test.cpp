// A run that fails says so: one line on standard error for each file it could not read or write,
// exit status 1 (2 without a file name), standard output as in every other run, the run going on
// to its end, and the result files replaced only whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "harness.hpp"

namespace e2e {
namespace {

const std::string LOG = "woerter.sonderzeichen";
const std::string INPUT = "Haus Maus x^y\n";
const std::string OLD_RESULT = "alt\r\n";
const std::string OLD_LOG = "altes Log\r\n";
const std::vector<std::string> RESULT_FILES = {"woerter.anzahl", "woerter.liste", "woerter.laenge"};
const std::string USAGE_LINE =
    "sprachsieb: kein Dateiname angegeben (Benutzung: sprachsieb Dateiname [-nohtml] "
    "[-nonumber], sprachsieb update, sprachsieb --help)\n";

using Files = std::map<std::string, std::string>;

std::string console(const std::string& name, int lines, int found) {
  return banner() + "0 verbotene Domains eingelesen.\n" + "Zu analysierende Datei: " + name + "\n" +
         "Einlesen" + std::to_string(lines) + " Zeilen \n" + "0 Extrazeichen gewandelt.\n" +
         std::to_string(found) + " Woerter gefunden.\n" + "Sortieren\nSortieren\nSortieren\n" +
         elapsed_line();
}

// What a run leaves in place of the old files.
Files created_list() {
  return {{"woerter.nicht", ""}};
}
Files log_of_input() {
  return {{LOG, crlf({LOG_HEADER, "Zeichen ^ (94) im Wort \"x^y\" nicht erlaubt."})}};
}
Files empty_log() {
  return {{LOG, crlf({LOG_HEADER})}};
}
Files results_of_input() {
  return {{"woerter.anzahl", crlf({" 1 haus", " 1 maus"})},
          {"woerter.liste", crlf({"haus", "maus"})},
          {"woerter.laenge", crlf({"haus", "maus"})}};
}
Files empty_results() {
  return {{"woerter.anzahl", ""}, {"woerter.liste", ""}, {"woerter.laenge", ""}};
}
Files joined(std::initializer_list<Files> parts, const std::string& without = "") {
  Files all;
  for (const Files& part : parts) {
    for (const auto& [name, bytes] : part) {
      if (name != without) all[name] = bytes;
    }
  }
  return all;
}

struct Case {
  std::string what;
  std::vector<std::string> args;
  std::function<void(const Workdir&)> prepare;  // after the old files are in place
  bool unprivileged;                            // a permission that root would not feel
  int status;
  std::string out;  // normalised; empty: the usage or the version, checked below
  std::string err;
  Files changed;  // the files that differ afterwards from what was there before the run
};

void nothing(const Workdir&) {}

std::vector<Case> cases() {
  const Files done = joined({created_list(), log_of_input(), results_of_input()});
  const Files emptied = joined({created_list(), empty_log(), empty_results()});
  std::vector<Case> all = {
      {"successful run", {"t.txt"}, nothing, false, 0, console("t.txt", 1, 2), "", done},
      {"missing input",
       {"fehlt.txt"},
       nothing,
       false,
       1,
       console("fehlt.txt", 0, 0),
       cannot("fehlt.txt", "gelesen", "nicht gefunden"),
       emptied},
      {"input without permission",
       {"t.txt"},
       [](const Workdir& d) { d.set_mode("t.txt", 0); },
       true,
       1,
       console("t.txt", 0, 0),
       cannot("t.txt", "gelesen", "keine Berechtigung"),
       emptied},
      {"input is a directory",
       {"ordner"},
       [](const Workdir& d) { d.make_directory("ordner"); },
       false,
       1,
       console("ordner", 0, 0),
       cannot("ordner", "gelesen", "ist ein Verzeichnis"),
       emptied},
      {"no argument", {}, nothing, false, 2, console("", 0, 0), USAGE_LINE, emptied},
      {"only -nohtml", {"-nohtml"}, nothing, false, 2, console("", 0, 0), USAGE_LINE, emptied},
      {"woerter.nicht a directory",
       {"t.txt"},
       [](const Workdir& d) { d.make_directory("woerter.nicht"); },
       false,
       1,
       console("t.txt", 1, 2),
       cannot("woerter.nicht", "gelesen", "ist ein Verzeichnis"),
       joined({log_of_input(), results_of_input()})},
      {"woerter.nicht without permission",
       {"t.txt"},
       [](const Workdir& d) {
         d.write("woerter.nicht", "haus\n");
         d.set_mode("woerter.nicht", 0);
       },
       true,
       1,
       console("t.txt", 1, 2),  // the list reads as empty: haus is not forbidden
       cannot("woerter.nicht", "gelesen", "keine Berechtigung"),
       joined({log_of_input(), results_of_input()})},
      {"log a directory",
       {"t.txt"},
       [](const Workdir& d) {
         std::filesystem::remove(d.path + "/" + LOG);
         d.make_directory(LOG);
       },
       false,
       1,
       console("t.txt", 1, 2),
       cannot(LOG, "geschrieben", "ist ein Verzeichnis"),
       joined({created_list(), results_of_input()})},
      {"--help", {"--help"}, nothing, false, 0, "", "", {}},
      {"-h", {"-h"}, nothing, false, 0, "", "", {}},
      {"--version", {"--version"}, nothing, false, 0, "sprachsieb 1.2\n", "", {}},
  };
  for (const std::string& taken : RESULT_FILES) {
    all.push_back({taken + " a directory",
                   {"t.txt"},
                   [taken](const Workdir& d) {
                     std::filesystem::remove(d.path + "/" + taken);
                     d.make_directory(taken);
                   },
                   false,
                   1,
                   console("t.txt", 1, 2),
                   cannot(taken, "geschrieben", "ist ein Verzeichnis"),
                   joined({created_list(), log_of_input(), results_of_input()}, taken)});
  }
  return all;
}

void expect_usage(const std::string& out) {
  EXPECT_EQ(out.rfind("Benutzung: sprachsieb Dateiname [-nohtml] [-nonumber] [-idn]\n", 0), 0u)
      << out;
  for (const std::string piece :
       {"sprachsieb update", "-nohtml", "-nonumber", "--help", "--version", "woerter.nicht",
        "woerter.sonderzeichen", "woerter.anzahl", "woerter.liste", "woerter.laenge",
        "woerter.version", "\n  0  ", "\n  1  ", "\n  2  "}) {
    EXPECT_NE(out.find(piece), std::string::npos) << piece;
  }
  EXPECT_EQ(out.find("####"), std::string::npos) << "no banner";
  EXPECT_EQ(out.back(), '\n');
}

TEST(Failures, TableOfRunsWithOldResultFiles) {
  for (const Case& c : cases()) {
    Workdir dir;
    dir.write("t.txt", INPUT);
    for (const std::string& f : RESULT_FILES) dir.write(f, OLD_RESULT);
    dir.write(LOG, OLD_LOG);
    if (c.unprivileged) {
      for (const std::string& f : RESULT_FILES) dir.set_mode(f, 0666);
      dir.set_mode(LOG, 0666);
    }
    c.prepare(dir);
    const Files before = dir.files();
    RunSettings settings;
    settings.unprivileged = c.unprivileged;
    const RunResult r = run_program(dir, c.args, settings);

    EXPECT_EQ(r.exit_status, c.status) << c.what;
    if (c.what == "--help" || c.what == "-h") {
      expect_usage(r.out);
    } else {
      EXPECT_EQ(normalise_elapsed(r.out), c.out) << c.what;
    }
    EXPECT_EQ(r.err, c.err) << c.what;
    Files expected = before;
    for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
    EXPECT_EQ(dir.files(), expected) << c.what;
  }
}

// Unmounts when the test ends, however it ends.
struct Mount {
  explicit Mount(const std::string& at) : path(at) {
    mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=1m") == 0;
    error = errno;
  }
  ~Mount() {
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
  }
  std::string path;
  bool mounted;
  int error;
};

// `count` distinct words of eight letters, one a line.
std::string distinct_words(int count) {
  std::string input;
  for (int i = 0; i < count; ++i) {
    std::string w;
    for (int k = i, n = 0; n < 8; ++n, k /= 26) w += static_cast<char>('a' + k % 26);
    input += w + "\n";
  }
  return input;
}

TEST(Failures, TerminatedRunLeavesTheEarlierResultFilesAndNoNewFile) {
  Workdir outside;
  outside.write("gross.txt", distinct_words(400000));
  const std::string input = outside.path + "/gross.txt";
  // The run is stopped as soon as its first new file appears, then terminated; a run that has
  // already renamed it is let go and tried again.
  for (int attempt = 0; attempt < 20; ++attempt) {
    Workdir dir;
    for (const std::string& f : RESULT_FILES) dir.write(f, OLD_RESULT);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.path.c_str(), IN_CREATE), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      if (::chdir(dir.path.c_str()) != 0) ::_exit(127);
      ::execl(SPRACHSIEB_BINARY, SPRACHSIEB_BINARY, input.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string new_file;
    alignas(inotify_event) char events[4096];
    while (new_file.empty()) {
      pollfd ready{watch, POLLIN, 0};
      if (::poll(&ready, 1, 30000) != 1) ::kill(child, SIGKILL);
      ASSERT_EQ(ready.revents, POLLIN) << "no new file within 30 s";
      const ssize_t n = ::read(watch, events, sizeof events);
      ASSERT_GT(n, 0);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        const std::string name = e->len > 0 ? e->name : "";
        if (name.find(".neu-") != std::string::npos) new_file = name;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    ::kill(child, SIGSTOP);
    // Only a stopped run is looked at: until then it may still rename the file.
    int stopped = 0;
    ASSERT_EQ(::waitpid(child, &stopped, WUNTRACED), child);
    ::close(watch);
    if (!WIFSTOPPED(stopped)) continue;  // it ended before the stop
    struct stat info;
    const bool caught = ::stat((dir.path + "/" + new_file).c_str(), &info) == 0;
    if (caught) ::kill(child, SIGTERM);
    ::kill(child, SIGCONT);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!caught) continue;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    for (const std::string& f : RESULT_FILES) EXPECT_EQ(dir.read(f), OLD_RESULT) << f;
    for (const auto& [name, bytes] : dir.files()) {
      EXPECT_EQ(name.find(".neu-"), std::string::npos) << name;
    }
    return;
  }
  FAIL() << "no run was caught while it wrote a result file";
}

TEST(Failures, FullDiskKeepsTheEarlierResultFilesWhole) {
  Workdir disk;
  const Mount mount(disk.path);
  if (!mount.mounted) {
    GTEST_SKIP() << "mounting a 1 MB tmpfs needs root: " << std::strerror(mount.error);
  }
  // 150,000 distinct words of eight letters: every result file needs more than 1.4 MB.
  Workdir outside;
  outside.write("gross.txt", distinct_words(150000));
  Workdir roomy;
  const RunResult reference = run_program(roomy, {outside.path + "/gross.txt"});
  ASSERT_EQ(reference.exit_status, 0);
  ASSERT_GT(roomy.read("woerter.liste").size(), 1u << 20);

  for (const std::string& f : RESULT_FILES) disk.write(f, OLD_RESULT);
  const RunResult r = run_program(disk, {outside.path + "/gross.txt"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(normalise_elapsed(r.out), normalise_elapsed(reference.out));
  std::string err;
  for (const std::string& f : RESULT_FILES) {
    err += cannot(f, "geschrieben", "kein Platz mehr auf dem Datentraeger");
  }
  EXPECT_EQ(r.err, err);
  const Files expected = {{"woerter.nicht", ""},
                          {LOG, crlf({LOG_HEADER})},
                          {"woerter.anzahl", OLD_RESULT},
                          {"woerter.liste", OLD_RESULT},
                          {"woerter.laenge", OLD_RESULT}};
  EXPECT_EQ(disk.files(), expected);  // and no temporary file
}

}  // namespace
}  // namespace e2e
