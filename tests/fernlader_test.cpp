// The download program against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness.hpp"

namespace e2e {
namespace {

const std::string FERNLADER =
    std::string(SPRACHSIEB_BINARY).substr(0, std::string(SPRACHSIEB_BINARY).rfind('/') + 1) +
    "fernlader.exe";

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
      if (run_program(probe, {"===" + address("/"), "x"}, {Stdout::captured, "", {}, FERNLADER})
              .exit_status == 0) {
        return;
      }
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

RunResult fetch(const Workdir& dir, const std::vector<std::string>& args) {
  RunSettings settings;
  settings.binary = FERNLADER;
  return run_program(dir, args, settings);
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

}  // namespace
}  // namespace e2e
