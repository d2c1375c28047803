// Text output files: lines end with CR LF.
//
// Nothing the run writes is opened through a symbolic link, and no open waits for a FIFO's
// reader or touches a device. `write` and `append` open only a regular file (or create one)
// and refuse anything else in its place. `replace` writes a new file of a random name beside
// the named one and renames it over that name at close_file, once it is complete: until then an
// earlier file stays as it was, a failed replacement leaves it as it was, and a symbolic link in
// its place is replaced, never followed. The new file is synced to the disk before the rename
// and its directory after it, so that a power cut leaves the old file or the whole new one.
//
// A file that fails (at the open or at a write) is absorbed: later writes to it do nothing, and
// close_file returns the failure. Nothing is reported here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/file_failure.hpp"

namespace text {

enum class FileMode { write, append, replace };

// The name of a replacement's new file: the named file's, then NEW_FILE_INFIX and
// NEW_FILE_LETTERS random letters and digits.
inline constexpr std::string_view NEW_FILE_INFIX = ".neu-";
inline constexpr size_t NEW_FILE_LETTERS = 12;

// A file is closed at the latest when its TextFile goes: what is buffered is written out, a
// replacement that was never closed is removed and the earlier file kept.
struct TextFile {
  TextFile() = default;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  int fd = -1;
  int error = 0;  // the first failure since the open (file_failure.hpp), 0 while there is none
  std::string path;
  std::string temporary;  // `replace`: the new file, renamed to `path` at close_file
  std::string buffer;
};

TextFile open_text_file(const std::string& path, FileMode mode);
bool is_open(const TextFile& file);
void file_print(TextFile& file, std::string_view t, bool line_end);
void print_number(TextFile& file, int64_t value);
// Writes out what is buffered and closes the file; a replacement then takes its name's place.
// Returns the first failure since the open, nothing when every byte arrived.
std::optional<FileFailure> close_file(TextFile& file);

// From now on a hang-up, an interrupt or a termination signal first removes the new files of the
// replacements still open, then ends the program as the signal would have (a signal that is
// ignored stays ignored).
void remove_new_files_on_termination();

// Creates an empty file of that name only when nothing of that name exists, not even a dangling
// link. Returns 0 when it did, EEXIST when something is there, another errno when it cannot.
int create_absent_file(const std::string& path);

}  // namespace text
