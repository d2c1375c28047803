// Texts from streams: "-" for standard input, a FIFO, /dev/stdin on a pipe, a file of the system
// whose size is 0. Each is read to its end and then exactly as a regular file holding the same
// bytes; the copy it is read from is gone after the run, however the run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "harness.hpp"
#include "model.hpp"

namespace e2e {
namespace {

std::string console_of(const std::string& name, int lines, int converted, size_t distinct) {
  return banner() + "0 verbotene Domains eingelesen.\nZu analysierende Datei: " + name +
         "\nEinlesen" + dots(lines / 100) + std::to_string(lines) + " Zeilen \n" +
         std::to_string(converted) + " Extrazeichen gewandelt.\n" +
         dots(static_cast<int>(distinct) / 100) + std::to_string(distinct) +
         " Woerter gefunden.\nSortieren\nSortieren\nSortieren\n" + elapsed_line();
}

// The files of a run whose text gives `words` in their order, by the literal model, and the
// number of distinct words.
std::map<std::string, std::string> files_of(const std::vector<std::string>& words,
                                            size_t& distinct) {
  ModelTable table;
  for (const std::string& w : words) model_register(table, w);
  distinct = table.size();
  std::map<std::string, std::string> files = model_result_files(words);
  files["woerter.nicht"] = "";
  files["woerter.sonderzeichen"] = crlf({LOG_HEADER});
  return files;
}

struct IntoFifo {
  std::string path;
};

// Writes bytes into a pipe or a FIFO on a thread of its own, `repeat` times over, then closes it.
class Feed {
 public:
  // Into a new pipe, whose reading end the program gets.
  Feed(std::string bytes, int repeat = 1) : bytes_(std::move(bytes)), repeat_(repeat) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that stops reading must not end the test
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    reading_end_ = fds[0];
    writer_ = std::thread([this, fd = fds[1]] { write_out(fd); });
  }
  // Into a FIFO, opened a little after the program has opened it, so that the program waits
  // for its writer.
  Feed(const IntoFifo& fifo, std::string bytes) : bytes_(std::move(bytes)), fifo_(fifo.path) {
    ::signal(SIGPIPE, SIG_IGN);
    writer_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      write_out(::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC));
    });
  }
  ~Feed() {
    // A program that did not read the FIFO to its end leaves the writer waiting for a reader or
    // for room: this one takes what is left.
    if (!fifo_.empty()) {
      const int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      char drop[1 << 16];
      while (!written_.load()) {
        if (::read(fd, drop, sizeof drop) <= 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      ::close(fd);
    }
    // A program that stopped reading leaves it waiting for room in the pipe.
    if (reading_end_ >= 0) ::close(reading_end_);
    writer_.join();
  }
  int reading_end() const { return reading_end_; }

 private:
  void write_out(int fd) {
    for (int i = 0; i < repeat_ && fd >= 0; ++i) {
      for (size_t at = 0; at < bytes_.size();) {
        const ssize_t n = ::write(fd, bytes_.data() + at, bytes_.size() - at);
        if (n <= 0) {
          ::close(fd);
          written_.store(true);
          return;
        }
        at += static_cast<size_t>(n);
      }
    }
    if (fd >= 0) ::close(fd);
    written_.store(true);
  }

  std::string bytes_;
  int repeat_ = 1;
  std::string fifo_;
  int reading_end_ = -1;
  std::atomic<bool> written_{false};
  std::thread writer_;
};

enum class Form { file, dash, fifo, dev_stdin };

const char* form_name(Form f) {
  return f == Form::file ? "file" : f == Form::dash ? "-" : f == Form::fifo ? "FIFO" : "/dev/stdin";
}

// Runs the program on `bytes` given in the form `form`; the name shown is returned in `shown`.
RunResult run_on(const Workdir& dir, Form form, const std::string& bytes,
                 const std::vector<std::string>& switches, std::string& shown,
                 const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  std::vector<std::string> args;
  RunSettings settings;
  settings.timeout_seconds = 30;
  settings.environment = environment;
  RunResult r;
  const auto run = [&](const std::string& name) {
    shown = name;
    args.insert(args.begin(), name);
    args.insert(args.end(), switches.begin(), switches.end());
    r = run_program(dir, args, settings);
  };
  switch (form) {
    case Form::file:
      dir.write("t.txt", bytes);
      run("t.txt");
      break;
    case Form::fifo: {
      dir.make_fifo("strom");
      const Feed feed(IntoFifo{dir.path + "/strom"}, bytes);
      run("strom");
      break;
    }
    case Form::dash:
    case Form::dev_stdin: {
      const Feed feed(bytes);
      settings.stdin_fd = feed.reading_end();
      run(form == Form::dash ? "-" : "/dev/stdin");
      break;
    }
  }
  return r;
}

// What the text gives, counted by its rules.
struct Text {
  std::string what;
  std::string bytes;
  std::vector<std::string> switches;
  int lines;
  int converted;
  std::vector<std::string> words;  // the candidates in the order of the text
};

// `latin1` (characters up to U+00FF, a byte each) as UTF-16 with its byte order mark.
std::string utf16(std::string_view latin1, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : latin1) {
    bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

std::vector<Text> texts() {
  std::vector<Text> all = {
      {"plain",
       "Das Haus am See.\r\nHaus Boot\r\n",
       {},
       2,
       0,
       {"das", "haus", "see", "haus", "boot"}},
      {"UTF-8",
       "Gr\xC3\xBC\xC3\x9F"
       "e aus K\xC3\xB6ln\nStra\xC3\x9F"
       "e\n",
       {},
       2,
       4,
       {"gruesse", "aus", "koeln", "strasse"}},
      {"Windows",
       "Gr\xFC\xDF"
       "e aus K\xF6ln \x93"
       "Dom\x94\n",
       {},
       1,
       3,
       {"gruesse", "aus", "koeln", "dom"}},
      {"-nohtml", "<p>Haus</p><b\n>Maus</b> Baum\n", {"-nohtml"}, 2, 0, {"haus", "maus", "baum"}},
      {"-nonumber", "mp3 Haus 2006 Maus\n", {"-nonumber"}, 1, 0, {"haus", "maus"}},
      {"0x1A in the middle",
       "Haus Maus\nBaum\x1A Rest\nWort\n",
       {},
       2,
       0,
       {"haus", "maus", "baum"}},
      {"empty", "", {}, 0, 0, {}},
  };
  // A DOS letter first and the Windows marks only after more than a read buffer: the look must
  // see all of the data, or the quotation marks would be read as DOS letters.
  Text late{"Windows marks late",
            "\x81"
            "ber\n",
            {},
            0,
            3,
            {"ueber"}};
  for (int i = 0; i < 150000; ++i) {
    late.bytes += "haus maus\n";
    late.words.push_back("haus");
    late.words.push_back("maus");
  }
  late.bytes +=
      "Gr\xFC\xDF"
      "e \x93Zitat\x94\n";
  late.words.push_back("gruesse");
  late.words.push_back("zitat");
  late.lines = 150002;
  all.push_back(late);
  // UTF-16 is read as the UTF-8 text it holds; here too the look decides it only at a letter
  // after more than a read buffer.
  const std::string german =
      "Gr\xFC\xDF"
      "e aus K\xF6ln\nStra\xDF"
      "e\n";
  for (const bool big_endian : {false, true}) {
    all.push_back({big_endian ? "UTF-16 big-endian" : "UTF-16 little-endian",
                   utf16(german, big_endian),
                   {},
                   2,
                   4,
                   {"gruesse", "aus", "koeln", "strasse"}});
  }
  std::string plain_first;
  Text utf16_late{"UTF-16, umlaut late", "", {}, 150001, 2, {}};
  for (int i = 0; i < 150000; ++i) {
    plain_first += "haus maus\n";
    utf16_late.words.push_back("haus");
    utf16_late.words.push_back("maus");
  }
  utf16_late.bytes = utf16(plain_first +
                               "Gr\xFC\xDF"
                               "e\n",
                           false);
  utf16_late.words.push_back("gruesse");
  all.push_back(utf16_late);
  return all;
}

// A run that succeeds quietly with `console` and the `expected` files, and in its directory the
// text file or the FIFO that its form left there.
void expect_run_of(const RunResult& r, const Workdir& dir, Form form, const std::string& bytes,
                   const std::string& console, std::map<std::string, std::string> expected,
                   const std::string& what) {
  EXPECT_EQ(r.exit_status, 0) << what;
  EXPECT_EQ(r.err, "") << what;
  EXPECT_EQ(normalise_elapsed(r.out), console) << what;
  if (form == Form::file) expected["t.txt"] = bytes;
  if (form == Form::fifo) expected["strom"] = "<fifo>";
  EXPECT_EQ(dir.files(), expected) << what;
}

TEST(Streams, EveryFormOfTheSameBytesGivesTheSameRun) {
  for (const Text& t : texts()) {
    size_t distinct = 0;
    const std::map<std::string, std::string> expected = files_of(t.words, distinct);
    for (const Form form : {Form::file, Form::dash, Form::fifo, Form::dev_stdin}) {
      const std::string what = t.what + " as " + form_name(form);
      Workdir dir;
      std::string shown;
      const RunResult r = run_on(dir, form, t.bytes, t.switches, shown);
      expect_run_of(r, dir, form, t.bytes, console_of(shown, t.lines, t.converted, distinct),
                    expected, what);
    }
  }
}

std::string rejected(const std::string& word) {
  return "Zeichen ^ (94) im Wort \"" + word + "\" nicht erlaubt.";
}

// A text long enough that it is read well before its copy has ended, by a reading guessed from
// its first megabytes, and the words it gives.
struct LongText {
  std::string what;
  std::string bytes;
  int lines;
  int converted;
  std::vector<std::string> words;
  std::vector<std::string> log;  // the entries of the rejected-character log
};

std::vector<LongText> long_texts() {
  constexpr int LINES = 1000000;  // 10 MB
  std::vector<LongText> all;
  // Only the last line makes it Windows text: the guess from the first bytes (DOS) fails, and
  // what was read by it, dots and the rejected word included, must count for nothing.
  LongText late{"Windows only at the end",
                "\x81"
                "ber\nx^y\n",
                LINES + 3,
                3,
                {"ueber"},
                {rejected("x^y")}};
  // Windows text from its start: the guess holds; rejected words before and after the copy's end.
  LongText holds{"Windows from the start",
                 "Gr\xFC\xDF"
                 "e x^y\n",
                 LINES + 2,
                 3,
                 {"gruesse"},
                 {rejected("x^y"), rejected("x^z")}};
  for (LongText* t : {&late, &holds}) {
    for (int i = 0; i < LINES; ++i) {
      t->bytes += "haus maus\n";
      t->words.push_back("haus");
      t->words.push_back("maus");
    }
  }
  late.bytes +=
      "Gr\xFC\xDF"
      "e \x93Zitat\x94\n";
  late.words.push_back("gruesse");
  late.words.push_back("zitat");
  holds.bytes += "x^z K\xF6ln\n";
  holds.words.push_back("koeln");
  all.push_back(late);
  all.push_back(holds);
  // The data ends at its start; the run still waits for the stream's end.
  LongText ends{"0x1A near the start", "Haus Maus\nBaum\x1A", 2, 0, {"haus", "maus", "baum"}, {}};
  for (int i = 0; i < LINES; ++i) ends.bytes += "Rest x^y\n";
  all.push_back(ends);
  return all;
}

TEST(Streams, TextReadBeforeItsCopyEndsGivesTheRunOfTheSameFile) {
  for (const LongText& t : long_texts()) {
    size_t distinct = 0;
    std::map<std::string, std::string> expected = files_of(t.words, distinct);
    std::vector<std::string> log = {LOG_HEADER};
    log.insert(log.end(), t.log.begin(), t.log.end());
    expected["woerter.sonderzeichen"] = crlf(log);
    // One worker reads on through pieces of the text, several go through blocks of it.
    for (const auto& [form, workers] : {std::pair{Form::file, "1"},
                                        {Form::file, "4"},
                                        {Form::dash, "1"},
                                        {Form::dash, "4"},
                                        {Form::fifo, "4"}}) {
      const std::string what = t.what + " as " + form_name(form) + ", workers " + workers;
      Workdir dir;
      std::string shown;
      const RunResult r = run_on(dir, form, t.bytes, {}, shown, {{"SPRACHSIEB_WORKERS", workers}});
      expect_run_of(r, dir, form, t.bytes, console_of(shown, t.lines, t.converted, distinct),
                    expected, what);
    }
  }
}

TEST(Streams, AFileNamedDashIsReadAsDotSlashDash) {
  for (const std::string name : {"-", "./-"}) {
    Workdir dir;
    dir.write("-", "Datei Strich\n");
    const Feed feed("Eingabe Strom\n");
    RunSettings settings;
    settings.stdin_fd = feed.reading_end();
    const RunResult r = run_program(dir, {name}, settings);
    EXPECT_EQ(r.exit_status, 0) << name;
    EXPECT_NE(r.out.find("Zu analysierende Datei: " + name + "\n"), std::string::npos) << name;
    EXPECT_EQ(dir.read("woerter.liste"),
              name == "-" ? crlf({"eingabe", "strom"}) : crlf({"datei", "strich"}))
        << name;
  }
}

TEST(Streams, SystemFileOfSizeZeroReadsAsItsCopy) {
  const std::string system_file = "/proc/version";
  struct stat info {};
  ASSERT_EQ(::stat(system_file.c_str(), &info), 0);
  ASSERT_EQ(info.st_size, 0) << "a file of the system whose size says nothing";
  const std::string bytes = read_file(system_file);
  ASSERT_FALSE(bytes.empty());
  Workdir copy_dir;
  copy_dir.write("kopie", bytes);
  const RunResult from_copy = run_program(copy_dir, {"kopie"});
  Workdir dir;
  const RunResult r = run_program(dir, {system_file});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  std::string out = normalise_elapsed(from_copy.out);
  const std::string copy_line = "Datei: kopie\n";
  out.replace(out.find(copy_line), copy_line.size(), "Datei: " + system_file + "\n");
  EXPECT_EQ(normalise_elapsed(r.out), out);
  std::map<std::string, std::string> files = copy_dir.files();
  files.erase("kopie");
  EXPECT_EQ(dir.files(), files);
  EXPECT_NE(files.at("woerter.liste"), "");
}

TEST(Streams, ClosedStandardInputCannotBeRead) {
  Workdir dir;
  dir.write("woerter.anzahl", " 1 alt\r\n");
  dir.write("woerter.sonderzeichen", "altes Log\r\n");
  const std::map<std::string, std::string> before = dir.files();
  RunSettings settings;
  settings.stdin_fd = STDIN_CLOSED;
  const RunResult r = run_program(dir, {"-"}, settings);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, cannot("-", "gelesen", "ist geschlossen"));
  EXPECT_EQ(normalise_elapsed(r.out), console_of("-", 0, 0, 0));
  // A text that cannot be read touches no file.
  EXPECT_EQ(dir.files(), before);
}

// A writer that gives `bytes` and then keeps the stream open until it is killed.
pid_t start_holding_writer(const std::string& bytes, int& reading_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const pid_t writer = ::fork();
  if (writer == 0) {
    if (::write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      ::_exit(1);
    }
    for (;;) ::pause();
  }
  ::close(fds[1]);
  reading_end = fds[0];
  return writer;
}

TEST(Streams, RunKilledWhileItCopiesLeavesNoCopy) {
  Workdir dir;
  int reading_end = -1;
  const pid_t writer = start_holding_writer(std::string(3 << 20, 'a') + "\nHaus\n", reading_end);
  RunSettings settings;
  settings.stdin_fd = reading_end;
  settings.timeout_seconds = 2;  // then the harness kills the run
  const RunResult r = run_program(dir, {"-"}, settings);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  ::close(reading_end);
  EXPECT_EQ(r.exit_status, 128 + SIGKILL);
  // Only the side files that a run may have prepared before it reads its input.
  const std::set<std::string> allowed = {"woerter.nicht", "woerter.sonderzeichen"};
  for (const auto& [name, bytes] : dir.files()) {
    EXPECT_TRUE(allowed.count(name) == 1) << name << " is left behind";
  }
}

TEST(Streams, WriterKilledWhileTheRunCopiesEndsTheText) {
  Workdir dir;
  int reading_end = -1;
  const pid_t writer = start_holding_writer("Haus Maus\nBaum", reading_end);
  std::thread killer([writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(writer, SIGKILL);
  });
  RunSettings settings;
  settings.stdin_fd = reading_end;
  settings.timeout_seconds = 30;
  const RunResult r = run_program(dir, {"-"}, settings);
  killer.join();
  ::waitpid(writer, nullptr, 0);
  ::close(reading_end);
  EXPECT_EQ(r.exit_status, 0);
  size_t distinct = 0;
  const std::map<std::string, std::string> expected = files_of({"haus", "maus", "baum"}, distinct);
  EXPECT_EQ(normalise_elapsed(r.out), console_of("-", 2, 0, distinct));
  EXPECT_EQ(dir.files(), expected);
}

// A full disk while the stream is copied is a failure to read the input, and a text that cannot
// be read whole touches no file: not even for a moment, so the directory stays unchanged. The
// disk fills at once, or only after the text has been read for a while, rejected words among it.
TEST(Streams, FullDiskWhileCopyingTouchesNoFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  struct Case {
    const char* disk;
    const char* line;
    int repeat;
  };
  const Case cases[] = {
      {"size=1m", "haus maus baum\n", 200000},   // 3 MB
      {"size=12m", "haus x^y maus\n", 3000000},  // 42 MB
  };
  for (const Case& c : cases) {
    Workdir dir;
    if (::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, c.disk) != 0) {
      GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    }
    dir.write("woerter.anzahl", " 1 alt\r\n");
    dir.write("woerter.sonderzeichen", "altes Log\r\n");
    const std::map<std::string, std::string> before = dir.files();
    struct stat was {};
    ASSERT_EQ(::stat(dir.path.c_str(), &was), 0);
    RunResult r;
    {
      const Feed feed(c.line, c.repeat);
      RunSettings settings;
      settings.stdin_fd = feed.reading_end();
      settings.timeout_seconds = 30;
      r = run_program(dir, {"-"}, settings);
    }
    const std::map<std::string, std::string> files = dir.files();
    struct stat is {};
    const int stat_result = ::stat(dir.path.c_str(), &is);
    ::umount(dir.path.c_str());
    EXPECT_EQ(r.exit_status, 1) << c.disk;
    EXPECT_EQ(r.err, cannot("-", "gelesen", "kein Platz mehr auf dem Datentraeger")) << c.disk;
    EXPECT_EQ(normalise_elapsed(r.out), console_of("-", 0, 0, 0)) << c.disk;
    EXPECT_EQ(files, before) << c.disk;
    ASSERT_EQ(stat_result, 0);
    EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec) << c.disk;
    EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec) << c.disk;
  }
}

