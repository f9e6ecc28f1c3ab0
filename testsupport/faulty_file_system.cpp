/*
 * Wraps the files, folders and output folders of another file system, so each read, write,
 * shortening, naming, listing and copy first consults the switches and hooks on the shared
 * FaultyFileSystem. A faulty folder wraps the files and sub-folders it opens the same way, so the
 * switches follow a walk at any depth. A fault is made by passing a shortened range to the real
 * call and then throwing. The bytes before the fault really reach the file, as on a failing
 * device. Hooks taken with TakeHook run once; the others run on every call.
 */
#include "testsupport/faulty_file_system.h"

#include <cerrno>
#include <utility>

#include "engine/port/path_rules.h"
#include "testsupport/forwarding_layers.h"

namespace tailsweep {

namespace {

// Read faults carry EIO at the read stage, and write faults carry ENOSPC at the write stage.
FileError ReadFault(const std::string& path) {
  return FileError(ErrorFromErrno(EIO, "read", path), FileStage::kRead);
}

FileError WriteFault(const std::string& path) {
  return FileError(ErrorFromErrno(ENOSPC, "write", path), FileStage::kWrite);
}

class FaultyFile : public ForwardingFile {
 public:
  FaultyFile(std::unique_ptr<File> base, FaultyFileSystem& switches)
      : ForwardingFile(std::move(base)), switches_(switches) {}

  std::uint64_t CurrentSize() override {
    // The hook runs before the query, so bytes it appends show in the size returned.
    if (auto hook = switches_.TakeHook(switches_.before_size_query)) hook(path());
    return base().CurrentSize();
  }

  // The number of bytes from `offset` that can be read before the bad byte.
  std::uint64_t ReadableFrom(std::uint64_t offset, std::uint64_t size) const {
    if (switches_.fail_read_at < 0 || !switches_.Applies(path())) return size;
    std::uint64_t bad = static_cast<std::uint64_t>(switches_.fail_read_at);
    // With fail_read_at = 100, a read at offset 40 of 100 bytes gets 60. A read at offset 100 gets
    // 0, and one starting past byte 100 reads in full.
    if (offset > bad || offset + size <= bad) return size;
    return bad - offset;
  }

  // The number of further bytes that may be written before the write fault.
  std::uint64_t WritableNow(std::uint64_t size) const {
    if (switches_.fail_writes_at < 0 || !switches_.Applies(path())) return size;
    std::uint64_t limit = static_cast<std::uint64_t>(switches_.fail_writes_at);
    // written_ counts the bytes this file passed through Write, WriteAt and CopyRange. With
    // fail_writes_at = 10 and 8 already written, a 5-byte write passes 2.
    return written_ >= limit ? 0 : std::min(size, limit - written_);
  }

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t allowed = static_cast<std::size_t>(ReadableFrom(offset, size));
    std::size_t got = base().ReadAt(offset, buffer, allowed);
    // The fault is thrown only when the base filled the shortened range and the file holds bytes
    // past it. A read that was cut short only by the end of the file returns short without a
    // fault.
    if (got == allowed && allowed < size && base().Info().size > offset + allowed)
      throw ReadFault(path());
    return got;
  }

  void Write(std::string_view bytes) override {
    std::size_t allowed = static_cast<std::size_t>(WritableNow(bytes.size()));
    base().Write(bytes.substr(0, allowed));
    written_ += allowed;
    // The allowed prefix is already written before the throw, so the file holds exactly the bytes
    // up to the limit.
    if (allowed < bytes.size()) throw WriteFault(path());
  }

  void WriteAt(std::uint64_t offset, std::string_view bytes) override {
    std::size_t allowed = static_cast<std::size_t>(WritableNow(bytes.size()));
    base().WriteAt(offset, bytes.substr(0, allowed));
    written_ += allowed;
    if (allowed < bytes.size()) throw WriteFault(path());
    // The hook runs only after a write that passed every byte.
    if (auto hook = switches_.TakeHook(switches_.after_write_at)) hook(path());
  }

  void Truncate(std::uint64_t size) override {
    if (switches_.fail_truncate && switches_.Applies(path()))
      throw FileError(ErrorFromErrno(EIO, "shorten", path()), FileStage::kWrite);
    base().Truncate(size);
  }

  // CopyRange writes through the base file, so it reports its bytes here to keep the write limit
  // counting copied bytes too.
  void AddWritten(std::uint64_t count) { written_ += count; }

 private:
  FaultyFileSystem& switches_;
  std::uint64_t written_ = 0;
};

class FaultyFolder : public ForwardingFolder {
 public:
  FaultyFolder(std::unique_ptr<Folder> base, FaultyFileSystem& switches)
      : ForwardingFolder(std::move(base)), switches_(switches) {}

  std::vector<DirectoryEntry> Entries() override {
    // The check comes before forwarding, so a failing listing never reaches the wrapped folder.
    if (switches_.FailsListing(path())) throw ErrorFromErrno(EIO, "list folder", path());
    return ForwardingFolder::Entries();
  }
  int FileAttributes(const DirectoryEntry& entry) override {
    if (switches_.before_file_attributes) switches_.before_file_attributes(PathOf(entry));
    return ForwardingFolder::FileAttributes(entry);
  }
  std::unique_ptr<File> OpenFile(const std::string& name, bool for_update,
                                 bool follow_link) override {
    // A DirectoryEntry holding only the name gives the file's full path for the hook.
    const std::string path = PathOf({name});
    if (auto hook = switches_.TakeHook(switches_.before_open_file)) hook(path);
    std::unique_ptr<File> file =
        switches_.Wrap(ForwardingFolder::OpenFile(name, for_update, follow_link), for_update);
    if (switches_.after_open) switches_.after_open(path);
    return file;
  }

