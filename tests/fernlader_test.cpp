// The download program against a real HTTP server on 127.0.0.1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "harness.hpp"

namespace e2e {
namespace {

const std::string FERNLADER =
    std::string(SPRACHSIEB_BINARY).substr(0, std::string(SPRACHSIEB_BINARY).rfind('/') + 1) +
    "fernlader.exe";

RunResult fetch(const Workdir& dir, const std::vector<std::string>& args) {
  RunSettings settings;
  settings.binary = FERNLADER;
  return run_program(dir, args, settings);
}

int free_port() {
  // Ports above 20000 chosen by process id keep parallel test runs apart.
  return 20000 + static_cast<int>(::getpid() % 20000);
}

struct HttpServer {
  explicit HttpServer(const std::string& root) : port(free_port()) {
    pid = ::fork();
    if (pid == 0) {
      ::chdir(root.c_str());
      const std::string p = std::to_string(port);
      ::execlp("python3", "python3", "-m", "http.server", "--bind", "127.0.0.1", p.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait until it answers.
    for (int i = 0; i < 100; ++i) {
      Workdir probe;
      if (fetch(probe, {"===" + address("/"), "x"}).exit_status == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~HttpServer() {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  std::string address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  int port;
  pid_t pid;
};

// A failure is told in one line on standard error, and nothing on standard output.
void expect_one_error_line(const RunResult& r) {
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("fernlader.exe: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(Fernlader, DownloadsAndKeepsTheEarlierFileOnFailure) {
  Workdir site;
  site.make_directory("software");
  site.write("software/woerter.version", "1.3\r\n");
  HttpServer server(site.path);

  Workdir dir;
  RunResult r =
      fetch(dir, {"===" + server.address("/software/woerter.version"), "woerter.version"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"woerter.version", "1.3\r\n"}}));

  dir.write("woerter.version", "alt\n");
  r = fetch(dir, {"===" + server.address("/software/fehlt.version"), "woerter.version"});
  EXPECT_NE(r.exit_status, 0);
  expect_one_error_line(r);
  EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"woerter.version", "alt\n"}}));
}

TEST(Fernlader, NobodyListeningFailsQuickly) {
  Workdir dir;
  dir.write("woerter.version", "alt\n");
  const auto start = std::chrono::steady_clock::now();
  const RunResult r =
      fetch(dir, {"===http://127.0.0.1:9/software/woerter.version", "woerter.version"});
  EXPECT_NE(r.exit_status, 0);
  expect_one_error_line(r);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(dir.read("woerter.version"), "alt\n");
}

TEST(Fernlader, FileAddressAndWrongUsage) {
  Workdir dir;
  dir.write("quelle", "2.0\n");
  RunResult r = fetch(dir, {"===file://" + dir.path + "/quelle", "woerter.version"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("woerter.version"), "2.0\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"http://x/y", "f"},
                                               {"===", "f"},
                                               {"===file:///x"},
                                               {"===a", "b", "c"}}) {
    r = fetch(dir, args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, "Benutzung: fernlader.exe ===ADRESSE DATEI\n");
  }
}

// Answers every request on a loopback port with one fixed answer: `size` bytes of body, its
// length announced or not, or a body that never ends; or, stalling, no answer at all.
struct OneAnswerServer {
  OneAnswerServer(size_t size, bool announced, bool endless, bool stalls = false)
      : size(size), announced(announced), endless(endless), stalls(stalls) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      throw std::runtime_error("no loopback port");
    }
    port = ntohs(a.sin_port);
    serving = std::thread([this] { serve(); });
  }
  ~OneAnswerServer() {
    stop = true;
    serving.join();
    ::close(listener);
  }
  std::string address() const {
    return "http://127.0.0.1:" + std::to_string(port) + "/software/woerter.version";
  }
  static std::string body_of(size_t size) {
    std::string body;
    for (size_t i = 0; i < size; ++i) body.push_back(static_cast<char>('0' + i % 10));
    return body;
  }

  void serve() {
    while (!stop) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept(listener, nullptr, nullptr);
      if (client < 0) continue;
      answer(client);
      ::close(client);
    }
  }
  void answer(int client) {
    // The request ends with an empty line; its content does not matter.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    if (stalls) {
      while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return;
    }
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    if (announced) head += "Content-Length: " + std::to_string(size) + "\r\n";
    if (!send_all(client, head + "\r\n")) return;
    const std::string chunk = body_of(10000);
    if (endless) {
      while (!stop && send_all(client, chunk)) {
      }
      return;
    }
    send_all(client, body_of(size));
  }
  static bool send_all(int client, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  size_t size;
  bool announced;
  bool endless;
  bool stalls;
  int listener;
  int port;
  std::atomic<bool> stop{false};
  std::thread serving;
};

