#include "commands/sample_copies.h"

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

namespace {

// Private to the user, as the data folders of the desktop's conventions are.
constexpr std::uint32_t kPrivateFolder = 0700;

// Makes `folder` and every missing folder above it. Its parts are separated
// by "/" or the platform's own separator (a backslash on Windows, where the user's
// data folder is written with it).
void MakeFolders(FileSystem& fs, const std::string& folder) {
  const char separators[] = {'/', kNativeSeparator, '\0'};
  for (std::size_t slash = folder.find_first_of(separators, 1);;
       slash = folder.find_first_of(separators, slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (!part.empty() && !fs.IsFolder(part) && !fs.CreateFolder(part, kPrivateFolder) &&
        !fs.IsFolder(part))
      throw PlatformError(ErrorKind::kOther,
                          "Cannot make the folder \"" + part + "\": a file is in the way.");
    if (slash == std::string::npos) return;
  }
}

void CopySampleFile(FileSystem& fs, const std::string& from, const std::string& to) {
  auto source = fs.OpenForReading(from);
  auto copy = fs.CreateResultFile(to, nullptr);
  fs.CopyRange(*source, 0, source->CurrentSize(), *copy);
  fs.NameResultFile(*copy, FileSystem::NameMode::kNew);
  copy->Close();
}

}  // namespace

SampleFolders SampleFoldersOf(const std::string& program_folder,
                              const std::string& user_data_folder) {
  return {
      JoinPath(program_folder, "Samples"),
      user_data_folder.empty() ? "" : JoinPath(JoinPath(user_data_folder, "tailsweep"), "Samples")};
}

std::vector<std::string> CopySamples(FileSystem& fs, const SampleFolders& folders,
                                     const std::vector<std::string>& names) {
  std::vector<std::string> copies;
  if (names.empty()) return copies;
  if (folders.copies.empty())
    throw PlatformError(ErrorKind::kPathNotFound,
                        "The folder for your copies of the sample files is unknown.");
  MakeFolders(fs, folders.copies);
  for (const std::string& name : names) {
    std::string copy = JoinPath(folders.copies, name);
    if (!fs.Stat(copy)) CopySampleFile(fs, JoinPath(folders.shipped, name), copy);
    copies.push_back(copy);
  }
  return copies;
}

}  // namespace tailsweep
