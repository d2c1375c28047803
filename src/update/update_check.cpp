/*
 * Runs the download program through the command processor, reads the first item of the version
 * file and prints either that nothing is new or a framed notice. The check goes on after a failed
 * download, with whatever copy is there; the returned DownloadResult holds what download_failure
 * needs to put that failure into words.
 */
#include "update/update_check.hpp"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "text/console.hpp"
#include "text/text.hpp"
#include "update/download_search.hpp"
#include "update/first_item.hpp"

namespace update {

std::string download_command(std::string_view version_file_address) {
  return "fernlader.exe ===" + std::string(version_file_address) + " " + VERSION_FILE;
}

std::string update_notice(std::string_view fetched, std::string_view web_address) {
  const std::string frame(51, '*');
  std::string notice = frame + "\n";
  // Six blanks before the version and a cut to the last six characters right-align it: "1.20"
  // becomes "  1.20". With 25 characters before it and 20 after, the line has 51.
  notice += "* Attention, new version " + text::right(text::spaces(6) + std::string(fetched), 6) +
            " online!           *\n";
  notice += "* It's a must version, because without            *\n";
  notice += "* this update the program does not                *\n";
  notice += "* run correct!                                    *\n";
  notice += "* Please download the new version using           *\n";
  std::string line7 = "* " + std::string(web_address);
  // Fills up to column 50 so that the star stands in column 51. The size is cast to a signed type
  // because an unsigned difference would wrap for a longer line, while spaces() answers a negative
  // count with nothing.
  notice += line7 + text::spaces(50 - static_cast<int64_t>(line7.size())) + "*\n";
  notice += frame + "\n";
  return notice;
}

std::optional<std::string> download_failure(const DownloadResult& result) {
  const int s = result.system_status;
  std::string why;
  // -1 means that std::system itself failed; it is no wait status and carries no exit status to
  // name.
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

DownloadResult check_for_update(const Release& release) {
  text::console_print("Check update", false);
  // Must come before std::system, whose command processor takes over PATH as it is at that moment.
  set_download_search_path();
  DownloadResult result;
  result.system_status = std::system(download_command(release.version_file_address).c_str());
  struct stat info;
  // Asked after the download whatever its status, so an earlier copy counts as there too.
  result.version_file_there = ::stat(VERSION_FILE, &info) == 0;
  text::console_print("...", false);
  int error = 0;
  const std::string fetched = read_first_item(VERSION_FILE, error);
  // An absent file is said by the download's failure alone.
  if (error != 0 && error != ENOENT) {
    result.read_failure = text::FileFailure{VERSION_FILE, text::FileAction::read, error};
  }
  // An item that could not be read is empty and sorts before a version text that is not, so a
  // failed read never announces a new version.
  if (text::compare_text(fetched, release.program_version) <= 0) {
    text::console_print("No new (urgent) version online.", true);
    return result;
  }
  // Ends the line "Check update..." so that the frame starts on its own line.
  text::console_print("", true);
  text::console_print(update_notice(fetched, release.web_page_address), false);
  return result;
}

}  // namespace update
