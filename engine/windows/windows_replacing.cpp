#include "engine/windows/windows_replacing.h"

#include <windows.h>

#include "engine/port/file_system.h"
#include "engine/windows/windows_error.h"
#include "engine/windows/windows_paths.h"

namespace tailsweep {

namespace {

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A rename that never replaces anything, complete on the disk when it returns.
bool MoveToFreeName(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
}

FileError ReplaceFailure(unsigned long code, const std::string& output, const std::string& then) {
  return FileError(ErrorKindOfWindowsCode(code),
                   "Cannot replace \"" + output + "\": " + WindowsMessage(code) + ". " + then,
                   FileStage::kWrite);
}

}  // namespace

unsigned long ReplaceFileKeepingEverything(const std::wstring& replaced,
                                           const std::wstring& replacement,
                                           const std::wstring& backup) {
  // No REPLACEFILE_IGNORE_MERGE_ERRORS: an access rule or a stream that
  // cannot be carried over fails the call, and the output stays as it was.
  // (REPLACEFILE_WRITE_THROUGH is documented as not supported.)
  if (ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(), 0, nullptr, nullptr))
    return 0;
  return GetLastError();
}

void ReplaceWithResult(const ReplaceFileCall& replace, const ReplacementNames& names,
                       bool& result_kept) {
  const std::wstring output = *SystemPath(names.output);
  const std::wstring result = *SystemPath(names.result);
  const std::wstring backup = *SystemPath(names.backup);
  unsigned long code = replace(output, result, backup);
  if (code == 0) {
    DeleteFileW(backup.c_str());
    return;
  }
  // The backup name is fresh: a file there is the former content, moved
  // aside before the result could take its place
  // (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2).
  if (Exists(backup)) {
    if (MoveToFreeName(result, output)) {
      DeleteFileW(backup.c_str());
      return;
    }
    if (MoveToFreeName(backup, output))
      throw ReplaceFailure(code, names.output, "It is left as it was.");
    result_kept = true;
    throw ReplaceFailure(code, names.output,
                         "Its former content is now \"" + names.backup + "\", and the result \"" +
                             names.result + "\".");
  }
  // The replaced file may be gone already (ERROR_UNABLE_TO_MOVE_REPLACEMENT,
  // as the system does it without a backup): the result may then be the only
  // copy, and stays unless it takes the output's name.
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT || !Exists(output)) {
    if (MoveToFreeName(result, output)) return;
    result_kept = true;
    throw ReplaceFailure(code, names.output, "The result is kept as \"" + names.result + "\".");
  }
  // Nothing moved (ERROR_UNABLE_TO_REMOVE_REPLACED, an access rule or stream
  // that could not be carried over, any other failure).
  throw ReplaceFailure(code, names.output,
                       "It is left as it was, with its access rules, streams and attributes.");
}

}  // namespace tailsweep
