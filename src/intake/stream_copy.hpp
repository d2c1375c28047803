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

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "intake/text_reading.hpp"

namespace intake {

struct StreamCopy {
  int fd = -1;        // the temporary file, at its start; -1 when the stream gave nothing
  uint64_t size = 0;  // the bytes copied
  int error = 0;      // an errno value when the stream could not be read or the copy not be
                      // written (ENOSPC on a full disk); fd is then -1
  // How the copied data is read; nothing when the stream gave nothing.
  std::optional<TextReading> reading;
};

// A copy made on a thread of its own, so that what has been copied can be read while the rest
// is still to come. Reading the copy ahead of its end is a bet on how the data will be read:
// guess() is the look's reading of the first bytes, and once the copy has ended, result() says
// whether the look at all of them decided the same.
//
// Thread safety: every member may be called from any thread; read_at from several at once.
class StreamCopying {
 public:
  // Reads `source` from where it stands to its end. A source opened without blocking is waited
  // for: a FIFO until a writer has come and gone, a pipe or a terminal until its end. `source`
  // stays open and is the caller's, until the copy has ended.
  explicit StreamCopying(int source);
  StreamCopying(const StreamCopying&) = delete;
  StreamCopying& operator=(const StreamCopying&) = delete;
  // Waits for the end of the stream, then closes the copy.
  ~StreamCopying();

  // The reading the look finds in the first bytes (or in all of them, when they are few);
  // waits for them. A stream that gives nothing is read as bytes.
  TextReading guess();
  // Reads up to `most` bytes of the copy from `offset` on; waits until there are some or the
  // copy has ended. Returns how many, 0 after the end of the copy or once the copy has failed,
  // -1 with errno set when the copy could not be read.
  ssize_t read_at(uint64_t offset, char* buffer, size_t most);
  // The copy has ended, whether whole or failed; never waits.
  bool ended() const;
  // Waits for the end of the copy; its file stays this object's (fd is the descriptor it reads).
  StreamCopy result();
  // Waits for the end of the copy and hands its file over, at its start.
  StreamCopy take();

 private:
  void copy();
  // Under mutex_: what copy() has come to.
  void publish(uint64_t size, const StreamLook& look, bool ended, int error);

  const int source_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: how far the copy has come, and once it has ended, how.
  int fd_ = -1;  // the file, from the first bytes on, until take() hands it over
  uint64_t copied_ = 0;
  bool ended_ = false;
  int error_ = 0;
  std::optional<TextReading> reading_;
  std::optional<TextReading> guess_;
  std::jthread thread_;
};

// The whole copy of `source`, made before it returns.
StreamCopy copy_stream(int source);

}  // namespace intake
