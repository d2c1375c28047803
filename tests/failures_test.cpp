// A run that fails says so: one line on standard error for each file it could not read or write,
// exit status 1 (2 without a file name), standard output as in every other run, the run going on
// to its end, and the result files replaced only whole. A run without a text to read touches no
// file at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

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

std::string console(const std::string& name, int lines, int found, int forbidden = 0) {
  return banner() + std::to_string(forbidden) + " verbotene Domains eingelesen.\n" +
         "Zu analysierende Datei: " + name + "\n" + "Einlesen" + std::to_string(lines) +
         " Zeilen \n" + "0 Extrazeichen gewandelt.\n" + std::to_string(found) +
         " Woerter gefunden.\n" + "Sortieren\nSortieren\nSortieren\n" + elapsed_line();
}

// What a run leaves in place of the old files.
Files created_list() {
  return {{"woerter.nicht", ""}};
}
Files log_of_input() {
  return {{LOG, crlf({LOG_HEADER, "Zeichen ^ (94) im Wort \"x^y\" nicht erlaubt."})}};
}
Files results_of_input() {
  return {{"woerter.anzahl", crlf({" 1 haus", " 1 maus"})},
          {"woerter.liste", crlf({"haus", "maus"})},
          {"woerter.laenge", crlf({"haus", "maus"})}};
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
  const Files untouched;
  std::vector<Case> all = {
      {"successful run", {"t.txt"}, nothing, false, 0, console("t.txt", 1, 2), "", done},
      {"missing input",
       {"fehlt.txt"},
       nothing,
       false,
       1,
       console("fehlt.txt", 0, 0),
       cannot("fehlt.txt", "gelesen", "nicht gefunden"),
       untouched},
      {"input without permission",
       {"t.txt"},
       [](const Workdir& d) { d.set_mode("t.txt", 0); },
       true,
       1,
       console("t.txt", 0, 0),
       cannot("t.txt", "gelesen", "keine Berechtigung"),
       untouched},
      {"input is a directory",
       {"ordner"},
       [](const Workdir& d) { d.make_directory("ordner"); },
       false,
       1,
       console("ordner", 0, 0),
       cannot("ordner", "gelesen", "ist ein Verzeichnis"),
       untouched},
      {"no argument", {}, nothing, false, 2, console("", 0, 0), USAGE_LINE, untouched},
      {"only -nohtml", {"-nohtml"}, nothing, false, 2, console("", 0, 0), USAGE_LINE, untouched},
      {"only switches",
       {"-nonumber", "-nohtml"},
       nothing,
       false,
       2,
       console("", 0, 0),
       USAGE_LINE,
       untouched},
      {"missing input beside a forbidden list",
       {"fehlt.txt"},
       [](const Workdir& d) { d.write("woerter.nicht", "haus\n"); },
       false,
       1,
       console("fehlt.txt", 0, 0, 1),
       cannot("fehlt.txt", "gelesen", "nicht gefunden"),
       untouched},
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
      // An absent list that cannot be created is no failure; the log and the result files are,
      // since each is written beside its old self and renamed into place.
      {"directory without write permission and without woerter.nicht",
       {"t.txt"},
       [](const Workdir& d) { d.set_mode(".", 0555); },
       true,
       1,
       console("t.txt", 1, 2),
       cannot(LOG, "geschrieben", "keine Berechtigung") +
           cannot("woerter.anzahl", "geschrieben", "keine Berechtigung") +
           cannot("woerter.liste", "geschrieben", "keine Berechtigung") +
           cannot("woerter.laenge", "geschrieben", "keine Berechtigung"),
       untouched},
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
       {"sprachsieb update", "sprachsieb - ", "Standardeingabe",
        "zcat texte.gz | sprachsieb - -nohtml", "-nohtml", "-nonumber", "--help", "--version",
        "woerter.nicht", "woerter.sonderzeichen", "woerter.anzahl", "woerter.liste",
        "woerter.laenge", "woerter.version", "\n  0  ", "\n  1  ", "\n  2  "}) {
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
    // Modes the umask would not give, so that a file replaced with the umask's mode shows.
    for (const std::string& f : RESULT_FILES) dir.set_mode(f, c.unprivileged ? 0666 : 0640);
    dir.set_mode(LOG, c.unprivileged ? 0666 : 0604);
    c.prepare(dir);
    const Files before = dir.files();
    const std::map<std::string, unsigned> modes_before = dir.modes();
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
    // A file that was there keeps its mode, also when it was replaced.
    std::map<std::string, unsigned> modes = dir.modes();
    for (const auto& [name, bytes] : c.changed) {
      if (modes_before.count(name) == 0) modes.erase(name);
    }
    EXPECT_EQ(modes, modes_before) << c.what;
  }
}

