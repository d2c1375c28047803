/*
 * Keeps a second run out of the working directory and clears away what a killed run left there.
 * The constructor locks the directory through a descriptor that the object holds until it is
 * destroyed, so it must live as long as the run writes files. The cleanup relies on that lock, as
 * it cannot tell an abandoned file from one being written.
 */
#include "driver/directory_lock.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "results/result_files.hpp"
#include "sidefiles/reject_log.hpp"
#include "text/posix_io.hpp"
#include "text/text_file.hpp"
#include "update/update_check.hpp"

namespace driver {

namespace {

// The files the run replaces whole.
const std::string_view REPLACED_FILES[] = {
    results::result_file_name(results::SortRule::by_count),
    results::result_file_name(results::SortRule::alphabetical),
    results::result_file_name(results::SortRule::by_length), sidefiles::REJECT_LOG_FILE};
const std::string DOWNLOAD_TEMPORARY = std::string(update::VERSION_FILE) + ".part-";
constexpr size_t DOWNLOAD_LETTERS = 6;  // as mkstemp makes them

// The ranges are spelled out because std::isalnum depends on the locale.
bool is_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether `name` is `prefix` followed by exactly `letters` letters and digits.
bool has_pattern(std::string_view name, std::string_view prefix, size_t letters) {
  // Comparing the full length first leaves longer and shorter names alone, so a user's file that
  // merely begins like a temporary one is kept.
  if (name.size() != prefix.size() + letters || name.substr(0, prefix.size()) != prefix) {
    return false;
  }
  for (const char c : name.substr(prefix.size())) {
    if (!is_letter_or_digit(c)) return false;
  }
  return true;
}

bool is_abandoned_temporary(std::string_view name) {
  if (has_pattern(name, DOWNLOAD_TEMPORARY, DOWNLOAD_LETTERS)) return true;
  for (const std::string_view file : REPLACED_FILES) {
    if (has_pattern(name, std::string(file) + std::string(text::NEW_FILE_INFIX),
                    text::NEW_FILE_LETTERS)) {
      return true;
    }
  }
  return false;
}

}  // namespace

DirectoryLock::DirectoryLock() {
  // A flock belongs to the open file description, so a descriptor inherited by a started program
  // could keep the lock after this process has ended; O_CLOEXEC prevents that.
  fd_ = text::open_retrying(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  int locked;
  do {
    locked = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  // Only EWOULDBLOCK means that someone else holds the lock. After any other error the run goes on
  // without one.
  if (locked != 0) held_elsewhere_ = errno == EWOULDBLOCK;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

void remove_abandoned_temporaries() {
  DIR* directory = ::opendir(".");
  if (directory == nullptr) return;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (!is_abandoned_temporary(name)) continue;
    struct stat info;
    // lstat does not follow links, so a symbolic link with a matching name is not a regular file
    // and stays.
    if (::lstat(entry->d_name, &info) == 0 && S_ISREG(info.st_mode)) ::unlink(entry->d_name);
  }
  ::closedir(directory);
}

}  // namespace driver
