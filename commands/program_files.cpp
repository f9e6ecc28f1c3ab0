#include "commands/program_files.h"

#include "engine/port/path_rules.h"

namespace tailsweep {

namespace {

// Windows takes the "/" of "x/o.cjs" as a separator too.
constexpr const char* kOwnFiles[] = {"Samples", "HAND-M.CUR", "drag.ico", "x/o.cjs"};

// "/usr/bin" -> "/usr", "/bin" -> "" (the root, written without its "/").
std::string ParentFolder(const std::string& folder) {
  size_t slash = folder.rfind(kNativeSeparator);
  if (slash == std::string::npos) return JoinPath(folder, "..");
  return folder.substr(0, slash);
}

}  // namespace

std::string ProgramFilesFolder(FileSystem& fs, const std::string& executable_folder) {
  for (const char* name : kOwnFiles)
    if (fs.PathExists(JoinPath(executable_folder, name))) return executable_folder;
  std::string installed = JoinPath(JoinPath(ParentFolder(executable_folder), "share"), "tailsweep");
  if (fs.IsFolder(installed)) return installed;
  return executable_folder;
}

}  // namespace tailsweep
