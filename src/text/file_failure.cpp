/*
 * Turns the error code of a failed file operation into a reason, and a whole FileFailure into a
 * sentence with the file's name and the action around that reason.
 */
#include "text/file_failure.hpp"

#include <cerrno>
#include <cstring>

namespace text {

// The module's own codes are negative and errno values positive, so both kinds can share one
// switch without colliding.
std::string failure_reason(int error) {
  switch (error) {
    case NOT_A_REGULAR_FILE:
      return "ist keine gewoehnliche Datei";
    case ENOENT:
      return "nicht gefunden";
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case EISDIR:
      return "ist ein Verzeichnis";
    case ENOSPC:
    case EDQUOT:
      return "kein Platz mehr auf dem Datentraeger";
    case EBADF:
      return "ist geschlossen";
    case SYMBOLIC_LINK:
      return "ist ein symbolischer Verweis";
    case CUT_WHILE_READ:
      return "wurde beim Lesen gekuerzt";
    case TOO_LARGE:
      return "ist groesser als 1 GB (1073741824 Bytes)";
    default:
      return std::strerror(error);
  }
}

std::string failure_text(const FileFailure& failure) {
  return "\"" + failure.path + "\" kann nicht " +
         (failure.action == FileAction::read ? "gelesen" : "geschrieben") +
         " werden: " + failure_reason(failure.error);
}

}  // namespace text
