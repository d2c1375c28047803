// The one seam to the POSIX calls that a signal can interrupt: each is retried here after EINTR,
// so that no caller repeats the loop. Every call says why it failed by an errno value.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace text {

// Writes all bytes of `a` and then of `b` to `fd`, with as few calls as possible. Returns 0, or
// why a write failed (ENOSPC for a write that took nothing); what was written stays written.
int write_all(int fd, std::string_view a, std::string_view b = {});
// open(2); returns the descriptor, or -1 with errno set.
int open_retrying(const char* path, int flags, mode_t mode = 0);
// read(2) and pread(2); return the bytes read, 0 at the end, or -1 with errno set.
ssize_t read_retrying(int fd, void* buffer, size_t size);
ssize_t pread_retrying(int fd, void* buffer, size_t size, off_t offset);
// Fills `size` bytes from the system's random source. Returns 0, or why the source failed; the
// bytes not filled are then left as they were.
int fill_random(void* bytes, size_t size);
// A new file without a name in the working directory, for reading and writing, gone when its
// last descriptor closes (O_TMPFILE). Where the file system has none, the file is created as
// "sprachsieb.kopie-" and six letters and unlinked at once, with every signal held off in between,
// so that no handled signal can leave it. Returns the descriptor, or -1 with errno set.
int create_unnamed_file();

}  // namespace text