TEST(Failures, NewFilesGetTheModeOfTheUmask) {
  Workdir dir;
  dir.write("t.txt", INPUT);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const RunResult r = run_program(dir, {"t.txt"});
  ASSERT_EQ(r.exit_status, 0);
  for (const auto& [name, mode] : dir.modes()) {
    if (name == "t.txt") continue;
    EXPECT_EQ(mode, 0666 & ~mask) << name;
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

// Starts a run on `input` in `dir` with `signal_number` ignored or at its default, as the run's
// parent may have left it, stops the run as soon as its first new file appears and sends it that
// signal. `status` is the run's wait status, or stays empty when the run had already renamed the
// file when it stopped.
void signal_while_writing(const Workdir& dir, const std::string& input, int signal_number,
                          bool ignored, std::optional<int>& status) {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path.c_str(), IN_CREATE), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (::chdir(dir.path.c_str()) != 0) ::_exit(127);
    ::signal(signal_number, ignored ? SIG_IGN : SIG_DFL);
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
  if (!WIFSTOPPED(stopped)) return;  // it ended before the stop
  struct stat info;
  const bool caught = ::stat((dir.path + "/" + new_file).c_str(), &info) == 0;
  if (caught) ::kill(child, signal_number);
  ::kill(child, SIGCONT);
  int ended = 0;
  ::waitpid(child, &ended, 0);
  if (caught) status = ended;
}

// A hang-up, an interrupt or a termination while a result file is written ends the run as the
// signal does, with the earlier result files whole and no new file left; a signal that the run
// was started with ignored (as nohup leaves a hang-up) stays ignored, and the run ends with the
// new results.
TEST(Failures, SignalWhileAResultFileIsWritten) {
  constexpr int WORDS = 400000;
  Workdir outside;
  const std::string words = distinct_words(WORDS);
  outside.write("gross.txt", words);
  const std::string input = outside.path + "/gross.txt";
  // Every count is 1 and every word has eight letters: the sort by count and the one by length
  // exchange nothing, so the first file keeps the text's order and the last the alphabetical one.
  std::vector<std::string> in_text_order;
  for (size_t at = 0; at < words.size(); at = words.find('\n', at) + 1) {
    in_text_order.push_back(words.substr(at, words.find('\n', at) - at));
  }
  std::vector<std::string> counted;
  for (const std::string& w : in_text_order) counted.push_back(" 1 " + w);
  std::vector<std::string> alphabetical = in_text_order;
  std::sort(alphabetical.begin(), alphabetical.end());
  const Files new_results = {{"woerter.anzahl", crlf(counted)},
                             {"woerter.liste", crlf(alphabetical)},
                             {"woerter.laenge", crlf(alphabetical)}};
  struct Case {
    int signal_number;
    bool ignored;
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, true}}) {
    SCOPED_TRACE(::strsignal(c.signal_number) + std::string(c.ignored ? ", ignored" : ""));
    // A run that has already renamed the file when it stops is let go and tried again.
    std::optional<int> status;
    for (int attempt = 0; attempt < 20 && !status; ++attempt) {
      Workdir dir;
      for (const std::string& f : RESULT_FILES) dir.write(f, OLD_RESULT);
      signal_while_writing(dir, input, c.signal_number, c.ignored, status);
      if (HasFatalFailure()) return;
      if (!status) continue;
      if (c.ignored) {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
      } else {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number) << *status;
      }
      for (const std::string& f : RESULT_FILES) {
        const std::string& expected = c.ignored ? new_results.at(f) : OLD_RESULT;
        EXPECT_TRUE(dir.read(f) == expected) << f << " holds " << dir.read(f).size() << " bytes";
      }
      for (const auto& [name, bytes] : dir.files()) {
        EXPECT_EQ(name.find(".neu-"), std::string::npos) << name;
      }
    }
    EXPECT_TRUE(status.has_value()) << "no run was caught while it wrote a result file";
  }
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

const std::string LOCK_HELD = "sprachsieb: in diesem Verzeichnis laeuft schon eine Analyse\n";

// The files of a run over `lines` lines of "WORD1 WORD2 x^y" (the two words in alphabetical
// order and of equal length).
Files files_of_lines(const std::string& first, const std::string& second, int lines) {
  std::vector<std::string> log = {LOG_HEADER};
  log.insert(log.end(), static_cast<size_t>(lines),
             "Zeichen ^ (94) im Wort \"x^y\" nicht erlaubt.");
  const std::string count = " " + std::to_string(lines) + " ";
  return {{"woerter.nicht", ""},
          {LOG, crlf(log)},
          {"woerter.anzahl", crlf({count + first, count + second})},
          {"woerter.liste", crlf({first, second})},
          {"woerter.laenge", crlf({first, second})}};
}

std::string repeated_line(const std::string& line, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += line;
  return text;
}

