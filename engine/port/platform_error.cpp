#include "engine/port/platform_error.h"

#include <cerrno>
#include <cstring>

namespace tailsweep {

int ErrorNumberOf(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return error_number::kFileNotFound;
    case ENOTDIR:
      return error_number::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return error_number::kPermissionDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return error_number::kDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
      return error_number::kInvalidProcedureCall;
    default:
      return error_number::kPathFileAccessError;
  }
}

PlatformError ErrorFromErrno(int errno_value, const std::string& action, const std::string& path) {
  std::string reason = std::strerror(errno_value);
  return PlatformError(ErrorNumberOf(errno_value),
                       "Cannot " + action + " \"" + path + "\": " + reason + ".", reason);
}

}  // namespace tailsweep
