#include "journal/undo.h"

#include <algorithm>
#include <set>

#include "engine/lease_scope.h"
#include "journal/break_runs.h"

namespace tailsweep::journal {

namespace {

constexpr std::size_t kBlock = 1 << 16;

UndoOutcome Left(UndoOutcome::Kind kind, const std::string& path, const std::string& why) {
  return {kind, path, 0, "\"" + path + "\" " + why};
}

// Why the file at the record's path is no longer the one the run changed;
// empty when it is.
std::string NoLongerTheFile(FileSystem& fs, const ChangeRecord& record) {
  std::optional<FileInfo> info = fs.Stat(record.path);
  if (!info) return "no longer exists";
  if (info->is_link) return "is a link now";
  if (info->kind == FileKind::kFolder) return "is a folder now";
  if (info->kind != FileKind::kRegular) return "is not a regular file now";
  if (!record.identity.known) return "has no identity the system tells, so it cannot be checked";
  if (!(info->identity == record.identity)) return "is another file now";
  return "";
}

// Whether the bytes of `file` from `shorter` to `size` are the first of the record's.
bool MatchesRecord(File& file, const ChangeRecord& record, std::uint64_t shorter,
                   std::uint64_t size) {
  std::string tail(record.tail_length, '\0');
  if (file.ReadAt(shorter - record.tail_length, tail.data(), tail.size()) != tail.size() ||
      TailChecksum(tail) != record.tail_checksum)
    return false;
  std::string block(kBlock, '\0');
  for (std::uint64_t at = shorter; at < size; at += kBlock) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size - at));
    if (file.ReadAt(at, block.data(), want) != want ||
        block.compare(0, want, BytesOfRuns(record.bytes, at - shorter, want)) != 0)
      return false;
  }
  return true;
}

UndoOutcome UndoRecord(FileSystem& fs, const ChangeRecord& record, bool dry_run) {
  const std::string& path = record.path;
  std::string gone = NoLongerTheFile(fs, record);
  if (!gone.empty()) return Left(UndoOutcome::Kind::kSkipped, path, gone);
  std::unique_ptr<File> file = dry_run ? fs.OpenForReading(path) : fs.OpenForUpdate(path);
  // Asked again with the file open: the one opened is the one checked.
  if (!(file->Info().identity == record.identity))
    return Left(UndoOutcome::Kind::kSkipped, path, "is another file now");
  // No other program opens or changes it while it is checked and written.
  std::optional<LeaseScope> lease;
  if (!dry_run) lease.emplace(*file);
  const std::uint64_t shorter = std::min(record.size_before, record.size_after);
  const std::uint64_t longer = std::max(record.size_before, record.size_after);
  const std::uint64_t size = file->CurrentSize();
  if (size < shorter || size > longer || !MatchesRecord(*file, record, shorter, size))
    return Left(UndoOutcome::Kind::kChanged, path, "changed since the run; left as it is");
  if (size == record.size_before) return {UndoOutcome::Kind::kWhole, path, 0, ""};
  std::uint64_t bytes =
      size > record.size_before ? size - record.size_before : record.size_before - size;
  if (!dry_run) {
    if (record.size_before < size) {
      // A change that added bytes: they go again.
      file->Truncate(record.size_before);
    } else {
      // Appended from where the file ends, in blocks: a stop between two
      // leaves a beginning of the bytes, which the next undo completes.
      for (std::uint64_t at = size; at < record.size_before; at += kBlock) {
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, record.size_before - at));
        file->WriteAt(at, BytesOfRuns(record.bytes, at - shorter, want));
      }
    }
  }
  lease.reset();
  file->Close();
  return {UndoOutcome::Kind::kRestored, path, bytes, ""};
}

}  // namespace

void UndoRun(FileSystem& fs, const JournalContents& run, bool dry_run,
             const std::function<void(const UndoOutcome&)>& report) {
  std::set<DiskIdentity> done;
  for (auto record = run.records.rbegin(); record != run.records.rend(); ++record) {
    if (record->identity.known && !done.insert(record->identity).second) continue;
    UndoOutcome outcome;
    try {
      outcome = UndoRecord(fs, *record, dry_run);
    } catch (const PlatformError& e) {
      outcome = {UndoOutcome::Kind::kFailed, record->path, 0, e.description()};
    }
    report(outcome);
  }
}

}  // namespace tailsweep::journal
