// The one exception type for platform failures: a number from the error table
// the program relies on, and a one-sentence description that names the path.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tailsweep {

// Error numbers, as the error reports and the callers' rules know them.
namespace error_number {
inline constexpr int kInvalidProcedureCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kSelectionTooLarge = 20476;
}  // namespace error_number

class PlatformError : public std::runtime_error {
 public:
  PlatformError(int number, const std::string& description, std::string cause = "")
      : std::runtime_error(description), number_(number), cause_(std::move(cause)) {}

  int number() const { return number_; }
  std::string description() const { return what(); }
  // The system's own words for the failure ("Permission denied"), without the
  // path; empty when the failure did not come from a system call.
  const std::string& cause() const { return cause_; }

 private:
  int number_;
  std::string cause_;
};

// The error number for an errno value (ENOENT 53, EACCES 70, ENOSPC 61, ...).
// Callers that know better (a missing folder on write is 76) override it.
int ErrorNumberOf(int errno_value);

// A PlatformError for a failed call: "Cannot <action> "<path>": <reason>."
PlatformError ErrorFromErrno(int errno_value, const std::string& action, const std::string& path);

}  // namespace tailsweep
