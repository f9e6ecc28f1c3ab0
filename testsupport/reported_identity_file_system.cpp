/*
 * Wraps another FileSystem and passes every call on to it, rewriting only the identities that come
 * back according to report_. Each File, Folder and OutputFolder opened through it is wrapped in
 * turn in a forwarding class that holds a reference to this object and sends identities through
 * Reported, so the wrapper must outlive them. For kChangingEveryCall, every wrapper shares the one
 * calls_ counter, so no two answers match.
 */
#include "testsupport/reported_identity_file_system.h"

#include <utility>

#include "testsupport/forwarding_layers.h"

namespace tailsweep {

namespace {

class ReportedFile : public ForwardingFile {
 public:
  ReportedFile(std::unique_ptr<File> base, ReportedIdentityFileSystem& fs)
      : ForwardingFile(std::move(base)), fs_(fs) {}

  FileInfo Info() override { return fs_.Reported(base().Info()); }

 private:
  ReportedIdentityFileSystem& fs_;
};

class ReportedFolder : public ForwardingFolder {
 public:
  ReportedFolder(std::unique_ptr<Folder> base, ReportedIdentityFileSystem& fs)
      : ForwardingFolder(std::move(base)), fs_(fs) {}

  // Folder identities always go through with the folder flag set.
  FolderIdentity Identity() const override { return fs_.Reported(base().Identity(), true); }
  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) override {
    std::optional<FolderFacts> facts = ForwardingFolder::SubFolder(entry);
    // Only a sub-folder that is actually found gets its identity rewritten; an empty result passes
    // through as it is.
    if (facts) facts->identity = fs_.Reported(facts->identity, true);
    return facts;
  }

 private:
  ReportedIdentityFileSystem& fs_;
};

class ReportedOutputFolder : public ForwardingOutputFolder {
 public:
  ReportedOutputFolder(std::unique_ptr<OutputFolder> base, ReportedIdentityFileSystem& fs)
      : ForwardingOutputFolder(std::move(base)), fs_(fs) {}

  std::optional<FileInfo> Stat(const std::string& name) override {
    std::optional<FileInfo> info = ForwardingOutputFolder::Stat(name);
    // A name that is not there stays empty; a found entry's identity is rewritten as a file or a
    // folder according to its kind.
    if (info) info = fs_.Reported(*info);
    return info;
  }

 protected:
  // Files opened through an output folder get the same wrapper as those opened through the file
  // system.
  std::unique_ptr<File> WrapFile(std::unique_ptr<File> file) override {
    return fs_.Wrap(std::move(file));
  }
  // Sub-folders are wrapped again, so identities are rewritten at every depth.
  std::unique_ptr<OutputFolder> WrapSubFolder(std::unique_ptr<OutputFolder> sub) override {
    return std::make_unique<ReportedOutputFolder>(std::move(sub), fs_);
  }

 private:
  ReportedIdentityFileSystem& fs_;
};

}  // namespace

FileIdentity ReportedIdentityFileSystem::Reported(const FileIdentity& told, bool folder) {
  switch (report_) {
    case IdentityReport::kTrue:
      return told;
    case IdentityReport::kConstantForFiles:
      // The device is kept and the index replaced by one fixed value, so any two files compare as
      // the same file.
      return folder ? told : FileIdentity{told.device, 4242};
    case IdentityReport::kChangingEveryCall:
      // Counts up with each call: asking about the same file twice gives 1, then 2, so the
      // identity never matches an earlier answer.
      return FileIdentity{told.device, ++calls_, 0x5eed};
    case IdentityReport::kUnknown:
      return FileIdentity::Unknown(told.device);
    case IdentityReport::kConstantForFolders:
      return folder ? FileIdentity{told.device, 4242} : told;
  }
  // Reached only for a value outside the listed enumerators, which then passes through unchanged.
  return told;
}

FileInfo ReportedIdentityFileSystem::Reported(FileInfo info) {
  // The kind decides whether the file or the folder rule applies.
  info.identity = Reported(info.identity, info.kind == FileKind::kFolder);
  return info;
}

std::unique_ptr<File> ReportedIdentityFileSystem::Wrap(std::unique_ptr<File> file) {
  // A null from the wrapped layer stays null rather than being wrapped.
  if (!file) return nullptr;
  return std::make_unique<ReportedFile>(std::move(file), *this);
}

std::optional<FileInfo> ReportedIdentityFileSystem::Stat(const std::string& path) {
  std::optional<FileInfo> info = base_.Stat(path);
  if (info) info = Reported(*info);
  return info;
}

std::unique_ptr<File> ReportedIdentityFileSystem::CreateResultFile(const std::string& output_path,
                                                                   const FileInfo* like,
                                                                   std::uint32_t permissions) {
  return Wrap(base_.CreateResultFile(output_path, like, permissions));
}

std::unique_ptr<OutputFolder> ReportedIdentityFileSystem::OpenOutputFolder(
    const std::string& path) {
  return std::make_unique<ReportedOutputFolder>(base_.OpenOutputFolder(path), *this);
}

std::unique_ptr<Folder> ReportedIdentityFileSystem::OpenFolder(const std::string& path) {
  return std::make_unique<ReportedFolder>(base_.OpenFolder(path), *this);
}

std::optional<FolderIdentity> ReportedIdentityFileSystem::IdentityOfFolder(
    const std::string& path) {
  std::optional<FolderIdentity> identity = base_.IdentityOfFolder(path);
  if (identity) identity = Reported(*identity, true);
  return identity;
}

}  // namespace tailsweep
