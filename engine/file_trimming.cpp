#include "engine/file_trimming.h"

#include <algorithm>

#include "engine/lease_scope.h"
#include "engine/port/path_rules.h"

namespace tailsweep {

namespace {

FileError NotARegularOutput(const std::string& path, FileKind kind) {
  return FileError(ErrorKind::kNotRegularFile,
                   "Cannot write \"" + path + "\": it is " +
                       (kind == FileKind::kFolder ? "a folder." : "not a regular file."),
                   FileStage::kWrite);
}

}  // namespace

MeasuredFile::MeasuredFile(FileSystem& fs, std::string path, std::unique_ptr<File> file)
    : fs_(&fs), path_(std::move(path)), file_(std::move(file)), info_(file_->Info()) {
  run_ = MeasureTrailingRun(*file_, info_.size);
  target_ = TargetEndingOf(*file_, info_.size, run_, policy_);
}

void MeasuredFile::SetPolicy(const FinalBreak& policy) {
  policy_ = policy;
  if (!keep_whole_) target_ = TargetEndingOf(*file_, info_.size, run_, policy_);
}

void MeasuredFile::Remeasure(File& file, std::uint64_t size) {
  info_.size = size;
  run_ = MeasureTrailingRun(file, size);
  target_ = TargetEndingOf(file, size, run_, policy_);
}

MeasuredFile MeasuredFile::Open(FileSystem& fs, const std::string& path, Access access,
                                const FileInfo* stat) {
  bool in_place = access == Access::kInPlace;
  std::unique_ptr<File> opened;
  if (stat)
    opened =
        in_place ? fs.OpenForUpdateAfterStat(path, *stat) : fs.OpenForReadingAfterStat(path, *stat);
  else
    opened = in_place ? fs.OpenForUpdate(path) : fs.OpenForReading(path);
  MeasuredFile file(fs, path, std::move(opened));
  file.writable_ = in_place;
  return file;
}

MeasuredFile MeasuredFile::Measure(FileSystem& fs, std::unique_ptr<File> opened, Access access) {
  std::string path = opened->path();
  MeasuredFile file(fs, std::move(path), std::move(opened));
  file.writable_ = access == Access::kInPlace;
  return file;
}

std::string MeasuredFile::ReadHead(std::size_t limit) const {
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(limit, info_.size)), '\0');
  head.resize(file_->ReadAt(0, head.data(), head.size()));
  return head;
}

void MeasuredFile::TrimInPlace(CutWitness* witness) {
  if (!writable_) throw std::logic_error("MeasuredFile::TrimInPlace needs Access::kInPlace.");
  ShortenMeasured(*file_, witness);
}

void MeasuredFile::Witness(CutWitness& witness) {
  if (keep_whole_ || !changes()) return;
  witness.BeforeCut(*file_, path_, info_.identity, info_.size, kept(), target_.append);
}

void MeasuredFile::ShortenMeasured(File& file, CutWitness* witness) {
  // A file kept whole is not measured again: nothing of it is ever cut.
  if (keep_whole_) return file.Close();
  // Under the lease no other program can open the file until it is cut; a
  // file open elsewhere already refuses the lease and stays as it is. Without
  // a lease, measure again while the size moves; a file that never settles
  // is left as it is rather than cut by a guess.
  LeaseScope lease(file);
  bool measured_again = false;
  for (int attempt = 0;; ++attempt) {
    std::uint64_t size = file.CurrentSize();
    if (size == info_.size) break;
    measured_again = true;
    if (attempt == 100)
      throw FileError(ErrorKind::kOther,
                      "Cannot shorten \"" + path_ + "\": another program keeps changing it.",
                      FileStage::kWrite);
    Remeasure(file, size);
  }
  // A change measured again is not the one told earlier.
  if (witness && changes() && measured_again)
    witness->BeforeCut(file, path_, info_.identity, info_.size, kept(), target_.append);
  if (kept() < info_.size) file.Truncate(kept());
  if (!target_.append.empty()) AppendTo(file, info_.size);
  // Done with the file: closing it now ends the lease, one call fewer than
  // releasing it first.
  file.Close();
}

void MeasuredFile::AppendTo(File& file, std::uint64_t size) {
  // One write of a break of at most eight bytes: a kill leaves the file as
  // it was or with the whole break. A write that fails part-way is undone.
  try {
    file.WriteAt(size, target_.append);
  } catch (const FileError&) {
    try {
      file.Truncate(size);
    } catch (const FileError&) {
      // The first failure is the one told.
    }
    throw;
  }
}

