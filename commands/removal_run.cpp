#include "commands/removal_run.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "commands/error_report.h"
#include "engine/file_trimming.h"
#include "engine/output_folder.h"
#include "engine/port/path_rules.h"
#include "engine/run_ledger.h"
#include "engine/text_rule.h"
#include "journal/journal_files.h"
#include "journal/run_journal.h"

namespace tailsweep {

namespace {

// Step numbers shown by the run's error reports.
namespace step {
constexpr int kCheckList = 100;
constexpr int kCheckFolder = 102;
constexpr int kCountEntries = 104;
constexpr int kReadEntry = 106;
constexpr int kProgress = 108;
constexpr int kCaption = 110;
constexpr int kYield = 112;
constexpr int kBusyPointer = 114;
constexpr int kDefaultPointer = 140;
constexpr int kResetProgress = 142;
constexpr int kResetCaption = 144;
constexpr int kDone = 146;
constexpr int kNoFolder = 148;
constexpr int kNoFiles = 150;
}  // namespace step

// Where the entry `id` is now: usually still at `hint`.
std::optional<int> CurrentIndex(const FileList& list, EntryId id, int hint) {
  if (hint >= 1 && hint <= list.EntryCount() && list.EntryIdAt(hint) == id) return hint;
  return list.IndexOfEntry(id);
}

void ShowMessage(Dialogs& dialogs, const std::string& text) {
  dialogs.MessageBox(text, msgbox::kOkOnly, "");
}

// What the run keeps between entries for writing into a folder.
struct FolderWrites {
  // Learns the list's files when a result first meets an existing output.
  RunLedger ledger;
  // The output folder of the last result, held open while the folder box
  // names the same folder: every result goes in through it.
  std::string open_folder_text;
  std::unique_ptr<OutputFolder> open_folder;
  // The journal of what is cut over the sources, started at the first cut.
  journal::JournalOnDemand journal{"", {journal::kFormatVersion, 0, 0, "window", ""}};
};

// Shortens `file` in place once its record is durable in the run's journal.
// A run that cannot keep its journal cuts nothing: the file fails, write stage.
void CutJournaled(FolderWrites& writes, MeasuredFile& file) {
  try {
    file.Witness(writes.journal);
    file.TrimInPlace(&writes.journal);
  } catch (const journal::JournalError& e) {
    throw FileError(ErrorKind::kOther,
                    std::string(e.what()) + " \"" + file.path() + "\" was not trimmed.",
                    FileStage::kWrite);
  }
}

// Every entry's path, as the list holds them when asked.
RunLedger::EntryPaths PathsOf(const FileList& list) {
  return [&list] {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(list.EntryCount()));
    for (int i = 1; i <= list.EntryCount(); ++i) paths.push_back(list.EntryAt(i));
    return paths;
  };
}

// The open output folder for `output`, the result of `source` in the folder
// the box names as `folder`. The box may have changed (or been emptied)
// while events ran: nothing is written outside a folder the user named.
OutputFolder& OutputFolderFor(FileSystem& fs, FolderWrites& writes, const std::string& folder,
                              const std::string& output, const std::string& source) {
  if (!folder.empty() && folder == writes.open_folder_text) return *writes.open_folder;
  if (!fs.IsFolder(folder))
    throw FileError(ErrorKind::kPathNotFound,
                    "Cannot write the result of \"" + source + "\": the output folder \"" + folder +
                        "\" does not exist.",
                    FileStage::kWrite);
  // Reached as `--to` reaches it: never through a folder or link that
  // another user could change.
  writes.open_folder = ReachOutputFolder(fs, FolderOfPath(output), MissingFolders::kRefuse);
  writes.open_folder_text = folder;
  return *writes.open_folder;
}

// Opens the listed file at `path` to be shortened in place, or nothing for a
// file that is not text, which stays exactly as it is. A file that may not be
// written (a repository's read-only object) is left alone when it is not
// text, rather than failed.
std::optional<MeasuredFile> OpenTextInPlace(FileSystem& fs, const std::string& path) {
  try {
    MeasuredFile file = MeasuredFile::Open(fs, path, MeasuredFile::Access::kInPlace);
    if (!IsText(file)) return std::nullopt;
    return file;
  } catch (const FileError& e) {
    if (e.stage() != FileStage::kWrite) throw;
    if (!IsText(MeasuredFile::Open(fs, path, MeasuredFile::Access::kReadOnly))) return std::nullopt;
    throw;  // text that cannot be shortened fails as it did
  }
}

// Trims one listed file to `target`, as the command line does: opening
// measures the trailing run of the whole text, so only the end of the text
// is cut, never the end of an inner block. A file that is not text is left
// as it is over the source and written unchanged into a folder. Returns the
// bytes removed. Failures throw; `reached` tells the side of the file that
// failed.
std::uint64_t TrimListedFile(FileSystem& fs, FolderWrites& writes, const OutputTarget& target,
                             const std::string& path, FileStage& reached) {
  reached = FileStage::kRead;
  if (target.overwrite) {
    std::optional<MeasuredFile> file = OpenTextInPlace(fs, path);
    reached = FileStage::kWrite;
    if (!file) return 0;
    CutJournaled(writes, *file);
    return file->trailing_breaks();
  }
  MeasuredFile file = MeasuredFile::Open(fs, path, MeasuredFile::Access::kReadOnly);
  if (!IsText(file)) file.KeepWhole();
  reached = FileStage::kWrite;
  std::string output = OutputPathInFolder(target.folder_text, path);
  OutputFolder& into = OutputFolderFor(fs, writes, target.folder_text, output, path);
  file.WriteKeptTo(into, FileNameOfPath(output), &writes.ledger);
  return file.trailing_breaks();
}

}  // namespace

