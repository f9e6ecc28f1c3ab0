#include "commands/removal_run.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "commands/error_report.h"
#include "engine/file_trimming.h"
#include "engine/port/path_rules.h"
#include "engine/run_ledger.h"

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
constexpr int kReadFile = 116;
constexpr int kWriteOver = 128;
constexpr int kComposeOutput = 130;
constexpr int kNormalizeOutput = 132;
constexpr int kWriteIntoFolder = 134;
constexpr int kDefaultPointer = 140;
constexpr int kResetProgress = 142;
constexpr int kResetCaption = 144;
constexpr int kDone = 146;
constexpr int kNoFolder = 148;
constexpr int kNoFiles = 150;
}  // namespace step

// Runs a step that reads or writes files. A failure is reported at the step
// of the side that failed: reading the source (116) or writing the result.
bool RunFileStep(Trap& trap, int step, int write_step, const std::function<void()>& action) {
  std::exception_ptr elsewhere;
  int elsewhere_step = 0;
  bool ok = trap.Step(step, [&] {
    try {
      action();
    } catch (const FileError& e) {
      int at = e.stage() == FileStage::kRead ? step::kReadFile : write_step;
      if (at == step) throw;
      elsewhere = std::current_exception();
      elsewhere_step = at;
    }
  });
  if (elsewhere) trap.Step(elsewhere_step, [&] { std::rethrow_exception(elsewhere); });
  return ok && !elsewhere;
}

// Where the entry `id` is now: usually still at `hint`.
std::optional<int> CurrentIndex(const FileList& list, EntryId id, int hint) {
  if (hint >= 1 && hint <= list.EntryCount() && list.EntryIdAt(hint) == id) return hint;
  return list.IndexOfEntry(id);
}

void ShowMessage(Host& host, const std::string& text) {
  host.MessageBox(text, msgbox::kOkOnly, "");
}

// What the run keeps between entries for writing into a folder.
struct FolderWrites {
  // Learns the list's files when a result first meets an existing output.
  RunLedger ledger;
  // The output folder of the last result, held open while the folder box
  // names the same folder: every result goes in through it.
  std::string open_folder_text;
  std::unique_ptr<OutputFolder> open_folder;
};

// Every entry's path, as the list holds them when asked.
RunLedger::EntryPaths PathsOf(const FileList& list) {
  return [&list] {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(list.EntryCount()));
    for (int i = 1; i <= list.EntryCount(); ++i) paths.push_back(list.EntryAt(i));
    return paths;
  };
}

// The folder text may have changed (or been emptied) while events ran:
// nothing is written outside a folder the user named.
// The open output folder for `output`, the result of `source` in the folder
// the box names as `folder`.
OutputFolder& OutputFolderFor(FileSystem& fs, FolderWrites& writes, const std::string& folder,
                              const std::string& output, const std::string& source) {
  if (!folder.empty() && folder == writes.open_folder_text) return *writes.open_folder;
  if (!fs.IsFolder(folder))
    throw FileError(error_number::kPathNotFound,
                    "Cannot write the result of \"" + source + "\": the output folder \"" + folder +
                        "\" does not exist.",
                    FileStage::kWrite);
  writes.open_folder = fs.OpenOutputFolder(FolderOfPath(output));
  writes.open_folder_text = folder;
  return *writes.open_folder;
}

// Steps 116 to 134 for one file. Returns the bytes removed, or none on failure.
std::optional<std::uint64_t> TrimEntry(Trap& trap, Host& host, FileSystem& fs, FolderWrites& writes,
                                       const std::string& path) {
  // The save mode decides how the file is opened; no events run between here
  // and the write, so it is the mode the write sees.
  bool overwrite = host.OverwriteSelected();
  int write_step = overwrite ? step::kWriteOver : step::kWriteIntoFolder;
  std::optional<MeasuredFile> file;
  // Opening measures the trailing run of the whole text (steps 118 to 124):
  // only the end of the text is cut, never the end of an inner block.
  if (!RunFileStep(trap, step::kReadFile, write_step, [&] {
        auto access = overwrite ? MeasuredFile::Access::kInPlace : MeasuredFile::Access::kReadOnly;
        file.emplace(MeasuredFile::Open(fs, path, access));
      }))
    return std::nullopt;

  bool written = false;
  if (overwrite) {
    written = RunFileStep(trap, step::kWriteOver, step::kWriteOver, [&] { file->TrimInPlace(); });
  } else {
    std::string folder;
    std::string output;
    trap.Step(step::kComposeOutput, [&] {
      folder = host.OutputFolderText();
      output = folder + "/" + FileNameOfPath(path);
    });
    trap.Step(step::kNormalizeOutput, [&] { output = NormalizePath(output); });
    written = RunFileStep(trap, step::kWriteIntoFolder, step::kWriteIntoFolder, [&] {
      OutputFolder& into = OutputFolderFor(fs, writes, folder, output, path);
      file->WriteKeptTo(into, FileNameOfPath(output), &writes.ledger);
    });
  }
  if (!written) return std::nullopt;
  return file->trailing_breaks();
}

}  // namespace

RunSummary StartRemoving(Host& host, FileSystem& fs, FileList& list) {
  Trap trap(host, label::kStartRemoving);
  RunSummary summary;

  bool empty = false;
  trap.Step(step::kCheckList, [&] { empty = list.EntryCount() == 0; });
  if (empty) {
    trap.Step(step::kNoFiles, [&] { ShowMessage(host, kNoFilesMessage); });
    return summary;
  }
  bool no_folder = false;
  trap.Step(step::kCheckFolder, [&] {
    bool folder_exists = fs.IsFolder(host.OutputFolderText());
    no_folder = !folder_exists && !host.OverwriteSelected();
  });
  if (no_folder) {
    trap.Step(step::kNoFolder, [&] { ShowMessage(host, kNoFolderMessage); });
    return summary;
  }

  int n = 0;
  trap.Step(step::kCountEntries, [&] { n = list.EntryCount(); });
  FolderWrites folder_writes{RunLedger(fs, PathsOf(list)), ""};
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
      host.SetProgressValue(std::clamp(position, 0.0, 100.0));
    });
    trap.Step(step::kCaption,
              [&] { host.SetProgressCaption(kProcessingCaption + FileNameOfPath(path)); });
    trap.Step(step::kYield, [&] { host.DoEvents(); });
    trap.Step(step::kBusyPointer, [&] { host.SetMousePointer(pointer::kHourglass); });

    std::optional<int> index;
    trap.Step(step::kReadFile, [&] {
      index = CurrentIndex(list, *id, next);
      if (index) path = list.EntryAt(*index);
    });
    // An entry removed meanwhile is not processed; the ones after it moved up.
    if (!index) continue;
    next = *index + 1;

    if (auto removed = TrimEntry(trap, host, fs, folder_writes, path)) {
      ++summary.entries_written;
      summary.bytes_removed += *removed;
    }
  }

  trap.Step(step::kDefaultPointer, [&] { host.SetMousePointer(pointer::kDefault); });
  trap.Step(step::kResetProgress, [&] { host.SetProgressValue(0); });
  trap.Step(step::kResetCaption, [&] { host.SetProgressCaption(kIdleProgressCaption); });
  trap.Step(step::kDone, [&] { ShowMessage(host, kDoneMessage); });
  summary.reports = trap.failures();
  return summary;
}

}  // namespace tailsweep
