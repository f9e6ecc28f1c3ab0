// Files, folders, output folders and file systems that hand every call to
// the ones they wrap: the base of the test wrappers (faults, reported identities), which
// override only what they change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/port/file_system.h"

namespace tailsweep {

// Owns the wrapped file and passes each call through unchanged. A subclass overrides only the
// calls it alters and reaches the real file through base().
class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> base) : base_(std::move(base)) {}

  File& base() { return *base_; }
  // The wrapped file of `file` when it is a wrapper, else `file` itself.
  static File& Unwrapped(File& file) {
    // Strips one layer only: for a wrapper around a wrapper, it returns the inner wrapper.
    auto* wrapper = dynamic_cast<ForwardingFile*>(&file);
    return wrapper ? wrapper->base() : file;
  }

  const std::string& path() const override { return base_->path(); }
  FileInfo Info() override { return base_->Info(); }
  std::uint64_t CurrentSize() override { return base_->CurrentSize(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return base_->ReadAt(offset, buffer, size);
  }
  void Write(std::string_view bytes) override { base_->Write(bytes); }
  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    base_->WriteAt(offset, bytes);
  }
  void Truncate(std::uint64_t size) override { base_->Truncate(size); }
  void SyncData() override { base_->SyncData(); }
  Lease TakeWriteLease() override { return base_->TakeWriteLease(); }
  void ReleaseLease() override { base_->ReleaseLease(); }
  bool CarryOverTo(File& replacement) override {
    // The replacement is unwrapped so that the base layer gets a file of its own kind. Base layers
    // may test the concrete type; the memory layer's CarryOverTo returns false for any other type.
    return base_->CarryOverTo(Unwrapped(replacement));
  }
  void Close() override { base_->Close(); }

 private:
  std::unique_ptr<File> base_;
};

// Owns the wrapped folder. OpenBelow and OpenFile pass their results through the WrapSubFolder and
// WrapFile hooks, which return them unchanged unless a subclass overrides them, so a wrapper can
// reach everything opened below it.
class ForwardingFolder : public Folder {
 public:
  explicit ForwardingFolder(std::unique_ptr<Folder> base) : base_(std::move(base)) {}

  const std::string& path() const override { return base_->path(); }
  FolderIdentity Identity() const override { return base_->Identity(); }
  std::vector<DirectoryEntry> Entries() override { return base_->Entries(); }
  bool CanOpenFile(const DirectoryEntry& entry) override { return base_->CanOpenFile(entry); }
  std::string WhyFileIsRefused(const DirectoryEntry& entry) override {
    return base_->WhyFileIsRefused(entry);
  }
  int FileAttributes(const DirectoryEntry& entry) override { return base_->FileAttributes(entry); }
  std::optional<FolderFacts> SubFolder(const DirectoryEntry& entry) override {
    return base_->SubFolder(entry);
  }
  std::unique_ptr<Folder> OpenBelow(const std::string& relative, bool follow_last_link) override {
    return WrapSubFolder(base_->OpenBelow(relative, follow_last_link));
  }
  std::unique_ptr<File> OpenFile(const std::string& name, bool for_update,
                                 bool follow_link) override {
    return WrapFile(base_->OpenFile(name, for_update, follow_link));
  }
  std::optional<LinkFacts> Link(const DirectoryEntry& entry) override { return base_->Link(entry); }

 protected:
  // Read-only access for subclasses; the owning pointer stays private.
  const Folder& base() const { return *base_; }
  // What the folders and files opened below this one are wrapped in.
  virtual std::unique_ptr<Folder> WrapSubFolder(std::unique_ptr<Folder> sub) { return sub; }
  virtual std::unique_ptr<File> WrapFile(std::unique_ptr<File> file) { return file; }

 private:
  std::unique_ptr<Folder> base_;
};

// Files it opens or creates go through WrapFile, and sub-folders through
// WrapSubFolder, so that the wrapper reaches everything below it.
class ForwardingOutputFolder : public OutputFolder {
 public:
  // Abstract: both hooks are pure, so every concrete output-folder wrapper must say how files and
  // sub-folders are wrapped.
  explicit ForwardingOutputFolder(std::unique_ptr<OutputFolder> base) : base_(std::move(base)) {}

