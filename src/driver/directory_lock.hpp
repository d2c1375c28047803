// One run at a time in a working directory. A run that writes files holds an exclusive lock on
// the directory itself (no lock file is made, so none is ever left); the kernel lets go of it
// when the process ends however it ends, so a killed run leaves no stale lock.
#pragma once

#include <string_view>

namespace driver {

class DirectoryLock {
 public:
  // Tries once, without waiting, to lock the working directory.
  DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // False only when another run holds the lock. A directory that cannot be locked at all (it
  // cannot be opened, or its file system has no locks) is worked in without one.
  bool acquired() const { return !held_elsewhere_; }

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
};

// What a second run says before it stops.
inline constexpr std::string_view LOCK_HELD_TEXT =
    "in diesem Verzeichnis laeuft schon eine Analyse";

// Removes the temporary files that a run ended without a chance to clean up (SIGKILL, a power
// cut) left in the working directory: only regular files whose names are of the run's own
// patterns, the new files of the results and the log and the download's partial version file.
// Call it only while holding the lock, when no other run can be writing them.
void remove_abandoned_temporaries();

}  // namespace driver
