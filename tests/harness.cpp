/*
 * Sets up working directories for the tests, runs the program in them as a child process and
 * supplies texts to compare its output with. A test fills a Workdir, hands it to run_program and
 * then checks the RunResult and the files left behind, which have to be read before the Workdir is
 * destroyed. Standard output and standard error come back over two pipes, read together until both
 * end or the time runs out. Runs under another user share one set of program copies.
 */
#include "harness.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "temp_dir.hpp"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;
// No other run of the tests uses it, so that the processes it counts are the program's alone.
constexpr uid_t LIMITED_USER = 65533;

// Copies of programs in a directory that every user may enter, removed when the tests end.
class CopiesForEveryone {
 public:
  ~CopiesForEveryone() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  // Copies a binary at the first request and returns the same path afterwards; the reference stays
  // valid because later insertions do not move the entries of a std::map.
  const std::string& of(const std::string& binary) {
    std::string& copy = copies_[binary];
    if (!copy.empty()) return copy;
    if (dir_.empty()) {
      dir_ = test_support::make_temp_dir("sprachsieb-e2e-bin");
      ::chmod(dir_.c_str(), 0755);
    }
    // The new entry already counts in size(), so the first copy gets the prefix 1-; the number
    // keeps apart two programs with the same file name.
    copy = dir_ + "/" + std::to_string(copies_.size()) + "-" + fs::path(binary).filename().string();
    fs::copy_file(binary, copy);
    ::chmod(copy.c_str(), 0755);
    return copy;
  }

 private:
  std::string dir_;
  std::map<std::string, std::string> copies_;
};

std::string copy_for_everyone(const std::string& binary) {
  static CopiesForEveryone copies;
  return copies.of(binary);
}

bool running_as_root() {
  return ::geteuid() == 0;
}

}  // namespace

Workdir::Workdir() : path(test_support::make_temp_dir("sprachsieb-e2e")) {}

Workdir::~Workdir() {
  std::error_code ignored;
  ::chmod(path.c_str(), 0700);  // a test may have closed it
  fs::remove_all(path, ignored);
}

void Workdir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path + "/" + name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void Workdir::make_directory(const std::string& name) const {
  fs::create_directories(path + "/" + name);
}

void Workdir::make_fifo(const std::string& name) const {
  if (::mkfifo((path + "/" + name).c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
}

void Workdir::make_link(const std::string& name, const std::string& target) const {
  fs::create_symlink(target, path + "/" + name);
}

void Workdir::set_mode(const std::string& name, unsigned mode) const {
  ::chmod((path + "/" + name).c_str(), mode);
}

std::string read_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Workdir::read(const std::string& name) const {
  return read_file(path + "/" + name);
}

bool Workdir::exists(const std::string& name) const {
  return fs::exists(path + "/" + name);
}

std::map<std::string, std::string> Workdir::files() const {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(path)) {
    const std::string name = entry.path().filename().string();
    // The type is that of the entry itself, not of a link's target, and is settled before any
    // reading, because opening a FIFO to read would wait for a writer.
    const fs::file_status status = entry.symlink_status();
    found[name] = fs::is_symlink(status)     ? "<link>" + fs::read_symlink(entry.path()).string()
                  : fs::is_directory(status) ? "<dir>"
                  : fs::is_fifo(status)      ? "<fifo>"
                                             : read(name);
  }
  return found;
}

std::map<std::string, unsigned> Workdir::modes() const {
  std::map<std::string, unsigned> found;
  for (const auto& entry : fs::directory_iterator(path)) {
    struct stat info;
    if (::lstat(entry.path().c_str(), &info) != 0) throw std::runtime_error("lstat failed");
    found[entry.path().filename().string()] = info.st_mode & 07777;
  }
  return found;
}

RunResult run_program(const Workdir& dir, const std::vector<std::string>& args,
                      const RunSettings& settings) {
  const std::string binary = settings.binary.empty() ? SPRACHSIEB_BINARY : settings.binary;
  int pipe_fds[2];
  int err_fds[2];
  if (::pipe(pipe_fds) != 0 || ::pipe(err_fds) != 0) throw std::runtime_error("pipe failed");
  // Without root neither setting has an effect. With root a process limit needs the change of user
  // too, as RLIMIT_NPROC does not bind root.
  const bool drop_root = (settings.unprivileged || settings.process_limit > 0) && running_as_root();
  const uid_t user = settings.process_limit > 0 ? LIMITED_USER : NOBODY;
  if (drop_root) {
    // Everyone may do in it what its owner may: a directory the test closed stays closed.
    struct stat info {};
    ::stat(dir.path.c_str(), &info);
    // An owner mode of 0500 becomes 0555, 0700 becomes 0777, and 0 stays 0.
    const mode_t owner = info.st_mode & S_IRWXU;
    ::chmod(dir.path.c_str(), owner | owner >> 3 | owner >> 6);
  }
  // The build may lie below a directory that only root may enter: the other user runs a copy.
  const std::string program = drop_root ? copy_for_everyone(binary) : binary;
  // The child leaves by exec or _exit and does not return, so destructors and exit handlers of the
  // tests do not run in it and delete directories the parent still uses.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    ::close(err_fds[0]);
    ::dup2(err_fds[1], STDERR_FILENO);
    ::close(err_fds[1]);
    // Done while still root, so that a directory closed to the other user can be entered. Status
    // 127 also stands for a failed exec, 126 for a failed limit or change of user.
    if (::chdir(dir.path.c_str()) != 0) ::_exit(127);
    if (drop_root && settings.process_limit > 0) {
      // Soft and hard limit are equal, so the program cannot raise its own; both outlast the
      // change of user and the exec.
      const rlimit limit{static_cast<rlim_t>(settings.process_limit),
                         static_cast<rlim_t>(settings.process_limit)};
      if (::setrlimit(RLIMIT_NPROC, &limit) != 0) ::_exit(126);
    }
    // The groups go first, because after setuid the process has no right left to change them.
    if (drop_root && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
      ::_exit(126);
    }
    switch (settings.stdout_mode) {
      case Stdout::closed:
        ::close(STDOUT_FILENO);
        break;
      case Stdout::full_device: {
        int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, STDOUT_FILENO);
        break;
      }
      // The mode reader_gone_after_first_line lands here too; the parent makes the difference by
      // closing the reading end.
      default:
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        break;
    }
    ::close(pipe_fds[1]);
    if (settings.stdin_fd == STDIN_CLOSED) {
      ::close(STDIN_FILENO);
    } else if (settings.stdin_fd >= 0) {
      ::dup2(settings.stdin_fd, STDIN_FILENO);
    }
    if (!settings.path_prefix.empty()) {
      const char* old = std::getenv("PATH");
      std::string value = settings.path_prefix + ":" + (old ? old : "/usr/bin:/bin");
      ::setenv("PATH", value.c_str(), 1);
    }
    // Set after the PATH, so an entry named PATH here replaces the prefixed one.
    for (const auto& [name, value] : settings.environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  ::close(err_fds[1]);
  RunResult result;
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(static_cast<int>(settings.timeout_seconds * 1000));
  bool reading = true;
  bool err_open = true;
  char buffer[65536];
  // Appends what the pipe has ready; false once its writing end is closed.
  const auto take = [&buffer](int fd, std::string& into) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
  };
  while (reading || err_open) {
    // poll skips a negative descriptor and reports no events for it, so a finished pipe keeps its
    // slot and the indexes stay fixed.
    pollfd p[2] = {{reading ? pipe_fds[0] : -1, POLLIN, 0},
                   {err_open ? err_fds[0] : -1, POLLIN, 0}};
    // Waits 100 ms at most, so the deadline is noticed even when the program writes nothing.
    const int ready = ::poll(p, 2, 100);
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      break;
    }
    if (ready <= 0) continue;
    // Any event counts, not just POLLIN: a closed writing end may show as POLLHUP alone, and read
    // then returns 0 and ends this pipe.
    if (reading && p[0].revents != 0) {
      // Closing the reading end after the first line end makes the program's next write fail with
      // SIGPIPE or EPIPE. The output kept may go beyond that line, as take appends all it has
      // read.
      reading = take(pipe_fds[0], result.out) &&
                !(settings.stdout_mode == Stdout::reader_gone_after_first_line &&
                  result.out.find('\n') != std::string::npos);
      if (!reading) ::close(pipe_fds[0]);
    }
    if (err_open && p[1].revents != 0) err_open = take(err_fds[0], result.err);
  }
  if (reading) ::close(pipe_fds[0]);
  ::close(err_fds[0]);
  int status = 0;
  // wait4 gives the usage of this one child, where getrusage would give the maximum over all
  // children waited for so far.
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peak_kb = usage.ru_maxrss;
  return result;
}