namespace {

// Whether two open files hold the same bytes now, read in blocks.
bool SameBytes(File& a, File& b) {
  std::uint64_t size = a.CurrentSize();
  if (b.CurrentSize() != size) return false;
  constexpr std::size_t kBlock = 1 << 16;
  std::string block_a(kBlock, '\0'), block_b(kBlock, '\0');
  for (std::uint64_t at = 0; at < size; at += kBlock) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size - at));
    std::size_t got = a.ReadAt(at, block_a.data(), want);
    if (b.ReadAt(at, block_b.data(), want) != got || block_a.compare(0, got, block_b, 0, got) != 0)
      return false;
    if (got < want) break;
  }
  return true;
}

}  // namespace

void MeasuredFile::TrimSameFile(const std::string& output_path) {
  if (writable_ && output_path == path_) return TrimInPlace();
  // The identities say the output is the source; it is shortened through
  // the output's own path, so that the file cut is the output whatever the
  // identities are worth. They are compared again with both files open.
  auto update = fs_->OpenForUpdate(output_path);
  if (!(update->Info().identity == info_.identity))
    throw FileError(ErrorKind::kOther,
                    "Cannot write \"" + output_path + "\": it was replaced while being written.",
                    FileStage::kWrite);
  // Reached by another path, the output is the source only if it holds the
  // same bytes: a system that tells one identity for two files (a share
  // that reports the same index for all) must not have another file cut.
  // Cutting a copy with the same bytes gives the same result.
  if (output_path != path_ && !SameBytes(*file_, *update))
    throw FileError(ErrorKind::kOther,
                    "Cannot write \"" + output_path +
                        "\": the system tells the same identity for it as for \"" + path_ +
                        "\", yet they hold different bytes.",
                    FileStage::kWrite);
  file_.reset();  // a second open of our own would refuse the lease
  ShortenMeasured(*update);
}

FileInfo MeasuredFile::WriteNewOutput(OutputFolder& folder, const std::string& name) {
  // As a copy does: the source's permission bits, less the umask.
  auto result = folder.CreateResultFile(name, nullptr, info_.permissions & 0777);
  fs_->CopyRange(*file_, 0, kept(), *result);
  if (!target_.append.empty()) result->WriteAt(kept(), target_.append);
  fs_->NameResultFile(*result, FileSystem::NameMode::kNew);
  FileInfo written = result->Info();
  result->Close();
  return written;
}

namespace {

// The hidden file that replaces the existing output `name` of `folder`. A
// folder that refuses it is named: the output itself exists and may be written.
std::unique_ptr<File> CreateReplacement(OutputFolder& folder, const std::string& name,
                                        const FileInfo& existing) {
  try {
    return folder.CreateResultFile(name, &existing);
  } catch (const FileError& e) {
    if (e.kind() != ErrorKind::kPermissionDenied) throw;
    const std::string output_path = folder.PathOf(name);
    std::string why = e.cause().empty() ? "" : ": " + e.cause();
    throw FileError(
        PlatformError(e.kind(),
                      "Cannot replace \"" + output_path + "\": the folder \"" +
                          FolderOfPath(output_path) + "\" refused the replacement" + why + ".",
                      e.cause(), e.path()),
        e.stage());
  }
}

}  // namespace

