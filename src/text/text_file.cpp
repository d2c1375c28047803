#include "text/text_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "text/number_form.hpp"
#include "text/posix_io.hpp"

namespace text {

namespace {

constexpr size_t FLUSH_SIZE = 1 << 16;
constexpr int MAX_NAME_TRIES = 100;

// The names of the new files still open, for the signal handler: it may only read plain memory.
// A name is complete before its slot is marked used. Files are written from several threads at
// once: the threads take turns at the slots.
constexpr int MAX_PENDING = 8;
constexpr size_t NAME_ROOM = 4096;
struct PendingName {
  std::atomic<bool> used{false};
  char name[NAME_ROOM];
};
std::mutex pending_turn;
PendingName pending_names[MAX_PENDING];

void remember_pending(const std::string& name) {
  if (name.size() >= NAME_ROOM) return;
  const std::lock_guard turn(pending_turn);
  for (PendingName& p : pending_names) {
    if (p.used.load()) continue;
    std::memcpy(p.name, name.c_str(), name.size() + 1);
    p.used.store(true);
    return;
  }
}

void forget_pending(const std::string& name) {
  const std::lock_guard turn(pending_turn);
  for (PendingName& p : pending_names) {
    if (p.used.load() && name == p.name) p.used.store(false);
  }
}

void remove_pending_and_end(int signal_number) {
  for (PendingName& p : pending_names) {
    if (p.used.load()) ::unlink(p.name);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

int open_retrying(const std::string& path, int flags) {
  return text::open_retrying(path.c_str(), flags, 0666);
}

// What stands in the place of `path` and may not be written there: 0 when nothing does.
int refusal_of(const std::string& path, bool link_allowed) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return 0;
  if (S_ISREG(info.st_mode)) return 0;
  if (S_ISLNK(info.st_mode)) return link_allowed ? 0 : SYMBOLIC_LINK;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return NOT_A_REGULAR_FILE;
}

// A name beside `path` that no one can know in advance.
std::string random_name_beside(const std::string& path) {
  static constexpr char LETTERS[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bits[NEW_FILE_LETTERS] = {};
  // Without a random source the exclusive open still keeps another's file from being taken.
  fill_random(bits, sizeof bits);
  std::string name = path + std::string(NEW_FILE_INFIX);
  for (unsigned char b : bits) name += LETTERS[b % (sizeof LETTERS - 1)];
  return name;
}

// Gives the new file the permission bits of the file it replaces, and its owner and group as far
// as this process may; a link in the name's place lends nothing, the new file keeps the umask's.
void take_mode_of(const std::string& path, int fd) {
  struct stat old;
  if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  // What may not be given is left as it is: the replacement goes ahead all the same.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    const int group_only = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    static_cast<void>(group_only);
  }
  const int moded = ::fchmod(fd, old.st_mode & 0777);
  static_cast<void>(moded);
}

// Asks that what was written reach the disk; a file system that cannot sync is taken as it is.
int sync_descriptor(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void sync_directory(const std::string& directory) {
  const int fd = open_retrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sync_descriptor(fd);
  ::close(fd);
}

// The directories whose sync waits for the DirectorySyncs that live (`deferring` of them).
std::mutex directory_turn;
int deferring = 0;
std::vector<std::string> waiting_directories;

// After a rename: the directory's entry for the new file reaches the disk too, now or when the
// last DirectorySyncs goes.
void sync_directory_of(const std::string& path) {
  std::string directory = directory_of(path);
  {
    const std::lock_guard turn(directory_turn);
    if (deferring > 0) {
      if (std::find(waiting_directories.begin(), waiting_directories.end(), directory) ==
          waiting_directories.end()) {
        waiting_directories.push_back(std::move(directory));
      }
      return;
    }
  }
  sync_directory(directory);
}

}  // namespace

void fail_file(TextFile& file, int error) {
  if (error != 0) file.fail(error);
}

void TextFile::fail(int error) {
  if (error_ == 0) error_ = error;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_ = std::string();
}

// Opens an existing regular file or creates one; never follows a link, never waits.
void TextFile::open_in_place(FileMode mode) {
  const int refused = refusal_of(path_, false);
  if (refused != 0) return fail(refused);
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC |
                    (mode == FileMode::append ? O_APPEND : 0);
  fd_ = open_retrying(path_, flags);
  if (fd_ < 0) {
    // Something took the place between the look and the open.
    return fail(errno == ELOOP ? SYMBOLIC_LINK : errno == ENXIO ? NOT_A_REGULAR_FILE : errno);
  }
  struct stat info;
  if (::fstat(fd_, &info) != 0) return fail(errno);
  if (!S_ISREG(info.st_mode)) return fail(NOT_A_REGULAR_FILE);
  if (mode == FileMode::write && ::ftruncate(fd_, 0) != 0) return fail(errno);
}

void TextFile::open_replacement() {
  const int refused = refusal_of(path_, true);
  if (refused != 0) return fail(refused);
  for (int attempt = 0; attempt < MAX_NAME_TRIES; ++attempt) {
    std::string name = random_name_beside(path_);
    // The name is known to the signal handler before the file exists, so that no signal can
    // end the run between the two and leave the file behind. Nobody else has a file of that
    // name: it is made of random letters, and the open creates it exclusively.
    remember_pending(name);
    fd_ = open_retrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0) {
      temporary_ = std::move(name);
      take_mode_of(path_, fd_);
      return;
    }
    const int error = errno;
    forget_pending(name);
    if (error != EEXIST) return fail(error);
  }
  fail(EEXIST);
}

void TextFile::flush() {
  const int error = write_all(fd_, buffer_);
  if (error != 0) return fail(error);
  buffer_.clear();
}

// Closes without a replacement taking the name's place.
void TextFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    forget_pending(temporary_);
  }
  temporary_.clear();
  buffer_ = std::string();
}

