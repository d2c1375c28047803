// A stream (a pipe, a FIFO, a terminal, a device, a file of the system whose size says nothing)
// turned into a regular file: its bytes are read to their end into a temporary file that has no
// name, so that they can be read as often and from wherever a regular file can, and so that
// nothing is left behind whatever ends the run. The file lies in the working directory, where
// the run writes its results; it is made with O_TMPFILE, or, where the file system cannot do
// that, created under a name "sprachsieb.kopie-" and six random characters and unlinked at once,
// with the signals held off in between.
//
// The copy goes through one read at a time, so it needs no more memory than reading a file.
// As it goes, the bytes copied are looked at (text_reading.hpp), so that the copy is not read
// through once more only to decide how it is read.
#pragma once

#include <cstdint>
#include <optional>

#include "intake/text_reading.hpp"

namespace intake {

struct StreamCopy {
  int fd = -1;        // the temporary file, at its start; -1 when the stream gave nothing
  uint64_t size = 0;  // the bytes copied
  int error = 0;      // an errno value when the stream could not be read or the copy not be
                      // written (ENOSPC on a full disk); fd is then -1
  // How the copied data is read; nothing when the stream gave nothing or the look could not go
  // with the copy (the copy is then looked at as any file is).
  std::optional<TextReading> reading;
};

// Reads `source` from where it stands to its end. A source opened without blocking is waited
// for: a FIFO until a writer has come and gone, a pipe or a terminal until its end. `source`
// stays open and is the caller's.
StreamCopy copy_stream(int source);

}  // namespace intake