FileInfo MeasuredFile::ReplaceOutput(OutputFolder& folder, const std::string& name,
                                     const FileInfo& existing, RunLedger* ledger) {
  // Opening it for writing asks the kernel whether this user may change it.
  auto out = folder.OpenExistingForWriting(name);
  FileInfo target = out->Info();
  // Read again through the open file, the identity must agree: one that
  // changes between two reads of the same file (as some shares report it)
  // can tell nothing about which file this is, a source of the run included.
  if (!(target.identity == existing.identity))
    throw FileError(ErrorKind::kOther,
                    "Cannot write \"" + folder.PathOf(name) +
                        "\": its identity changed while it was examined, so it cannot be told "
                        "from the files of this run's list.",
                    FileStage::kWrite);
  if (ledger) ledger->CheckReplace(target, folder.PathOf(name), path_, info_.identity);
  // Another user's output keeps its owner, who could then read the result:
  // written only when that user may read the source too.
  if (!target.owned_by_runner && target.owner != 0 && !fs_->UserMayRead(target.owner, info_))
    throw FileError(ErrorKind::kPermissionDenied,
                    "Cannot write \"" + folder.PathOf(name) +
                        "\": it belongs to another user who may not read \"" + path_ + "\".",
                    FileStage::kWrite);
  if (!existing.is_link && target.owned_by_runner && target.hard_links == 1) {
    auto result = CreateReplacement(folder, name, target);
    // Whatever cannot be carried over (a group the user is not in, a label
    // only the system sets) makes it a rewrite instead, which keeps it all.
    if (out->CarryOverTo(*result)) {
      fs_->CopyRange(*file_, 0, kept(), *result);
      if (!target_.append.empty()) result->WriteAt(kept(), target_.append);
      fs_->NameResultFile(*result, FileSystem::NameMode::kReplace);
      FileInfo written = result->Info();
      result->Close();
      return written;
    }
  }
  // A link stays a link and another owner's file keeps its owner, mode,
  // links and attributes, as a copy over it would: the kept prefix, then the cut.
  fs_->CopyRange(*file_, 0, kept(), *out);
  if (!target_.append.empty()) out->WriteAt(kept(), target_.append);
  out->Truncate(kept() + added());
  FileInfo written = out->Info();
  out->Close();
  return written;
}

void MeasuredFile::WriteKeptTo(OutputFolder& folder, const std::string& name, RunLedger* ledger) {
  const std::string output_path = folder.PathOf(name);
  std::optional<FileInfo> existing = folder.Stat(name);
  // Only the user's own links are followed, even to the source itself.
  if (existing && existing->link_by_another_user)
    throw FileError(ErrorKind::kPermissionDenied,
                    "Cannot write \"" + output_path + "\": it is a link that another user placed.",
                    FileStage::kWrite);
  if (existing && existing->identity == info_.identity) return TrimSameFile(output_path);
  if (existing && existing->kind != FileKind::kRegular)
    throw NotARegularOutput(output_path, existing->kind);
  // Without identities, an existing output might be the source itself.
  if (existing && (!existing->identity.known || !info_.identity.known))
    throw FileError(ErrorKind::kOther,
                    "Cannot write \"" + output_path +
                        "\": the system tells no identity for it or for \"" + path_ +
                        "\", so it might be the source itself.",
                    FileStage::kWrite);
  FileInfo written =
      existing ? ReplaceOutput(folder, name, *existing, ledger) : WriteNewOutput(folder, name);
  if (ledger) ledger->AddResult(written, path_, info_.identity);
}

void MeasuredFile::WriteKeptToWhereNothingWas(OutputFolder& folder, const std::string& name,
                                              RunLedger* ledger) {
  FileInfo written;
  try {
    written = WriteNewOutput(folder, name);
  } catch (const FileError& e) {
    // Something has that name now, or a link nobody may follow: the result
    // made is gone again, and the existing output decides, as always.
    if (e.kind() != ErrorKind::kAlreadyExists && e.kind() != ErrorKind::kPermissionDenied) throw;
    return WriteKeptTo(folder, name, ledger);
  }
  if (ledger) ledger->AddResult(written, path_, info_.identity);
}

void MeasuredFile::WriteKeptTo(const std::string& output_path, RunLedger* ledger) {
  std::unique_ptr<OutputFolder> folder = fs_->OpenOutputFolder(FolderOfPath(output_path));
  WriteKeptTo(*folder, FileNameOfPath(output_path), ledger);
}

std::uint64_t MeasureTrailingBreaks(FileSystem& fs, const std::string& path) {
  return MeasuredFile::Open(fs, path, MeasuredFile::Access::kReadOnly).trailing_breaks();
}

std::uint64_t TrimFileInPlace(FileSystem& fs, const std::string& path) {
  MeasuredFile file = MeasuredFile::Open(fs, path, MeasuredFile::Access::kInPlace);
  file.TrimInPlace();
  return file.trailing_breaks();
}

std::uint64_t TrimFileInto(FileSystem& fs, const std::string& source,
                           const std::string& output_path, RunLedger* ledger) {
  MeasuredFile file = MeasuredFile::Open(fs, source, MeasuredFile::Access::kReadOnly);
  file.WriteKeptTo(output_path, ledger);
  return file.trailing_breaks();
}

}  // namespace tailsweep