 protected:
  // Sub-folders opened through this folder are wrapped too, sharing the same switches.
  std::unique_ptr<Folder> WrapSubFolder(std::unique_ptr<Folder> sub) override {
    return std::make_unique<FaultyFolder>(std::move(sub), switches_);
  }

 private:
  std::string PathOf(const DirectoryEntry& entry) const {
    const std::string& folder = path();
    // Folder "T/B/" or "T/B" with entry "x" both give "T/B/x".
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + entry.name;
  }

  FaultyFileSystem& switches_;
};

class FaultyOutputFolder : public ForwardingOutputFolder {
 public:
  FaultyOutputFolder(std::unique_ptr<OutputFolder> base, FaultyFileSystem& switches)
      : ForwardingOutputFolder(std::move(base)), switches_(switches) {}

  bool CreateFolder(const std::string& name, std::uint32_t permissions) override {
    if (switches_.before_create_folder) switches_.before_create_folder(PathOf(name));
    return ForwardingOutputFolder::CreateFolder(name, permissions);
  }

 protected:
  std::unique_ptr<File> WrapFile(std::unique_ptr<File> file) override {
    // Every file from an output folder is counted as opened for writing.
    return switches_.Wrap(std::move(file), true);
  }
  std::unique_ptr<OutputFolder> WrapSubFolder(std::unique_ptr<OutputFolder> sub) override {
    return std::make_unique<FaultyOutputFolder>(std::move(sub), switches_);
  }

 private:
  FaultyFileSystem& switches_;
};

}  // namespace

std::unique_ptr<OutputFolder> FaultyFileSystem::OpenOutputFolder(const std::string& path) {
  return std::make_unique<FaultyOutputFolder>(base_.OpenOutputFolder(path), *this);
}

bool FaultyFileSystem::FailsListing(const std::string& path) {
  // A folder reached from its parent is named without the final "/".
  if (!fail_listings_of.empty() &&
      WithoutFinalSeparators(path) == WithoutFinalSeparators(fail_listings_of))
    return true;
  if (!Applies(path)) return false;
  // listings_ counts only listings the switches apply to. With fail_listing_at = 2 the second one
  // fails, and a negative setting never equals a count that starts at 1.
  return ++listings_ == fail_listing_at;
}

std::unique_ptr<Folder> FaultyFileSystem::OpenFolder(const std::string& path) {
  if (before_open_folder) before_open_folder(path);
  return std::make_unique<FaultyFolder>(base_.OpenFolder(path), *this);
}

std::unique_ptr<File> FaultyFileSystem::Wrap(std::unique_ptr<File> file, bool for_writing) {
  if (!file) return nullptr;
  if (for_writing) ++opened_for_writing;
  return std::make_unique<FaultyFile>(std::move(file), *this);
}

std::unique_ptr<File> FaultyFileSystem::OpenForReading(const std::string& path) {
  // Files opened for reading are wrapped without being counted as opened for writing.
  std::unique_ptr<File> file = Wrap(base_.OpenForReading(path));
  if (after_open) after_open(path);
  return file;
}

std::unique_ptr<File> FaultyFileSystem::OpenForUpdate(const std::string& path) {
  std::unique_ptr<File> file = Wrap(base_.OpenForUpdate(path), true);
  if (after_open) after_open(path);
  return file;
}

std::unique_ptr<File> FaultyFileSystem::OpenExistingForWriting(const std::string& path) {
  return Wrap(base_.OpenExistingForWriting(path), true);
}

std::unique_ptr<File> FaultyFileSystem::CreateResultFile(const std::string& output_path,
                                                         const FileInfo* like,
                                                         std::uint32_t permissions) {
  return Wrap(base_.CreateResultFile(output_path, like, permissions), true);
}

void FaultyFileSystem::NameResultFile(File& result, NameMode mode) {
  if (fail_naming && Applies(result.path()))
    throw FileError(ErrorFromErrno(EIO, "create", result.path()), FileStage::kWrite);
  // The wrapped layer gets its own file back, so `result` must be a file this wrapper returned;
  // otherwise dynamic_cast throws std::bad_cast.
  base_.NameResultFile(dynamic_cast<FaultyFile&>(result).base(), mode);
}

void FaultyFileSystem::CopyRange(File& from, std::uint64_t offset, std::uint64_t length, File& to) {
  ++copies;
  auto& in = dynamic_cast<FaultyFile&>(from);
  auto& out = dynamic_cast<FaultyFile&>(to);
  // Copy what the switches allow with the real call, then fail like a disk.
  std::uint64_t allowed = std::min(in.ReadableFrom(offset, length), out.WritableNow(length));
  std::function<void()> hook = TakeHook(midway_through_copy);
  // With a midway hook, the copy is split so the hook runs between the two base copies: 31 allowed
  // bytes go as 15, then 16.
  std::uint64_t first = hook ? allowed / 2 : allowed;
  base_.CopyRange(in.base(), offset, first, out.base());
  if (hook) hook();
  base_.CopyRange(in.base(), offset + first, allowed - first, out.base());
  out.AddWritten(allowed);
  if (allowed == length) return;
  // When the read limit is the smaller limit, or the two are equal, the read fault wins.
  if (in.ReadableFrom(offset, length) == allowed) throw ReadFault(in.path());
  throw WriteFault(out.path());
}

}  // namespace tailsweep