  const std::string& path() const override { return base_->path(); }
  void NameInMessages(std::string path) override { base_->NameInMessages(std::move(path)); }
  std::optional<FileInfo> Info() override { return base_->Info(); }
  std::optional<std::string> LinkText(const std::string& name) override {
    return base_->LinkText(name);
  }
  std::optional<FileInfo> Stat(const std::string& name) override { return base_->Stat(name); }
  std::unique_ptr<File> OpenExistingForWriting(const std::string& name) override {
    return WrapFile(base_->OpenExistingForWriting(name));
  }
  std::unique_ptr<File> CreateResultFile(const std::string& name, const FileInfo* like,
                                         std::uint32_t permissions) override {
    return WrapFile(base_->CreateResultFile(name, like, permissions));
  }
  bool CreateFolder(const std::string& name, std::uint32_t permissions) override {
    return base_->CreateFolder(name, permissions);
  }
  std::unique_ptr<OutputFolder> OpenSubFolder(const std::string& name) override {
    std::unique_ptr<OutputFolder> sub = base_->OpenSubFolder(name);
    // A null result from the base is returned as null before the hook runs, so WrapSubFolder only
    // ever gets a real folder.
    if (!sub) return nullptr;
    return WrapSubFolder(std::move(sub));
  }

 protected:
  // Receives what OpenExistingForWriting and CreateResultFile return; CreateFolder makes no handle
  // and is not routed through it.
  virtual std::unique_ptr<File> WrapFile(std::unique_ptr<File> file) = 0;
  virtual std::unique_ptr<OutputFolder> WrapSubFolder(std::unique_ptr<OutputFolder> sub) = 0;

 private:
  std::unique_ptr<OutputFolder> base_;
};

// Opening by an earlier Stat is left to FileSystem's own, which opens
// through this layer's plain calls, so that a wrapper's changes apply there
// too.
class ForwardingFileSystem : public FileSystem {
 public:
  // Holds a reference, not ownership, so `base` must outlive the wrapper; the contract fixture
  // declares real_ before fs_ so that it is built first and destroyed last.
  explicit ForwardingFileSystem(FileSystem& base) : base_(base) {}

  std::optional<FileInfo> Stat(const std::string& path) override { return base_.Stat(path); }
  std::unique_ptr<File> OpenForReading(const std::string& path) override {
    return base_.OpenForReading(path);
  }
  std::unique_ptr<File> OpenForUpdate(const std::string& path) override {
    return base_.OpenForUpdate(path);
  }
  std::unique_ptr<File> OpenExistingForWriting(const std::string& path) override {
    return base_.OpenExistingForWriting(path);
  }
  std::unique_ptr<File> CreateResultFile(const std::string& output_path, const FileInfo* like,
                                         std::uint32_t permissions = 0666) override {
    return base_.CreateResultFile(output_path, like, permissions);
  }
  void NameResultFile(File& result, NameMode mode) override {
    // Unwrapped so that the base layer sees its own file type; the memory layer, for one, throws
    // logic_error for a file it did not create.
    base_.NameResultFile(ForwardingFile::Unwrapped(result), mode);
  }
  bool CreateFolder(const std::string& path, std::uint32_t permissions) override {
    return base_.CreateFolder(path, permissions);
  }
  void CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) override {
    // Both ends are unwrapped for the same reason, since the base layer may copy between its own
    // handles.
    base_.CopyRange(ForwardingFile::Unwrapped(from), offset, length, ForwardingFile::Unwrapped(to));
  }
  std::unique_ptr<OutputFolder> OpenOutputFolder(const std::string& path) override {
    // The returned output folder is the base's own and is not wrapped here; a subclass that must
    // reach into output folders overrides this call.
    return base_.OpenOutputFolder(path);
  }
  bool TellsOwners() const override { return base_.TellsOwners(); }
  bool UserMayRead(std::uint32_t user, const FileInfo& info) override {
    return base_.UserMayRead(user, info);
  }
  std::unique_ptr<Folder> OpenFolder(const std::string& path) override {
    return base_.OpenFolder(path);
  }
  std::optional<FolderIdentity> IdentityOfFolder(const std::string& path) override {
    return base_.IdentityOfFolder(path);
  }
  std::string WhyNotAFolder(const std::string& path) override { return base_.WhyNotAFolder(path); }
  int AttributesOfPath(const std::string& path) override { return base_.AttributesOfPath(path); }
  bool CanOpenAsFile(const std::string& path) override { return base_.CanOpenAsFile(path); }

 protected:
  // Protected so that subclasses can call the real layer directly, for example after injecting a
  // change.
  FileSystem& base_;
};

}  // namespace tailsweep
