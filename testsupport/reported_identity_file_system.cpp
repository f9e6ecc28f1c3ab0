#include "testsupport/reported_identity_file_system.h"

#include <utility>

namespace tailsweep {

namespace {

class ReportedFile : public File {
 public:
  ReportedFile(std::unique_ptr<File> base, ReportedIdentityFileSystem& fs)
      : base_(std::move(base)), fs_(fs) {}

  File& base() { return *base_; }
  const std::string& path() const override { return base_->path(); }
  FileInfo Info() override { return fs_.Reported(base_->Info()); }
  std::uint64_t CurrentSize() override { return base_->CurrentSize(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return base_->ReadAt(offset, buffer, size);
  }
  void Write(std::string_view bytes) override { base_->Write(bytes); }
  void Truncate(std::uint64_t size) override { base_->Truncate(size); }
  Lease TakeWriteLease() override { return base_->TakeWriteLease(); }
  void ReleaseLease() override { base_->ReleaseLease(); }
  bool CarryOverTo(File& replacement) override {
    return base_->CarryOverTo(dynamic_cast<ReportedFile&>(replacement).base());
  }
  void Close() override { base_->Close(); }

 private:
  std::unique_ptr<File> base_;
  ReportedIdentityFileSystem& fs_;
};

class ReportedFolder : public Folder {
 public:
  ReportedFolder(std::unique_ptr<Folder> base, ReportedIdentityFileSystem& fs)
      : base_(std::move(base)), fs_(fs) {}

  const std::string& path() const override { return base_->path(); }
  FolderIdentity Identity() const override { return fs_.Reported(base_->Identity(), true); }
  std::vector<DirectoryEntry> Entries() override { return base_->Entries(); }
  bool CanOpenFile(const DirectoryEntry& entry) override { return base_->CanOpenFile(entry); }
  std::string WhyFileIsRefused(const DirectoryEntry& entry) override {
    return base_->WhyFileIsRefused(entry);
  }
  int FileAttributes(const DirectoryEntry& entry) override { return base_->FileAttributes(entry); }
  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) override {
    std::optional<FolderFacts> facts = base_->SubFolder(entry);
    if (facts) facts->identity = fs_.Reported(facts->identity, true);
    return facts;
  }

 private:
  std::unique_ptr<Folder> base_;
  ReportedIdentityFileSystem& fs_;
};

class ReportedOutputFolder : public OutputFolder {
 public:
  ReportedOutputFolder(std::unique_ptr<OutputFolder> base, ReportedIdentityFileSystem& fs)
      : base_(std::move(base)), fs_(fs) {}

  const std::string& path() const override { return base_->path(); }
  std::optional<FileInfo> Stat(const std::string& name) override {
    std::optional<FileInfo> info = base_->Stat(name);
    if (info) info = fs_.Reported(*info);
    return info;
  }
  std::unique_ptr<File> OpenExistingForWriting(const std::string& name) override {
    return fs_.Wrap(base_->OpenExistingForWriting(name));
  }
  std::unique_ptr<File> CreateResultFile(const std::string& name, const FileInfo* like,
                                         std::uint32_t permissions) override {
    return fs_.Wrap(base_->CreateResultFile(name, like, permissions));
  }
  bool CreateFolder(const std::string& name, std::uint32_t permissions) override {
    return base_->CreateFolder(name, permissions);
  }
  std::unique_ptr<OutputFolder> OpenSubFolder(const std::string& name) override {
    auto sub = base_->OpenSubFolder(name);
    if (!sub) return nullptr;
    return std::make_unique<ReportedOutputFolder>(std::move(sub), fs_);
  }

 private:
  std::unique_ptr<OutputFolder> base_;
  ReportedIdentityFileSystem& fs_;
};

File& BaseOf(File& file) { return dynamic_cast<ReportedFile&>(file).base(); }

}  // namespace

FileIdentity ReportedIdentityFileSystem::Reported(const FileIdentity& told, bool folder) {
  switch (report_) {
    case IdentityReport::kTrue:
      return told;
    case IdentityReport::kConstantForFiles:
      return folder ? told : FileIdentity{told.device, 4242};
    case IdentityReport::kChangingEveryCall:
      return FileIdentity{told.device, ++calls_, 0x5eed};
    case IdentityReport::kUnknown:
      return FileIdentity::Unknown(told.device);
    case IdentityReport::kConstantForFolders:
      return folder ? FileIdentity{told.device, 4242} : told;
  }
  return told;
}

FileInfo ReportedIdentityFileSystem::Reported(FileInfo info) {
  info.identity = Reported(info.identity, info.kind == FileKind::kFolder);
  return info;
}

std::unique_ptr<File> ReportedIdentityFileSystem::Wrap(std::unique_ptr<File> file) {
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

void ReportedIdentityFileSystem::NameResultFile(File& result, NameMode mode) {
  base_.NameResultFile(BaseOf(result), mode);
}

void ReportedIdentityFileSystem::CopyRange(File& from, std::uint64_t offset, std::uint64_t length,
                                           File& to) {
  base_.CopyRange(BaseOf(from), offset, length, BaseOf(to));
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
