// Path rules shared by the adding commands and the run. The separator is a
// parameter so that the Windows forms stay tested; the default is native.
#pragma once

#include <string>

namespace tailsweep {

inline constexpr char kNativeSeparator = '/';

// A leading run of separators becomes the network-path prefix ("\\" with
// backslashes, one "/" on Linux); every other pair of separators becomes one,
// in a single left-to-right pass (3 give 2, 4 give 2). Never fails.
std::string NormalizePath(const std::string& path, char separator = kNativeSeparator);

// The text after the last separator; the whole path when it has none; the
// empty text when the path ends with a separator.
std::string FileNameOfPath(const std::string& path, char separator = kNativeSeparator);

}  // namespace tailsweep
