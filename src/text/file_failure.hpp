// What went wrong with one file of the run: its name, whether it was to be read or written, and
// why, as an errno value or one of the two codes below. failure_text() words it for the user.
#pragma once

#include <string>

namespace text {

// A FIFO, a device or a socket where the run reads or writes a file.
inline constexpr int NOT_A_REGULAR_FILE = -1;
// A symbolic link where the run writes a file that it does not replace whole.
inline constexpr int SYMBOLIC_LINK = -2;
// A file that ended, while it was read, before the size it had when it was opened.
inline constexpr int CUT_WHILE_READ = -3;
// A forbidden list larger than the run reads (MAX_FORBIDDEN_BYTES).
inline constexpr int TOO_LARGE = -4;

enum class FileAction { read, write };

struct FileFailure {
  std::string path;
  FileAction action = FileAction::read;
  int error = 0;
};

// The reason alone: German words for the common ones (ae, oe, ue, ss for the umlauts), the
// system's words for the rest.
std::string failure_reason(int error);
// "\"NAME\" kann nicht gelesen werden: REASON" (or "geschrieben").
std::string failure_text(const FileFailure& failure);

}  // namespace text
