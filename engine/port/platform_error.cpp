/*
 * Turns failures into readable text: ErrorKindName names each kind, ErrorKindOf sorts errno values
 * into kinds, and ErrorFromErrno joins both with the system's message into a PlatformError whose
 * description names the action and path.
 */
#include "engine/port/platform_error.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace tailsweep {

const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNotFound:
      return "not found";
    case ErrorKind::kPathNotFound:
      return "path not found";
    case ErrorKind::kPermissionDenied:
      return "permission denied";
    case ErrorKind::kAlreadyExists:
      return "already exists";
    case ErrorKind::kDiskFull:
      return "disk full";
    case ErrorKind::kNotRegularFile:
      return "not a regular file";
    case ErrorKind::kInvalidArgument:
      return "invalid argument";
    case ErrorKind::kOverflow:
      return "overflow";
    case ErrorKind::kNotANumber:
      return "not a number";
    case ErrorKind::kSelectionTooLarge:
      return "selection too large";
    case ErrorKind::kInvalidPicture:
      return "invalid picture";
    case ErrorKind::kOther:
      // kOther breaks out to the shared return after the switch, which also answers any value
      // outside the listed kinds.
      break;
  }
  return "other";
}

// Googletest finds PrintTo for a type, so a failed comparison of kinds prints the name instead of
// a number.
void PrintTo(ErrorKind kind, std::ostream* out) { *out << ErrorKindName(kind); }

ErrorKind ErrorKindOf(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return ErrorKind::kNotFound;
    case ENOTDIR:
      return ErrorKind::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return ErrorKind::kPermissionDenied;
    case EEXIST:
      return ErrorKind::kAlreadyExists;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return ErrorKind::kDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
      return ErrorKind::kInvalidArgument;
    default:
      return ErrorKind::kOther;
  }
}

// The strerror text serves twice, inside the description and alone as cause(): ENOENT with action
// "open" and path "/x" gives kNotFound and "Cannot open "/x": " followed by that text and a
// period.
PlatformError ErrorFromErrno(int errno_value, const std::string& action, const std::string& path) {
  std::string reason = std::strerror(errno_value);
  return PlatformError(ErrorKindOf(errno_value),
                       "Cannot " + action + " \"" + path + "\": " + reason + ".", reason, path);
}

}  // namespace tailsweep
