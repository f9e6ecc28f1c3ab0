#include "engine/file_trimming.h"

#include <algorithm>

#include "engine/text_blocks.h"
#include "engine/trailing_breaks.h"
#include "filelist/path_rules.h"

namespace tailsweep {

namespace {

// The length of the break run that ends the file's first `size` bytes,
// reading backwards from the end: a small tail first, then whole blocks.
std::uint64_t MeasureTail(File& file, std::uint64_t size) {
  std::uint64_t breaks = 0;
  std::uint64_t end = size;
  std::size_t chunk = 4096;
  std::string buffer;
  while (end > 0) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(end, chunk));
    buffer.resize(n);
    if (file.ReadAt(end - n, buffer.data(), n) != n)
      throw FileError(
          error_number::kPathFileAccessError,
          "Cannot read \"" + file.path() + "\": the file became shorter while it was read.",
          FileStage::kRead);
    std::size_t run = CountTrailingBreakBytes(buffer);
    breaks += run;
    if (run < n) break;
    end -= n;
    chunk = TextBlockSize;
  }
  return breaks;
}

FileError NotARegularOutput(const std::string& path, FileKind kind) {
  return FileError(error_number::kPathFileAccessError,
                   "Cannot write \"" + path + "\": it is " +
                       (kind == FileKind::kFolder ? "a folder." : "not a regular file."),
                   FileStage::kWrite);
}

}  // namespace

MeasuredFile::MeasuredFile(FileSystem& fs, std::string path, std::unique_ptr<File> file)
    : fs_(&fs), path_(std::move(path)), file_(std::move(file)), info_(file_->Info()) {
  breaks_ = MeasureTail(*file_, info_.size);
}

MeasuredFile MeasuredFile::Open(FileSystem& fs, const std::string& path, Access access) {
  bool in_place = access == Access::kInPlace;
  MeasuredFile file(fs, path, in_place ? fs.OpenForUpdate(path) : fs.OpenForReading(path));
  file.writable_ = in_place;
  return file;
}

void MeasuredFile::TrimInPlace() {
  if (!writable_) throw std::logic_error("MeasuredFile::TrimInPlace needs Access::kInPlace.");
  if (breaks_ > 0) file_->Truncate(kept());
}

void MeasuredFile::WriteInto(File& out) {
  fs_->CopyRange(*file_, 0, kept(), out);
  out.Close();
}

void MeasuredFile::TrimSameFileAt(const std::string& output_path) {
  if (writable_) return TrimInPlace();
  auto update = fs_->OpenForUpdate(output_path);
  if (!(update->Info().identity == info_.identity))
    throw FileError(error_number::kPathFileAccessError,
                    "Cannot write \"" + output_path + "\": it was replaced while being written.",
                    FileStage::kWrite);
  if (breaks_ > 0) update->Truncate(kept());
}

void MeasuredFile::WriteKeptTo(const std::string& output_path) {
  std::optional<FileInfo> existing = fs_->Stat(output_path);
  if (existing && existing->identity == info_.identity) return TrimSameFileAt(output_path);
  if (existing && existing->kind != FileKind::kRegular)
    throw NotARegularOutput(output_path, existing->kind);
  std::string target = existing && existing->is_link ? fs_->ResolveLink(output_path) : output_path;

  if (!existing) {
    // Nothing to keep: write the new file under its own name, removing it again
    // when it cannot be completed.
    if (auto created = fs_->CreateNewFile(target)) {
      try {
        WriteInto(*created);
      } catch (...) {
        fs_->RemoveFile(target);
        throw;
      }
      return;
    }
  }
  auto temp = fs_->CreateTempFile(FolderOfPath(target), FileNameOfPath(target),
                                  existing ? &*existing : nullptr);
  try {
    WriteInto(*temp);
    fs_->Rename(temp->path(), target);
  } catch (...) {
    fs_->RemoveFile(temp->path());
    throw;
  }
}

std::uint64_t MeasureTrailingBreaks(FileSystem& fs, const std::string& path) {
  return MeasuredFile::Open(fs, path, MeasuredFile::Access::kReadOnly).trailing_breaks();
}

std::uint64_t MeasureTrailingBreaks(const std::string& path) {
  return MeasureTrailingBreaks(DefaultFileSystem(), path);
}

std::uint64_t TrimFileInPlace(FileSystem& fs, const std::string& path) {
  MeasuredFile file = MeasuredFile::Open(fs, path, MeasuredFile::Access::kInPlace);
  file.TrimInPlace();
  return file.trailing_breaks();
}

std::uint64_t TrimFileInPlace(const std::string& path) {
  return TrimFileInPlace(DefaultFileSystem(), path);
}

std::uint64_t TrimFileInto(FileSystem& fs, const std::string& source,
                           const std::string& output_path) {
  MeasuredFile file = MeasuredFile::Open(fs, source, MeasuredFile::Access::kReadOnly);
  file.WriteKeptTo(output_path);
  return file.trailing_breaks();
}

std::uint64_t TrimFileInto(const std::string& source, const std::string& output_path) {
  return TrimFileInto(DefaultFileSystem(), source, output_path);
}

}  // namespace tailsweep
