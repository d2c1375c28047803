// Text output files: lines end with CR LF.
//
// Nothing the run writes is opened through a symbolic link, and no open waits for a FIFO's
// reader or touches a device. `write` and `append` open only a regular file (or create one)
// and refuse anything else in its place. `replace` writes a new file of a random name beside
// the named one and renames it over that name at close_file, once it is complete: until then an
// earlier file stays as it was, a failed replacement leaves it as it was, and a symbolic link in
// its place is replaced, never followed. The new file is synced to the disk before the rename
// and its directory after it (or once for several, see DirectorySyncs), so that a power cut
// leaves the old file or the whole new one.
//
// A file that fails (at the open or at a write) is absorbed: later writes to it do nothing, and
// close_file returns the failure. Nothing is reported here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/file_failure.hpp"

namespace text {

enum class FileMode { write, append, replace };

// The name of a replacement's new file: the named file's, then NEW_FILE_INFIX and
// NEW_FILE_LETTERS random letters and digits.
inline constexpr std::string_view NEW_FILE_INFIX = ".neu-";
inline constexpr size_t NEW_FILE_LETTERS = 12;

class TextFile;

TextFile open_text_file(const std::string& path, FileMode mode);
void file_print(TextFile& file, std::string_view t, bool line_end);
void print_number(TextFile& file, int64_t value);
// Writes out what is buffered and, for a replacement, has the system begin to write the new file
// to the disk without waiting for it: its close_file then waits less, and several files finished
// before the first of them is closed reach the disk together. Writing may go on after it.
// Returns the first failure since the open, as close_file would so far.
std::optional<FileFailure> finish_file(TextFile& file);
// Writes out what is buffered and closes the file; a replacement then takes its name's place.
// Returns the first failure since the open, nothing when every byte arrived.
std::optional<FileFailure> close_file(TextFile& file);
// Closes each of `files` as close_file does, in their order, each file's failure at its place;
// but all are synced before the first takes its name's place, so that several finished files
// wait for the disk once.
std::vector<std::optional<FileFailure>> close_files(const std::vector<TextFile*>& files);
// Fails the file for `error` (an errno value) found outside it, such as a part of its content
// that could not be had: nothing more is written, and a replacement does not take its place.
void fail_file(TextFile& file, int error);

// A file is closed at the latest when its TextFile goes: what is buffered is written out, a
// replacement that was never closed is removed and the earlier file kept. A default TextFile
// is no file: writes to it do nothing.
//
// Invariants:
// - fd_ is open exactly while the file can still be written: a failure or the close closes it,
//   keeps the first failure in error_ and drops what is buffered.
// - temporary_ names the new file of a replacement from its open until it has taken the name's
//   place or is removed; the signal handler knows that name for as long.
class TextFile {
 public:
  TextFile() = default;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // The first failure since the open (file_failure.hpp), 0 while there is none.
  int error() const { return error_; }
  // `replace`: the name of the new file while it is open, empty otherwise.
  const std::string& new_file_name() const { return temporary_; }

 private:
  friend TextFile open_text_file(const std::string& path, FileMode mode);
  friend void file_print(TextFile& file, std::string_view t, bool line_end);
  friend std::optional<FileFailure> finish_file(TextFile& file);
  friend std::optional<FileFailure> close_file(TextFile& file);
  friend std::vector<std::optional<FileFailure>> close_files(const std::vector<TextFile*>& files);
  friend void fail_file(TextFile& file, int error);

  void fail(int error);
  void open_in_place(FileMode mode);
  void open_replacement();
  void flush();
  // close_file in two steps: the file complete on the disk and closed, then in its name's place.
  void write_out_and_sync();
  std::optional<FileFailure> take_place();
  std::optional<FileFailure> failure() const;
  void abandon();
  void close_or_abandon();

  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  std::string temporary_;  // `replace`: the new file, renamed to `path_` at close_file
  std::string buffer_;
};

// While one lives, a replacement that has taken its name's place leaves the sync of its directory
// to it: when the last one goes, it syncs each such directory once, after the last rename. The
// result files of a run, replaced one after the other in one directory, then wait for the disk
// once for their names. Until then a power cut may leave an old file in a name, but never a part
// of a new one: each new file is on the disk before its rename. Replacements on several threads
// may leave their directories to the same one.
class DirectorySyncs {
 public:
  DirectorySyncs();
  DirectorySyncs(const DirectorySyncs&) = delete;
  DirectorySyncs& operator=(const DirectorySyncs&) = delete;
  ~DirectorySyncs();
};

// The directories whose sync waits for the DirectorySyncs that live, each once, in the order of
// their first rename.
std::vector<std::string> directories_waiting_for_sync();

// From now on a hang-up, an interrupt or a termination signal first removes the new files of the
// replacements still open, then ends the program as the signal would have (a signal that is
// ignored stays ignored).
void remove_new_files_on_termination();

// Creates an empty file of that name only when nothing of that name exists, not even a dangling
// link. Returns 0 when it did, EEXIST when something is there, another errno when it cannot.
int create_absent_file(const std::string& path);

}  // namespace text