void TextFile::close_or_abandon() {
  if (temporary_.empty()) {
    close_file(*this);
  } else {
    abandon();
  }
}

TextFile::TextFile(TextFile&& other) noexcept
    : fd_(other.fd_),
      error_(other.error_),
      path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      buffer_(std::move(other.buffer_)) {
  other.fd_ = -1;
  other.temporary_.clear();
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    close_or_abandon();
    fd_ = other.fd_;
    error_ = other.error_;
    path_ = std::move(other.path_);
    temporary_ = std::move(other.temporary_);
    buffer_ = std::move(other.buffer_);
    other.fd_ = -1;
    other.temporary_.clear();
  }
  return *this;
}

TextFile::~TextFile() {
  close_or_abandon();
}

TextFile open_text_file(const std::string& path, FileMode mode) {
  TextFile file;
  file.path_ = path;
  if (mode == FileMode::replace) {
    file.open_replacement();
  } else {
    file.open_in_place(mode);
  }
  return file;
}

void file_print(TextFile& file, std::string_view t, bool line_end) {
  if (file.fd_ < 0) return;
  file.buffer_.append(t);
  if (line_end) file.buffer_.append("\r\n", 2);
  if (file.buffer_.size() >= FLUSH_SIZE) file.flush();
}

void print_number(TextFile& file, int64_t value) {
  file_print(file, number_form(value), false);
}

std::optional<FileFailure> finish_file(TextFile& file) {
  if (file.fd_ >= 0) {
    file.flush();
    // A file system that cannot do this leaves it all to the sync at the close.
    if (file.fd_ >= 0 && !file.temporary_.empty())
      static_cast<void>(::sync_file_range(file.fd_, 0, 0, SYNC_FILE_RANGE_WRITE));
  }
  return file.failure();
}

void TextFile::write_out_and_sync() {
  if (fd_ < 0) return;
  flush();
  // A replacement takes the old file's place only once it is on the disk: after a power cut
  // the name holds the old file or the whole new one.
  if (fd_ >= 0 && !temporary_.empty()) {
    const int synced = sync_descriptor(fd_);
    if (synced != 0) fail(synced);
  }
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
}

std::optional<FileFailure> TextFile::take_place() {
  if (!temporary_.empty()) {
    if (error_ == 0) {
      if (::rename(temporary_.c_str(), path_.c_str()) == 0) {
        forget_pending(temporary_);
        temporary_.clear();
        sync_directory_of(path_);
      } else {
        error_ = errno;
      }
    }
    abandon();  // removes the new file when it did not take the name's place
  }
  buffer_ = std::string();
  return failure();
}

std::optional<FileFailure> TextFile::failure() const {
  if (error_ == 0) return std::nullopt;
  return FileFailure{path_, FileAction::write, error_};
}

std::optional<FileFailure> close_file(TextFile& file) {
  file.write_out_and_sync();
  return file.take_place();
}

std::vector<std::optional<FileFailure>> close_files(const std::vector<TextFile*>& files) {
  // All are synced before the first rename: a rename changes the directory, which the next
  // file's sync would then have to wait for as well.
  for (TextFile* file : files) file->write_out_and_sync();
  std::vector<std::optional<FileFailure>> failures;
  failures.reserve(files.size());
  for (TextFile* file : files) failures.push_back(file->take_place());
  return failures;
}

DirectorySyncs::DirectorySyncs() {
  const std::lock_guard turn(directory_turn);
  ++deferring;
}

DirectorySyncs::~DirectorySyncs() {
  std::vector<std::string> directories;
  {
    const std::lock_guard turn(directory_turn);
    if (--deferring > 0) return;
    directories.swap(waiting_directories);
  }
  for (const std::string& directory : directories) sync_directory(directory);
}

std::vector<std::string> directories_waiting_for_sync() {
  const std::lock_guard turn(directory_turn);
  return waiting_directories;
}

void remove_new_files_on_termination() {
  for (const int signal_number : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction old;
    if (::sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_pending_and_end;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

int create_absent_file(const std::string& path) {
  // O_EXCL does not follow a link: a dangling one counts as something there.
  const int fd =
      open_retrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace text
