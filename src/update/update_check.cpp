#include "update/update_check.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "driver/settings.hpp"
#include "text/console.hpp"
#include "text/text.hpp"
#include "update/first_item.hpp"

namespace driver {

namespace {

// The download program lies beside this program in the build tree and in ../libexec/sprachsieb
// of an installation; the command processor looks there first.
void set_download_search_path() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0 || static_cast<size_t>(n) >= self.size()) return;
  self.resize(static_cast<size_t>(n));
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos) return;
  const std::string value =
      download_search_path(slash == 0 ? "/" : self.substr(0, slash), std::getenv("PATH"));
  ::setenv("PATH", value.c_str(), 1);
}

}  // namespace

std::string download_search_path(const std::string& own_directory, const char* path) {
  std::string value = own_directory + ":" + own_directory + "/../libexec/sprachsieb";
  const std::string_view entries =
      path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  while (from <= entries.size()) {
    size_t to = entries.find(':', from);
    if (to == std::string_view::npos) to = entries.size();
    const std::string_view entry = entries.substr(from, to - from);
    if (!entry.empty() && entry[0] == '/') {
      value += ':';
      value += entry;
    }
    from = to + 1;
  }
  return value;
}

std::string download_command() {
  return "fernlader.exe ===" + std::string(VERSION_FILE_ADDRESS) + " " + VERSION_FILE;
}

std::string update_notice(std::string_view fetched, std::string_view web_address) {
  const std::string frame(51, '*');
  std::string notice = frame + "\n";
  notice += "* Attention, new version " + text::right(text::spaces(6) + std::string(fetched), 6) +
            " online!           *\n";
  notice += "* It's a must version, because without            *\n";
  notice += "* this update the program does not                *\n";
  notice += "* run correct!                                    *\n";
  notice += "* Please download the new version using           *\n";
  std::string line7 = "* " + std::string(web_address);
  notice += line7 + text::spaces(50 - static_cast<int64_t>(line7.size())) + "*\n";
  notice += frame + "\n";
  return notice;
}

std::optional<std::string> download_failure(const DownloadResult& result) {
  const int s = result.system_status;
  std::string why;
  if (s == -1 || (WIFEXITED(s) && (WEXITSTATUS(s) == 126 || WEXITSTATUS(s) == 127))) {
    // The command processor answers 127 for a program it cannot find, 126 for one it cannot run.
    why = "fernlader.exe konnte nicht gestartet werden";
    if (s != -1) why += " (Status " + std::to_string(WEXITSTATUS(s)) + ")";
  } else if (WIFEXITED(s)) {
    if (WEXITSTATUS(s) == 0) return std::nullopt;
    why = "fernlader.exe endete mit Status " + std::to_string(WEXITSTATUS(s));
  } else if (WIFSIGNALED(s)) {
    why = "fernlader.exe wurde durch Signal " + std::to_string(WTERMSIG(s)) + " beendet";
  } else {
    why = "fernlader.exe endete unerwartet";
  }
  return "\"" + std::string(VERSION_FILE) + "\" konnte nicht geladen werden: " + why +
         (result.version_file_there ? "; die Antwort beruht auf einer frueheren Kopie"
                                    : "; es gibt keine fruehere Kopie");
}

DownloadResult check_for_update() {
  text::console_print("Check update", false);
  set_download_search_path();
  DownloadResult result;
  result.system_status = std::system(download_command().c_str());
  struct stat info;
  result.version_file_there = ::stat(VERSION_FILE, &info) == 0;
  text::console_print("...", false);
  int error = 0;
  const std::string fetched = read_first_item(VERSION_FILE, error);
  // An absent file is said by the download's failure alone.
  if (error != 0 && error != ENOENT) {
    result.read_failure = text::FileFailure{VERSION_FILE, text::FileAction::read, error};
  }
  if (text::compare_text(fetched, PROGRAM_VERSION) <= 0) {
    text::console_print("No new (urgent) version online.", true);
    return result;
  }
  text::console_print("", true);
  text::console_print(update_notice(fetched, WEB_PAGE_ADDRESS), false);
  return result;
}

}  // namespace driver
