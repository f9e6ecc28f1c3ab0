// The one exception type for platform failures: what kind of failure it was,
// in plain facts, and a one-sentence description that names the path.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>

namespace tailsweep {

// The kinds of failure the program's rules tell apart. The window's error
// reports give each the classic error number at one place
// (commands/classic_error_numbers.h); nothing below it knows the numbers.
enum class ErrorKind {
  kNotFound,           // no file of that name
  kPathNotFound,       // a folder of the path is missing, or is no folder
  kPermissionDenied,   // the user may not, or another program holds the file
  kAlreadyExists,      // something is at a name that had to be free
  kDiskFull,           // no room, quota or file size left
  kNotRegularFile,     // a folder, device, pipe or socket where a file was wanted
  kInvalidArgument,    // a name too long, a value outside what the call takes
  kOverflow,           // a number too large for its place
  kNotANumber,         // a text where a number was wanted
  kSelectionTooLarge,  // the file dialog's selection does not fit its text
  kInvalidPicture,     // a picture file (the pointer's) that cannot be read
  kOther,
};

// The kind's name, for test failures and logs ("permission denied").
const char* ErrorKindName(ErrorKind kind);
void PrintTo(ErrorKind kind, std::ostream* out);

class PlatformError : public std::runtime_error {
 public:
  PlatformError(ErrorKind kind, const std::string& description, std::string cause = "",
                std::string path = "")
      : std::runtime_error(description),
        kind_(kind),
        cause_(std::move(cause)),
        path_(std::move(path)) {}

  ErrorKind kind() const { return kind_; }
  std::string description() const { return what(); }
  // The system's own words for the failure ("Permission denied"), without the
  // path; empty when the failure did not come from a system call.
  const std::string& cause() const { return cause_; }
  // The path the failed call was given; empty when the failure names none.
  const std::string& path() const { return path_; }

 private:
  ErrorKind kind_;
  std::string cause_;
  std::string path_;
};

// The kind of an errno value (ENOENT not found, EACCES permission denied,
// ENOSPC disk full, ...). Callers that know better (a missing folder on
// write is a path not found) override it.
ErrorKind ErrorKindOf(int errno_value);

// A PlatformError for a failed call: "Cannot <action> "<path>": <reason>."
PlatformError ErrorFromErrno(int errno_value, const std::string& action, const std::string& path);

}  // namespace tailsweep
