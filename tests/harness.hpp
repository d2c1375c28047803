// Runs the built program in a fresh temporary working directory and captures the exact bytes
// of its standard output and standard error, its exit status and every file it leaves there.
#pragma once

#include <map>
#include <string>
#include <vector>

// Set in a build with AddressSanitizer, whose shadow memory makes peaks of memory meaningless.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPRACHSIEB_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SPRACHSIEB_SANITIZED 1
#endif

namespace e2e {

enum class Stdout { captured, closed, full_device, reader_gone_after_first_line };

// RunSettings::stdin_fd: the program's standard input is the test's own, or closed.
inline constexpr int STDIN_INHERITED = -1;
inline constexpr int STDIN_CLOSED = -2;

struct Workdir {
  Workdir();
  ~Workdir();
  Workdir(const Workdir&) = delete;
  Workdir& operator=(const Workdir&) = delete;

  void write(const std::string& name, const std::string& bytes) const;
  void make_directory(const std::string& name) const;
  void make_fifo(const std::string& name) const;
  void make_link(const std::string& name, const std::string& target) const;
  void set_mode(const std::string& name, unsigned mode) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Every regular file, by name; a directory shows as "<dir>", a FIFO as "<fifo>" and a
  // symbolic link as "<link>" followed by its target.
  std::map<std::string, std::string> files() const;
  // The permission bits of every entry, by name (of a link itself, not of its target).
  std::map<std::string, unsigned> modes() const;

  std::string path;
};

struct RunResult {
  std::string out;
  std::string err;
  int exit_status = -1;  // 128 + the signal when it was killed (also at the timeout)
  long peak_kb = 0;      // the largest resident size the program reached
};

struct RunSettings {
  Stdout stdout_mode = Stdout::captured;
  int stdin_fd = STDIN_INHERITED;  // or a descriptor that becomes the program's standard input
  std::string path_prefix;         // put before the PATH the program gets
  std::vector<std::pair<std::string, std::string>> environment;  // further variables
  std::string binary;  // the program to run; the built one when empty
  double timeout_seconds = 120;
  // Run as an ordinary user (nobody) when the tests run as root, so that permissions count; the
  // working directory is then opened to everyone as far as it is open to its owner.
  bool unprivileged = false;
  // When the tests run as root: at most this many processes and threads (RLIMIT_NPROC) for a
  // user of the program's own, which it then runs as, the working directory opened as for
  // `unprivileged`; 0 for no limit.
  int process_limit = 0;
};

RunResult run_program(const Workdir& dir, const std::vector<std::string>& args,
                      const RunSettings& settings = {});

// The number in the elapsed-seconds line becomes 0; nothing else changes.
std::string normalise_elapsed(const std::string& out);

// Expected bytes, built from the rules of the console and the files.
std::string banner();
std::string elapsed_line();  // "\nEs wurden 0 Sekunden benoetigt\n", one blank line before it
std::string crlf(const std::vector<std::string>& lines);
std::string dots(int n);
std::string fixture(const std::string& name);
std::string read_file(const std::string& file);
// The first line of woerter.sonderzeichen, without its line end.
inline const std::string LOG_HEADER = "Sonderzeichen, die nicht benutzt wurden:";
// The line on standard error for a file that cannot be read or written (`verb` "gelesen" or
// "geschrieben").
std::string cannot(const std::string& name, const std::string& verb, const std::string& why);

}  // namespace e2e