// A final "Es wurden 17 Sekunden benoetigt" becomes "Es wurden 0 Sekunden benoetigt"; output that
// does not end in such a line comes back unchanged.
std::string normalise_elapsed(const std::string& out) {
  const std::string lead = "Es wurden ";
  const std::string tail = " Sekunden benoetigt\n";
  const size_t at = out.rfind(lead);
  if (at == std::string::npos || out.size() < tail.size() ||
      out.compare(out.size() - tail.size(), tail.size(), tail) != 0) {
    return out;
  }
  const size_t digits = at + lead.size();
  const size_t end = out.size() - tail.size();
  // In "Es wurden Sekunden benoetigt" lead and tail share one space: the tail starts at 9 and the
  // digits would start at 10, so there is no number to replace.
  if (end <= digits) return out;
  for (size_t i = digits; i < end; ++i) {
    if (out[i] < '0' || out[i] > '9') return out;
  }
  return out.substr(0, digits) + "0" + tail;
}

std::string banner() {
  const std::string frame(76, '#');
  // "# " + 15 characters of credit + "Version 1.2 - 2006 June 20", then 35 - 3 spaces.
  const std::string line3 =
      "# (c) Sprachsieb Version 1.2 - 2006 June 20" + std::string(32, ' ') + "#";
  const std::string url = "# URL: https://example.org/software/sprachsieb.html";
  // Pads to 75 bytes before the closing #; the text must not be longer, since the difference is
  // unsigned.
  const std::string line4 = url + std::string(75 - url.size(), ' ') + "#";
  return "\n" + frame + "\n" +
         "# Sprachsieb sucht sich alle Woerter aus einer gegebenen Datei heraus.     #\n" + line3 +
         "\n" + line4 + "\n" +
         "# Benutzung: sprachsieb.exe [update]|Dateiname [-nohtml] [-nonumber]       #\n" + frame +
         "\n\n";
}

std::string elapsed_line() {
  return "\nEs wurden 0 Sekunden benoetigt\n";
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}

std::string dots(int n) {
  return std::string(static_cast<size_t>(n), '.');
}

std::string cannot(const std::string& name, const std::string& verb, const std::string& why) {
  return "sprachsieb: \"" + name + "\" kann nicht " + verb + " werden: " + why + "\n";
}

std::string fixture(const std::string& name) {
  return read_file(std::string(FIXTURE_DIR) + "/" + name);
}

}  // namespace e2e
