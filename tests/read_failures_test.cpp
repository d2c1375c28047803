// Texts and forbidden lists whose reading fails, on a FUSE file system that fails as it is told
// (tools/failing_fs.py): a read error at the first read or after some megabytes, and a file that
// ends before the size it showed at opening, as one cut while it is read. The run says so in one
// line, ends with status 1 and leaves every file in the directory as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

const std::vector<std::string> RESULT_FILES = {"woerter.anzahl", "woerter.liste", "woerter.laenge"};
const std::string LOG = "woerter.sonderzeichen";
constexpr size_t MB = 1 << 20;

// How a file of the file system fails; a negative offset: not at all.
struct Failing {
  std::string name;
  std::string bytes;
  long eio_from = -1;
  long ends_at = -1;
};

// The file system, mounted while it lives. `mounted` is false, and `why` says why, where FUSE or
// its Python binding cannot be had.
class FailingFs {
 public:
  explicit FailingFs(const std::vector<Failing>& files) {
    mount_point = dir_.path + "/mnt";
    dir_.make_directory("mnt");
    std::string layout = "{";
    for (const Failing& f : files) {
      dir_.write(f.name, f.bytes);
      if (layout.size() > 1) layout += ",";
      layout += "\"" + f.name + "\": {\"source\": \"" + dir_.path + "/" + f.name +
                "\", \"size\": " + std::to_string(f.bytes.size());
      if (f.eio_from >= 0) layout += ", \"eio_from\": " + std::to_string(f.eio_from);
      if (f.ends_at >= 0) layout += ", \"ends_at\": " + std::to_string(f.ends_at);
      layout += "}";
    }
    dir_.write("layout.json", layout + "}");
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why = "/dev/fuse cannot be opened: " + std::string(std::strerror(errno));
      return;
    }
    const std::string python =
        ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string script = std::string(TEST_TOOLS_DIR) + "/failing_fs.py";
    const std::string layout_path = dir_.path + "/layout.json";
    const std::string log = dir_.path + "/fs.log";
    child_ = ::fork();
    if (child_ == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
      ::execlp(python.c_str(), python.c_str(), script.c_str(), mount_point.c_str(),
               layout_path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Mounted once the first file shows on it.
    const std::string probe = mount_point + "/" + files.front().name;
    for (int i = 0; i < 200 && !mounted; ++i) {
      struct stat info;
      mounted = ::stat(probe.c_str(), &info) == 0;
      int status = 0;
      if (!mounted && ::waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        break;
      }
      if (!mounted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!mounted) why = "the FUSE file system did not come up: " + read_file(log);
  }
  ~FailingFs() {
    if (mounted) ::umount2(mount_point.c_str(), MNT_DETACH);
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      ::waitpid(child_, nullptr, 0);
    }
  }
  FailingFs(const FailingFs&) = delete;
  FailingFs& operator=(const FailingFs&) = delete;

  std::string mount_point;
  bool mounted = false;
  std::string why;

 private:
  Workdir dir_;
  pid_t child_ = -1;
};

// Lines of 16 bytes with three words, so that a megabyte holds whole lines.
std::string text_of(size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "haus maus baum\r\n";
  return text;
}

// Forbidden entries of 16 bytes: "wort" and eleven digits.
std::string list_of(size_t bytes) {
  std::string list;
  for (long i = 0; list.size() < bytes; ++i) {
    const std::string digits = std::to_string(10000000000L + i);
    list += "wort" + digits + "\n";
  }
  return list;
}

std::string console_of(const std::string& name, int64_t lines, int found) {
  return banner() + "0 verbotene Domains eingelesen.\n" + "Zu analysierende Datei: " + name + "\n" +
         "Einlesen" + dots(static_cast<int>(lines / 100)) + std::to_string(lines) + " Zeilen \n" +
         "0 Extrazeichen gewandelt.\n" + std::to_string(found) + " Woerter gefunden.\n" +
         "Sortieren\nSortieren\nSortieren\n" + elapsed_line();
}

struct Case {
  std::string what;
  bool list_fails;  // woerter.nicht fails, the text is read whole
  Failing file;
  std::string reason;
  int64_t lines_read;  // of the text
};

TEST(ReadFailures, ReadErrorsAndCutFilesLeaveEveryFileAsItWas) {
  const std::string eio = std::strerror(EIO);
  const std::string cut = "wurde beim Lesen gekuerzt";
  const std::vector<Case> cases = {
      {"text, error at the first read", false, {"text.txt", text_of(MB), 0}, eio, 0},
      {"text, error after 3 MB", false, {"text.txt", text_of(6 * MB), 3 * MB}, eio, 3 * MB / 16},
      {"text cut at 3 MB while read",
       false,
       {"text.txt", text_of(6 * MB), -1, 3 * MB},
       cut,
       3 * MB / 16},
      {"text cut to nothing", false, {"text.txt", text_of(MB), -1, 0}, cut, 0},
      {"list, error at the first read", true, {"liste", list_of(MB), 0}, eio, 1},
      {"list, error after 2 MB", true, {"liste", list_of(4 * MB), 2 * MB}, eio, 1},
      {"list cut at 2 MB while read", true, {"liste", list_of(4 * MB), -1, 2 * MB}, cut, 1},
  };
  for (const Case& c : cases) {
    const FailingFs fs({c.file});
    if (!fs.mounted) GTEST_SKIP() << "no FUSE file system for the read failures: " << fs.why;
    const std::string on_fs = fs.mount_point + "/" + c.file.name;
    for (const char* workers : {"1", "4"}) {
      const std::string what = c.what + ", " + workers + " workers";
      Workdir dir;
      dir.write("t.txt", "Haus Maus x^y\n");
      for (const std::string& f : RESULT_FILES) dir.write(f, "alt\r\n");
      dir.write(LOG, "altes Log\r\n");
      // The list is read through a link, as a shared one is.
      if (c.list_fails) dir.make_link("woerter.nicht", on_fs);
      const auto before = dir.files();
      const auto modes_before = dir.modes();
      RunSettings settings;
      settings.environment = {{"SPRACHSIEB_WORKERS", workers}};
      const std::string input = c.list_fails ? "t.txt" : on_fs;
      const RunResult r = run_program(dir, {input}, settings);

      EXPECT_EQ(r.exit_status, 1) << what;
      EXPECT_EQ(r.err, cannot(c.list_fails ? "woerter.nicht" : on_fs, "gelesen", c.reason)) << what;
      // The console is that of the text as far as it was read; a list that fails is not used.
      EXPECT_EQ(normalise_elapsed(r.out),
                c.list_fails ? console_of("t.txt", 1, 2)
                             : console_of(on_fs, c.lines_read, c.lines_read > 0 ? 3 : 0))
          << what;
      EXPECT_EQ(dir.files(), before) << what;
      EXPECT_EQ(dir.modes(), modes_before) << what;
    }
  }
}

// The same text on the same file system, read whole, replaces the results: the failures above
// are those of the file system, not of the way it is mounted.
TEST(ReadFailures, TheSameFileReadWholeReplacesTheResults) {
  const FailingFs fs({{"text.txt", text_of(6 * MB)}});
  if (!fs.mounted) GTEST_SKIP() << "no FUSE file system for the read failures: " << fs.why;
  Workdir dir;
  for (const std::string& f : RESULT_FILES) dir.write(f, "alt\r\n");
  const std::string on_fs = fs.mount_point + "/text.txt";
  const RunResult r = run_program(dir, {on_fs});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(normalise_elapsed(r.out), console_of(on_fs, 6 * MB / 16, 3));
  ModelTable table;
  for (size_t line = 0; line < 6 * MB / 16; ++line) {
    for (const char* word : {"haus", "maus", "baum"}) model_register(table, word);
  }
  model_sort(table, ModelRule::by_count);
  std::vector<std::string> lines;
  for (const auto& [word, count] : table) lines.push_back(" " + std::to_string(count) + " " + word);
  EXPECT_EQ(dir.read("woerter.anzahl"), crlf(lines));
}

}  // namespace
}  // namespace e2e
