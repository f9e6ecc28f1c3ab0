// The file-system layer's default output folder: each name joined to the
// folder's path and handed to the calls by path, which keep every check of
// theirs but resolve the path again each time. Layers that can hold a folder
// open (engine/posix_output_folder.h) replace it. The Windows layer still
// uses it: holding folders open there (handle-relative names) is left for
// later, so ReachOutputFolder's steps on Windows check links as before and
// no owners (Info tells none where the layer tells no POSIX owners).
#include "engine/port/file_system.h"
#include "engine/port/path_rules.h"

namespace tailsweep {

namespace {

class OutputFolderByPath : public OutputFolder {
 public:
  OutputFolderByPath(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

  const std::string& path() const override { return path_; }
  void NameInMessages(std::string path) override { path_ = std::move(path); }
  std::optional<FileInfo> Info() override {
    if (!fs_.TellsOwners()) return std::nullopt;
    return fs_.Stat(path_.empty() ? "." : path_);
  }
  std::optional<FileInfo> Stat(const std::string& name) override { return fs_.Stat(PathOf(name)); }
  std::unique_ptr<File> OpenExistingForWriting(const std::string& name) override {
    return fs_.OpenExistingForWriting(PathOf(name));
  }
  std::unique_ptr<File> CreateResultFile(const std::string& name, const FileInfo* like,
                                         std::uint32_t permissions) override {
    return fs_.CreateResultFile(PathOf(name), like, permissions);
  }
  bool CreateFolder(const std::string& name, std::uint32_t permissions) override {
    return fs_.CreateFolder(PathOf(name), permissions);
  }
  std::unique_ptr<OutputFolder> OpenSubFolder(const std::string& name) override {
    std::optional<FileInfo> there = fs_.Stat(PathOf(name));
    if (!there || there->is_link || there->kind != FileKind::kFolder) return nullptr;
    return std::make_unique<OutputFolderByPath>(fs_, PathOf(name));
  }

 private:
  FileSystem& fs_;
  std::string path_;
};

}  // namespace

std::string OutputFolder::PathOf(const std::string& name) const {
  const std::string& folder = path();
  if (folder.empty()) return name;  // the working folder
  // "/" as the run has always joined them; Windows takes it as a separator too.
  bool ends_with_separator =
      !folder.empty() && (folder.back() == '/' || folder.back() == kNativeSeparator);
  return ends_with_separator ? folder + name : folder + "/" + name;
}

FileError NoOutputFolderAt(const std::string& path, bool something_else_there) {
  return FileError(
      ErrorKind::kPathNotFound,
      "Cannot write into \"" + path +
          "\": " + (something_else_there ? "it is not a folder." : "the folder does not exist."),
      FileStage::kWrite);
}

std::unique_ptr<OutputFolder> FileSystem::OpenOutputFolder(const std::string& path) {
  if (path.empty()) return std::make_unique<OutputFolderByPath>(*this, path);
  if (!IsFolder(path)) throw NoOutputFolderAt(path, Stat(path).has_value());
  return std::make_unique<OutputFolderByPath>(*this, path);
}

}  // namespace tailsweep
