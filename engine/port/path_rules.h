// Path rules shared by the adding commands and the run. The separator is a
// parameter so that the Windows forms stay tested on Linux and the Linux ones
// on Windows; the default is native.
#pragma once

#include <string>
#include <string_view>

namespace tailsweep {

#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

// `path` without its final separators; the first character always stays
// ("/" is the root), and so does a Windows root ("C:\\", "\\\\server\\share\\").
std::string WithoutFinalSeparators(std::string path, char separator = kNativeSeparator);

// A leading run of separators becomes the network-path prefix ("\\" with
// backslashes, one "/" on Linux); every other pair of separators becomes one,
// in a single left-to-right pass (3 give 2, 4 give 2). Never fails.
std::string NormalizePath(const std::string& path, char separator = kNativeSeparator);

// `path` without its "." steps ("/a/./b" gives "/a/b", "/a/." gives "/a/");
// ".." steps stay, since through a link ".." is not the folder before it.
// A path made of "." alone stays as it is.
std::string WithoutDotSteps(const std::string& path, char separator = kNativeSeparator);

// The folder part of `path`, before its last separator: a root keeps its
// final separator ("/", "C:\\"); "." for a bare name; with "\" the drive of a
// drive-relative name ("Z:" for "Z:a.txt").
std::string FolderOfPath(const std::string& path, char separator = kNativeSeparator);

// The text after the last separator ("/" counts as one too where "\" is the
// separator, as Windows takes both, and so does the colon of a drive prefix:
// "Z:a.txt" gives "a.txt"); the whole path when it has none; the empty text
// when the path ends with a separator.
std::string FileNameOfPath(const std::string& path, char separator = kNativeSeparator);

// `folder`, `separator` and `name`, as they are: nothing is collapsed, so a
// folder that ends with a separator gives two.
std::string JoinPath(const std::string& folder, std::string_view name,
                     char separator = kNativeSeparator);

// Where a result goes in an output folder: `folder_text`, "/", the file name
// of `entry_path`, the whole passed through NormalizePath.
std::string OutputPathInFolder(const std::string& folder_text, const std::string& entry_path);

// True for a root folder: a run of "/" on Linux; with "\" a drive root
// ("C:\"), the root of the current drive ("\") or a network share's root
// ("\\server\share\"), in the "\\?\" form too ("\\?\C:\", "\\?\UNC\server\share"),
// "/" allowed wherever "\" is.
bool IsRootPath(std::string_view path, char separator = kNativeSeparator);

// The length of the root that `path` begins with, as IsRootPath takes roots,
// its final separators included; 0 when it begins with none (a relative
// path, "C:data", "\\server" alone).
std::size_t RootLength(std::string_view path, char separator = kNativeSeparator);

// True when the last name of `path` is one of Windows' reserved device names
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 and COM or LPT with a
// superscript 1, 2 or 3, in any case, with any extension, colon or final
// blanks), or the path is in the device namespace ("\\.\").
// Such a path is a device wherever it points, so it is never a file. Always
// false with "/", where these are ordinary names.
bool NamesAWindowsDevice(std::string_view path, char separator = kNativeSeparator);

}  // namespace tailsweep
