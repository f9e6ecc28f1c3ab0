#include "commands/program_files.h"

namespace tailsweep {

namespace {

constexpr const char* kOwnFiles[] = {"Samples", "HAND-M.CUR", "drag.ico", "x/o.cjs"};

// "/usr/bin" -> "/usr", "/bin" -> "" (the root, written without its "/").
std::string ParentFolder(const std::string& folder) {
  size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return folder + "/..";
  return folder.substr(0, slash);
}

}  // namespace

std::string ProgramFilesFolder(FileSystem& fs, const std::string& executable_folder) {
  for (const char* name : kOwnFiles)
    if (fs.PathExists(executable_folder + "/" + name)) return executable_folder;
  std::string installed = ParentFolder(executable_folder) + "/share/tailsweep";
  if (fs.IsFolder(installed)) return installed;
  return executable_folder;
}

}  // namespace tailsweep