TEST(Streams, LargeStreamNeedsNoMoreMemoryThanTheSameFile) {
  const std::string block = [] {
    std::string b;
    for (int i = 0; i < 20000; ++i) b += "Haus Maus Baum Stadt\n";
    return b;
  }();
  const int repeat = 200;  // some 80 MB
  Workdir file_dir;
  {
    std::string bytes;
    for (int i = 0; i < repeat; ++i) bytes += block;
    file_dir.write("t.txt", bytes);
  }
  const RunResult from_file = run_program(file_dir, {"t.txt"});
  Workdir dir;
  RunResult r;
  {
    const Feed feed(block, repeat);
    RunSettings settings;
    settings.stdin_fd = feed.reading_end();
    r = run_program(dir, {"-"}, settings);
  }
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("woerter.anzahl"), file_dir.read("woerter.anzahl"));
  EXPECT_EQ(dir.read("woerter.anzahl"), crlf({" " + std::to_string(20000 * repeat) + " haus",
                                              " " + std::to_string(20000 * repeat) + " maus",
                                              " " + std::to_string(20000 * repeat) + " baum",
                                              " " + std::to_string(20000 * repeat) + " stadt"}));
  // The copy goes a block at a time: a little more than the file's run, never the stream's size.
  EXPECT_LE(r.peak_kb, from_file.peak_kb + from_file.peak_kb / 4 + 4096)
      << "file " << from_file.peak_kb << " KB, stream " << r.peak_kb << " KB";
}

}  // namespace
}  // namespace e2e