RunSummary StartRemoving(const RunWindow& window, BusyState& busy, FileSystem& fs, FileList& list) {
  Trap trap(window.dialogs, Command::kStartRemoving);
  RunSummary summary;

  bool empty = false;
  trap.Step(step::kCheckList, [&] { empty = list.EntryCount() == 0; });
  if (empty) {
    trap.Step(step::kNoFiles, [&] { ShowMessage(window.dialogs, kNoFilesMessage); });
    return summary;
  }
  bool no_folder = false;
  trap.Step(step::kCheckFolder, [&] {
    const OutputTarget shown = window.output_target.Shown();
    no_folder = !fs.IsFolder(shown.folder_text) && !shown.overwrite;
  });
  if (no_folder) {
    trap.Step(step::kNoFolder, [&] { ShowMessage(window.dialogs, kNoFolderMessage); });
    return summary;
  }

  int n = 0;
  trap.Step(step::kCountEntries, [&] { n = list.EntryCount(); });
  FolderWrites folder_writes{RunLedger(fs, PathsOf(list))};
  // The next entry's position. Events run once per entry and may remove or
  // move entries; the run follows the entry it read, not its old position.
  int next = 1;
  for (int i = 1; i <= n; ++i) {
    std::optional<EntryId> id;
    std::string path;
    trap.Step(step::kReadEntry, [&] {
      if (next > list.EntryCount()) return;  // nothing left at that position
      id = list.EntryIdAt(next);
      path = list.EntryAt(next);
    });
    if (!id) break;
    trap.Step(step::kProgress, [&] {
      double position = static_cast<double>(i) / list.EntryCount() * 100;
      window.progress.SetProgressValue(std::clamp(position, 0.0, 100.0));
    });
    trap.Step(step::kCaption, [&] {
      window.progress.SetProgressCaption(kProcessingCaption + FileNameOfPath(path));
    });
    trap.Step(step::kYield, [&] { window.events.DoEvents(); });
    trap.Step(step::kBusyPointer, [&] {
      busy.MarkBusy();
      window.pointer.SetMousePointer(pointer::kHourglass);
    });

    // Events may have removed or moved the entry: an entry removed meanwhile
    // is not processed, and the ones after it moved up.
    std::optional<int> index = CurrentIndex(list, *id, next);
    if (!index) continue;
    next = *index + 1;
    path = list.EntryAt(*index);

    // No events run from here to the write: the target read now is the one
    // the window shows when the file is written.
    const OutputTarget target = window.output_target.Shown();
    FileStage reached = FileStage::kRead;
    try {
      summary.bytes_removed += TrimListedFile(fs, folder_writes, target, path, reached);
      ++summary.entries_written;
    } catch (const FileError& e) {
      trap.ReportAt(RemovalStepOf(e.stage(), target.overwrite), std::current_exception());
    } catch (...) {
      trap.ReportAt(RemovalStepOf(reached, target.overwrite), std::current_exception());
    }
  }

  // The run's totals close its journal; a failure there loses nothing
  // (every cut is described already).
  if (journal::RunJournal* kept = folder_writes.journal.started()) {
    try {
      kept->Finish();
    } catch (const journal::JournalError&) {
    }
  }
  trap.Step(step::kDefaultPointer, [&] {
    busy.MarkIdle();
    window.pointer.SetMousePointer(pointer::kDefault);
  });
  trap.Step(step::kResetProgress, [&] { window.progress.SetProgressValue(0); });
  trap.Step(step::kResetCaption, [&] { window.progress.SetProgressCaption(kIdleProgressCaption); });
  trap.Step(step::kDone, [&] { ShowMessage(window.dialogs, kDoneMessage); });
  summary.reports = trap.failures();
  return summary;
}

}  // namespace tailsweep