// Two runs started together in one directory: the one that comes second stops at once, with
// only the banner on its console, and the files are all of one run, never a mixture.
TEST(Failures, SecondRunInTheSameDirectoryIsRefused) {
  const int lines = 100000;
  const std::string a = repeated_line("Haus Maus x^y\n", lines);
  const std::string b = repeated_line("Baum Tier x^y\n", lines);
  const Files a_files = files_of_lines("haus", "maus", lines);
  const Files b_files = files_of_lines("baum", "tier", lines);
  int refused = 0;
  for (int trial = 0; trial < 20; ++trial) {
    Workdir outside;
    outside.write("a.txt", a);
    outside.write("b.txt", b);
    Workdir dir;
    RunResult ra;
    RunResult rb;
    std::thread first([&] { ra = run_program(dir, {outside.path + "/a.txt"}); });
    std::thread second([&] { rb = run_program(dir, {outside.path + "/b.txt"}); });
    first.join();
    second.join();
    for (const RunResult* r : {&ra, &rb}) {
      if (r->exit_status == 0) {
        EXPECT_EQ(r->err, "") << trial;
        continue;
      }
      ++refused;
      EXPECT_EQ(r->exit_status, 1) << trial;
      EXPECT_EQ(r->out, banner()) << trial;
      EXPECT_EQ(r->err, LOCK_HELD) << trial;
    }
    EXPECT_FALSE(ra.exit_status != 0 && rb.exit_status != 0) << trial;
    const Files files = dir.files();
    if (ra.exit_status != 0) {
      EXPECT_EQ(files, b_files) << trial;
    } else if (rb.exit_status != 0) {
      EXPECT_EQ(files, a_files) << trial;
    } else {
      // One after the other: the later one's files.
      EXPECT_TRUE(files == a_files || files == b_files) << trial;
    }
  }
  // Each run takes far longer than starting one: together, they meet.
  EXPECT_GT(refused, 0);
}

// While another process holds the lock, a run that would write files touches none of them; the
// usage and the version, which write nothing, are shown as always.
TEST(Failures, LockedDirectoryIsLeftAsItIs) {
  Workdir dir;
  dir.write("t.txt", INPUT);
  const Files before = joined({{{"t.txt", INPUT}, {"woerter.nicht", "haus\n"}, {LOG, OLD_LOG}},
                               {{"woerter.anzahl", OLD_RESULT},
                                {"woerter.liste", OLD_RESULT},
                                {"woerter.laenge", OLD_RESULT},
                                {"woerter.version", "1.0\r\n"}}});
  for (const auto& [name, bytes] : before) dir.write(name, bytes);
  const int fd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"t.txt"}, {}, {"update"}, {"t.txt", "-nohtml"}}) {
    const std::string what = args.empty() ? "no argument" : args[0];
    const RunResult r = run_program(dir, args);
    EXPECT_EQ(r.exit_status, 1) << what;
    EXPECT_EQ(r.out, banner()) << what;
    EXPECT_EQ(r.err, LOCK_HELD) << what;
    EXPECT_EQ(dir.files(), before) << what;
  }
  const RunResult help = run_program(dir, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.err, "");
  ::close(fd);
  // Once the holder has gone, the directory is free again.
  const RunResult r = run_program(dir, {"t.txt"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("woerter.liste"), crlf({"maus"}));
}

// The temporary files that a run killed outright leaves are removed by the next run, and only
// those: names of their patterns alone, regular files alone.
TEST(Failures, NextRunRemovesTheTemporariesOfAKilledRun) {
  const std::string left_behind[] = {
      "woerter.anzahl.neu-abcdefABCDEF", "woerter.liste.neu-0123456789az",
      "woerter.laenge.neu-ZZZZZZZZZZZZ", "woerter.sonderzeichen.neu-q1w2e3r4t5y6",
      "woerter.version.part-a1B2c3",
  };
  const std::string kept[] = {
      "woerter.liste.neu-abcdefABCDE",    // one letter short
      "woerter.liste.neu-abcdefABCDEFG",  // one letter more
      "woerter.liste.neu-abcdef-BCDEF",   // not a letter
      "woerter.nicht.neu-abcdefABCDEF",   // the list is never replaced
      "t.txt.neu-abcdefABCDEF",           // not a file of the run
      "woerter.version.part-a1B2c",       // one letter short
      "woerter.liste.neu-abcdefABCDEFx",
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"t.txt"}, std::vector<std::string>{"update"}}) {
    Workdir dir;
    dir.write("t.txt", INPUT);
    dir.write("woerter.version", "1.0\r\n");
    for (const std::string& name : left_behind) dir.write(name, "halb");
    for (const std::string& name : kept) dir.write(name, "fremd");
    dir.make_directory("woerter.laenge.neu-abcdefABCDEF");  // not a regular file
    // The update check with no download program to start.
    Workdir bin;
    bin.write("sprachsieb", read_file(SPRACHSIEB_BINARY));
    bin.set_mode("sprachsieb", 0755);
    RunSettings settings;
    settings.binary = bin.path + "/sprachsieb";
    settings.environment.emplace_back("PATH", "/nonexistent");
    run_program(dir, args, settings);
    const Files files = dir.files();
    for (const std::string& name : left_behind) EXPECT_EQ(files.count(name), 0u) << name;
    for (const std::string& name : kept) {
      EXPECT_EQ(files.count(name) == 1 ? files.at(name) : "", "fremd") << name;
    }
    EXPECT_EQ(files.count("woerter.laenge.neu-abcdefABCDEF") == 1
                  ? files.at("woerter.laenge.neu-abcdefABCDEF")
                  : "",
              "<dir>");
  }
}

}  // namespace
}  // namespace e2e
