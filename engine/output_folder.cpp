#include "engine/output_folder.h"

#include <algorithm>

#include "engine/port/path_rules.h"

namespace tailsweep {

namespace {

FileError Refused(ErrorKind kind, const std::string& component, const std::string& why) {
  return FileError(kind, "Cannot use \"" + component + "\" as the output folder: it " + why,
                   FileStage::kWrite);
}

// Checks one existing component; false when nothing is there.
bool CheckExisting(FileSystem& fs, const std::string& component) {
  std::optional<FileInfo> there = fs.Stat(component);
  // Root's links (system ones such as /var/run) can only be root's doing.
  if (there && there->link_by_another_user && there->link_owner != 0)
    throw Refused(ErrorKind::kPermissionDenied, component, "is a link that another user placed.");
  if (there && there->kind != FileKind::kFolder)
    throw Refused(ErrorKind::kOther, component, "is not a folder.");
  return there.has_value();
}

}  // namespace

void MakeOutputFolder(FileSystem& fs, const std::string& path) {
  std::string folder = WithoutFinalSeparators(path);
  if (folder.empty()) folder = path;
  // Every prefix that ends before a separator past the root ("\\?\C:\",
  // "\\server\share\"), then the whole path. Windows takes "/" as a separator too.
  const std::string separators = kNativeSeparator == '/' ? "/" : "/\\";
  std::size_t root = std::max<std::size_t>(1, RootLength(folder));
  for (std::size_t end = folder.find_first_of(separators, root);;
       end = folder.find_first_of(separators, end + 1)) {
    std::string component = end == std::string::npos ? folder : folder.substr(0, end);
    bool drive = kNativeSeparator != '/' && component.size() == 2 && component[1] == ':';
    if (!component.empty() && !drive && separators.find(component.back()) == std::string::npos &&
        !CheckExisting(fs, component)) {
      if (!fs.CreateFolder(component, 0755)) CheckExisting(fs, component);  // made meanwhile
    }
    if (end == std::string::npos) break;
  }
}

}  // namespace tailsweep
