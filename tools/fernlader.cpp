// fernlader.exe ===ADDRESS FILE
// Fetches ADDRESS (http, https or file) into FILE. The body goes to a temporary file beside FILE
// that replaces FILE only when the whole body arrived with a success status, so a failed
// download leaves an earlier FILE as it was; a hang-up, an interrupt or a termination signal
// removes the temporary file before the program ends as the signal would have. An answer of more
// than MAX_BODY_BYTES is refused, whether its length is announced or not. Prints nothing on
// success; on failure one line on standard error and a non-zero exit status.
#include <curl/curl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long CONNECT_TIMEOUT_SECONDS = 5;
constexpr long TOTAL_TIMEOUT_SECONDS = 10;
// A version file is one short item; anything longer is not one.
constexpr curl_off_t MAX_BODY_BYTES = 64 * 1024;

// One line on standard error, ended by exactly one line end whatever the message brings along
// (the transfer library's messages may end with their own).
int fail(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  std::fprintf(stderr, "fernlader.exe: %s\n", message.c_str());
  return 1;
}

constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};

// The temporary file's name, for the signal handler, which may only read plain memory; empty
// while there is none. It changes only while the ending signals are blocked.
char pending_temporary[4096];

void remove_temporary_and_end(int signal_number) {
  if (pending_temporary[0] != '\0') ::unlink(pending_temporary);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : ENDING_SIGNALS) sigaddset(&set, s);
  return set;
}

// A signal that is ignored stays ignored.
void remove_temporary_on_termination() {
  for (const int signal_number : ENDING_SIGNALS) {
    struct sigaction old;
    if (::sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_end;
    action.sa_mask = ending_signals();
    ::sigaction(signal_number, &action, nullptr);
  }
}

// Runs `step` with the ending signals held back, so that the handler sees the temporary file
// and its name together: either both or neither.
template <typename Step>
auto without_ending_signals(Step step) {
  const sigset_t set = ending_signals();
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &set, &old);
  auto result = step();
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  return result;
}

// Removes the temporary file unless it has taken the target's place.
void remove_temporary(const std::string& temporary) {
  without_ending_signals([&] {
    pending_temporary[0] = '\0';
    return ::unlink(temporary.c_str());
  });
}

struct Body {
  std::FILE* file;
  curl_off_t bytes = 0;
  bool too_large = false;
};

// Counts what arrives, so that an answer without an announced length is cut off at the cap too.
size_t write_body(char* data, size_t size, size_t count, void* to) {
  Body& body = *static_cast<Body*>(to);
  const size_t n = size * count;
  if (static_cast<curl_off_t>(n) > MAX_BODY_BYTES - body.bytes) {
    body.too_large = true;
    return 0;  // ends the transfer with a write error
  }
  body.bytes += static_cast<curl_off_t>(n);
  return std::fwrite(data, 1, n, body.file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prefix = "===";
  if (argc != 3 || std::string(argv[1]).rfind(prefix, 0) != 0 ||
      std::string(argv[1]).size() == prefix.size() || argv[2][0] == '\0') {
    std::fprintf(stderr, "Benutzung: fernlader.exe ===ADRESSE DATEI\n");
    return 2;
  }
  const std::string address = std::string(argv[1]).substr(prefix.size());
  const std::string target = argv[2];

  std::string temporary = target + ".part-XXXXXX";
  if (temporary.size() >= sizeof pending_temporary) return fail("file name too long: " + target);
  remove_temporary_on_termination();
  const int fd = without_ending_signals([&] {
    const int created = ::mkstemp(temporary.data());
    if (created >= 0) std::memcpy(pending_temporary, temporary.c_str(), temporary.size() + 1);
    return created;
  });
  if (fd < 0) return fail("cannot create a temporary file beside " + target);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  Body body{::fdopen(fd, "wb")};
  if (body.file == nullptr) {
    ::close(fd);
    remove_temporary(temporary);
    return fail("cannot write " + temporary);
  }

  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    std::fclose(body.file);
    remove_temporary(temporary);
    return fail("cannot start the transfer library");
  }
  CURL* curl = curl_easy_init();
  char error[CURL_ERROR_SIZE] = "";
  CURLcode code = CURLE_FAILED_INIT;
  if (curl != nullptr) {
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TOTAL_TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, MAX_BODY_BYTES);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
  }
  curl_global_cleanup();

  const bool written = std::fflush(body.file) == 0 && ::fsync(fileno(body.file)) == 0;
  std::fclose(body.file);
  if (code != CURLE_OK || !written) {
    remove_temporary(temporary);
    if (body.too_large || code == CURLE_FILESIZE_EXCEEDED) {
      return fail(address + ": answer longer than " + std::to_string(MAX_BODY_BYTES) +
                  " bytes, refused");
    }
    if (code == CURLE_OK) return fail("cannot write " + temporary);
    return fail(address + ": " + (error[0] != '\0' ? error : curl_easy_strerror(code)));
  }
  const int renamed = without_ending_signals([&] {
    const int r = std::rename(temporary.c_str(), target.c_str());
    if (r == 0) pending_temporary[0] = '\0';
    return r;
  });
  if (renamed != 0) {
    remove_temporary(temporary);
    return fail("cannot replace " + target);
  }
  return 0;
}