struct Fetched {
  RunResult run;
  std::string err;
};

// Runs the download program with its standard error caught in a file of another directory.
Fetched fetch_with_stderr(const Workdir& dir, const std::string& address) {
  Workdir elsewhere;
  RunSettings settings;
  settings.binary = "/bin/sh";
  settings.timeout_seconds = 20;
  Fetched f;
  f.run = run_program(dir,
                      {"-c", "exec \"$0\" \"$1\" \"$2\" 2>\"$3\"", FERNLADER, "===" + address,
                       "woerter.version", elsewhere.path + "/stderr"},
                      settings);
  f.err = elsewhere.read("stderr");
  return f;
}

TEST(Fernlader, AcceptsAtMost64KiB) {
  const size_t cap = 64 * 1024;
  struct Case {
    const char* what;
    size_t size;
    bool announced;
    bool endless;
    bool accepted;
  };
  const Case cases[] = {
      {"64 KiB, announced", cap, true, false, true},
      {"64 KiB, not announced", cap, false, false, true},
      {"one byte more, announced", cap + 1, true, false, false},
      {"one byte more, not announced", cap + 1, false, false, false},
      {"100 KiB, announced", 100 * 1024, true, false, false},
      {"100 KiB, not announced", 100 * 1024, false, false, false},
      {"endless", 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneAnswerServer server(c.size, c.announced, c.endless);
    Workdir dir;
    dir.write("woerter.version", "alt\r\n");
    const auto start = std::chrono::steady_clock::now();
    const Fetched f = fetch_with_stderr(dir, server.address());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (c.accepted) {
      EXPECT_EQ(f.run.exit_status, 0);
      EXPECT_EQ(f.err, "");
      EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{
                                 {"woerter.version", OneAnswerServer::body_of(c.size)}}));
    } else {
      EXPECT_EQ(f.run.exit_status, 1);
      EXPECT_EQ(f.err, "fernlader.exe: " + server.address() + ": answer longer than " +
                           std::to_string(cap) + " bytes, refused\n");
      EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"woerter.version", "alt\r\n"}}));
    }
  }
}

// Starts `argv` in `dir` as the leader of its own process group, its output thrown away.
pid_t start_in_group(const Workdir& dir, const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    if (::chdir(dir.path.c_str()) != 0) ::_exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(child, child);
  return child;
}

bool has_temporary(const Workdir& dir) {
  for (const auto& [name, content] : dir.files()) {
    if (name.rfind("woerter.version.part-", 0) == 0) return true;
  }
  return false;
}

// Waits up to five seconds for a temporary file of the download to be there, or to be gone.
bool temporary_becomes(const Workdir& dir, bool there) {
  for (int i = 0; i < 500; ++i) {
    if (has_temporary(dir) == there) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A download that is ended by a hang-up, an interrupt or a termination signal, sent as a
// terminal sends it to the whole foreground group, leaves nothing behind: the program started
// alone, and started by the update check.
TEST(Fernlader, EndingSignalsRemoveTheTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool by_update : {false, true}) {
      SCOPED_TRACE(std::to_string(signal_number) + (by_update ? " by update" : " alone"));
      OneAnswerServer server(0, false, false, true);
      Workdir dir;
      dir.write("woerter.version", "alt\r\n");
      // The update check asks for its fixed address: the stalling server stands in as the proxy.
      const std::string proxy = "http://127.0.0.1:" + std::to_string(server.port);
      const pid_t child =
          by_update
              ? start_in_group(dir, {SPRACHSIEB_BINARY, "update"},
                               {{"https_proxy", proxy}, {"http_proxy", proxy}})
              : start_in_group(dir, {FERNLADER, "===" + server.address(), "woerter.version"}, {});
      EXPECT_TRUE(temporary_becomes(dir, true));
      ::kill(-child, signal_number);
      int status = 0;
      ::waitpid(child, &status, 0);
      if (by_update && signal_number == SIGINT) {
        // The update check, which waits for the download ignoring interrupts, tells that the
        // download program was ended by the signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
      }
      // Ended by the same signal, the download program may still be removing its file.
      temporary_becomes(dir, false);
      EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"woerter.version", "alt\r\n"}}));
    }
  }
}

}  // namespace
}  // namespace e2e
