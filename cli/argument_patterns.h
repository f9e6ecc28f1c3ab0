// "*" and "?" in path arguments, expanded by the program where no shell does
// it (Windows): cmd.exe and PowerShell hand a pattern over as it was typed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tailsweep::cli {

// The names in the folder `prefix` leads to ("" the current folder, "dir\",
// "C:" or "\\?\C:\dir\" as the argument spells it), "." and ".." left out;
// none when the folder cannot be listed.
using FolderNames =
    std::function<std::optional<std::vector<std::string>>(const std::string& prefix)>;

// The split of `argument` before its last component: after its last "/" or
// "\", or after a drive's "X:" when it has neither ("C:*.txt" gives "C:").
std::size_t LastComponentStart(std::string_view argument);

// `paths` with every argument whose last component holds "*" or "?" replaced
// by the paths of the names it matches (matched as the walk matches a
// pattern, letters without regard to case; a folder's names only, never
// deeper), in the order of their UTF-8 bytes, which is the order of a POSIX
// shell in the C locale. A pattern that matches nothing, or whose folder
// cannot be listed, stays as it is, so that the run reports it as the name it
// cannot open. A wildcard in an earlier component is not expanded.
std::vector<std::string> ExpandPatterns(const std::vector<std::string>& paths,
                                        const FolderNames& folder_names);

// The path arguments as the run takes them: on Windows ExpandPatterns over
// the real folders; elsewhere as they are, the shell has expanded them.
std::vector<std::string> ExpandedPathArguments(const std::vector<std::string>& paths);

}  // namespace tailsweep::cli
