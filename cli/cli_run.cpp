#include "cli/cli_run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_walk_host.h"
#include "cli/file_outcome.h"
#include "cli/final_break_source.h"
#include "cli/git_selection.h"
#include "cli/interruption.h"
#include "cli/name_escaping.h"
#include "cli/output_paths.h"
#include "cli/parallel_run.h"
#include "cli/record_formats.h"
#include "cli/root_folder.h"
#include "cli/run_write_order.h"
#include "cli/standard_input.h"
#include "cli/standard_streams.h"
#include "cli/text_rule.h"
#include "cli/undo_command.h"
#include "engine/file_trimming.h"
#include "engine/output_folder.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "engine/run_ledger.h"
#include "journal/run_journal.h"
#include "scan/folder_tree.h"
#include "scan/path_globs.h"

namespace tailsweep::cli {

namespace {

// How many files each worker of a parallel run may finish before the
// earliest unreported one: what waits is only their outcomes.
constexpr int kFilesAheadPerWorker = 64;

struct Tally {
  int files = 0;
  int trimmed = 0;
  int unchanged = 0;
  int failed = 0;
  int not_text = 0;
  std::uint64_t bytes = 0;
  std::uint64_t added = 0;
};

// "1 byte", "2 bytes": a count and its noun.
std::string Counted(std::uint64_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A one-line progress display on a terminal, redrawn at most ten times a
// second (a line removed for a record is drawn again only when its time
// comes), and for the last file whatever the time, so that the line never
// stays behind while the last file takes long.
class Progress {
 public:
  Progress(std::FILE* errors, bool wanted)
      : errors_(errors), enabled_(wanted && IsTerminal(errors)) {}
  ~Progress() { Clear(); }

  void Show(int done, int total, const std::string& name) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    if (drawn_ && done != total && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    drawn_ = true;
    shown_ = true;
    std::fprintf(errors_, "\r\033[K[%d/%d] %.60s", done, total, EscapeName(name).c_str());
    std::fflush(errors_);
  }

  // Removes the line, so that error lines and the summary start clean.
  void Clear() {
    if (!enabled_ || !shown_) return;
    std::fprintf(errors_, "\r\033[K");
    std::fflush(errors_);
    shown_ = false;
  }

 private:
  std::FILE* errors_;
  bool enabled_;
  bool drawn_ = false;  // drawn at least once: last_ holds when
  bool shown_ = false;  // on the screen now
  std::chrono::steady_clock::time_point last_;
};

// Why a path given as an argument is not taken: it is a link that another
// user placed (neither the runner nor root), which -L would not follow
// either. Empty when it is taken as given.
std::string WhyArgumentRefused(FileSystem& fs, const std::string& path) {
  if (path == kStandardInput) return "";
  std::optional<FileInfo> info = fs.Stat(path);
  if (!info || !info->is_link || !info->link_by_another_user || info->link_owner == 0) return "";
  return "it is a link that another user placed, which is not followed";
}

// The files named by the arguments, in order: a folder contributes its tree
// (with --git the files git tracks there, with --staged those staged into
// `staged`), less what --exclude leaves out. `folder_of` gets, for each
// file, the index of the folder argument it was found in within `folders`,
// or -1 for a file argument; `entries`, for each file found by the walk,
// where it was found (nothing for a file argument or one that git named);
// `links_left_out`, the links the walk did not follow. Returns false, having
// said why, when git failed: then nothing is to be done.
bool CollectFiles(CliWalkHost& host, FileSystem& fs, std::vector<std::string>& files,
                  const Options& options, std::vector<std::string>& folders,
                  std::vector<int>& folder_of, std::vector<FoundEntry>& entries,
                  int& links_left_out, StagedChecks* staged) {
  const PathGlobs excludes(options.excludes);
  // Every file, or those ending in one of the extensions.
  std::string pattern = "*.*";
  // Every name is a name here, and every path left out unasked is told.
  WalkOptions walk;
  walk.names_as_bytes = true;
  for (std::size_t i = 0; i < options.extensions.size(); ++i) {
    if (i == 0)
      pattern = "*." + options.extensions[i];
    else
      walk.also_patterns.push_back("*." + options.extensions[i]);
  }
  walk.one_file_system = options.one_file_system;
  // A repository's own files (objects, packs, indexes) are never ours to trim.
  if (!options.vcs_folders) walk.folder_names_left_out = {".git", ".hg", ".svn", ".bzr"};
  walk.skipped = [&host](const std::string& path, const std::string& reason) {
    host.Skipped(path, reason);
  };
  // Links found by the walk are left out, as find does, or followed unless a
  // stranger placed them; never into a version-control folder.
  walk.links =
      options.follow_links ? WalkOptions::Links::kFollowOwn : WalkOptions::Links::kLeaveOut;
  walk.link_left_out = [&links_left_out](const std::string&) { ++links_left_out; };
  // Folders are listed by several threads; what they find is told in order.
  if (options.jobs > 1)
    walk.on_threads = [jobs = options.jobs](const std::function<void()>& work) {
      ForEachShareInParallel(
          jobs, jobs, [&work](int, int) { work(); }, LeaveStopSignalsToOtherThreads);
    };
  for (const std::string& path : options.paths) {
    if (StopRequestedBy() != 0) return true;
    if (std::string why = WhyArgumentRefused(fs, path); !why.empty()) {
      host.Skipped(path, why);
      continue;
    }
    if (path == kStandardInput || !fs.IsFolder(path)) {
      if (staged) {
        host.Failed("--staged takes folders: \"" + path + "\" is not one");
        return false;
      }
      files.push_back(path);
      folder_of.push_back(-1);
      entries.emplace_back();
      continue;
    }
    std::string folder = WithoutFinalSeparators(path);
    if (!excludes.empty())
      walk.leave_out = [&excludes, &folder](const std::string& walked, bool is_folder) {
        return excludes.Matches(PathBelow(folder, walked), is_folder);
      };
    try {
      if (staged) {
        staged->Collect(folder, excludes, host, files);
      } else if (options.git) {
        CollectTrackedFiles(folder, excludes, files);
      } else {
        // `walk.skipped` also hears what changed under the walk: no other report.
        ForEachHeldFileInTree(
            host, fs, folder, pattern,
            [&](const std::string& file, const FoundEntry& entry) {
              files.push_back(file);
              entries.push_back(entry);
            },
            walk);
      }
    } catch (const GitError& e) {
      host.Failed(e.what());
      return false;
    } catch (const PlatformError& e) {
      host.Failed(e.description());
    }
    folders.push_back(folder);
    folder_of.resize(files.size(), static_cast<int>(folders.size()) - 1);
    entries.resize(files.size());  // git's files are opened by their paths
  }
  return true;
}

// The folder a worker has open: the files of one folder share it, and a
// worker holds no other.
struct HeldFolder {
  const WalkedFolder* walked = nullptr;
  std::shared_ptr<Folder> open;
};

// Where one file is read from: the folder that the walk found it in, held
// open, or its path (a file argument).
struct Source {
  const std::string& path;
  const FoundEntry* entry;  // null for a file argument
  HeldFolder* held;         // the worker's open folder
  const FileInfo* stat;     // see MeasuredFile::Open
};

MeasuredFile OpenSource(FileSystem& fs, const Source& source, MeasuredFile::Access access,
                        bool use_stat) {
  const FileInfo* stat = use_stat ? source.stat : nullptr;
  if (!source.entry) return MeasuredFile::Open(fs, source.path, access, stat);
  const FoundEntry& entry = *source.entry;
  HeldFolder& held = *source.held;
  if (held.walked != entry.folder.get()) {
    held = {};  // one folder open per worker
    held.open = entry.folder->Open();
    held.walked = entry.folder.get();
  }
  const bool in_place = access == MeasuredFile::Access::kInPlace;
  std::unique_ptr<File> opened = held.open->OpenFile(entry.name, in_place, entry.follow_link);
  // The file waited for by the parallel run's order is the one it found.
  if (stat && stat->identity.known && opened->Info().identity != stat->identity)
    throw FileError(ErrorKind::kOther,
                    "Cannot open \"" + source.path + "\": it was replaced while being opened.",
                    FileStage::kRead);
  return MeasuredFile::Measure(fs, std::move(opened), access);
}

// Opens and measures the file `source`. With `text_only`, a file that is not
// text gives nothing.
std::optional<MeasuredFile> OpenMeasured(FileSystem& fs, const Source& source,
                                         MeasuredFile::Access access, bool text_only) {
  try {
    MeasuredFile file = OpenSource(fs, source, access, true);
    if (text_only && !IsText(file)) return std::nullopt;
    return file;
  } catch (const FileError& e) {
    // A file that may not be written (a repository's read-only object) is
    // left out when it is not text, rather than failed.
    if (!text_only || access != MeasuredFile::Access::kInPlace || e.stage() != FileStage::kWrite)
      throw;
  }
  MeasuredFile file = OpenSource(fs, source, MeasuredFile::Access::kReadOnly, false);
  if (!IsText(file)) return std::nullopt;
  // Text that cannot be shortened fails as it did.
  return OpenSource(fs, source, MeasuredFile::Access::kInPlace, false);
}

// What one file gave: the bytes removed and added (or that would be) and
// the identity of the file measured.
struct Processed {
  std::uint64_t removed = 0;
  std::uint64_t added = 0;
  FileIdentity identity;
};

// Handles one file; returns what it gave, or nothing for a file left out
// because it is not text.
std::optional<Processed> ProcessFile(FileSystem& fs, const Options& options, const Source& source,
                                     const std::string* folder, OutputPaths* outputs,
                                     RunLedger& ledger, const FoundOfFile& found,
                                     const FinalBreak& policy, journal::JournalOnDemand* journal) {
  const std::string& path = source.path;
  const bool in_place = options.mode == Mode::kInPlace;
  std::optional<MeasuredFile> file = OpenMeasured(
      fs, source, in_place ? MeasuredFile::Access::kInPlace : MeasuredFile::Access::kReadOnly,
      !options.binary);
  if (!file) return std::nullopt;
  file->SetPolicy(policy);
  if (in_place) {
    // The cut is in the journal, durable, before it is made.
    if (journal) file->Witness(*journal);
    file->TrimInPlace(journal);
  } else if (options.mode == Mode::kTo) {
    OutputPlace place = folder ? outputs->ForFileInFolder(*folder, path) : outputs->ForFile(path);
    if (found.output_missing)
      file->WriteKeptToWhereNothingWas(place.folder, place.name, &ledger);
    else
      file->WriteKeptTo(place.folder, place.name, &ledger);
  }
  return Processed{file->removed(), file->added(), file->identity()};
}

// Standard input, measured as it streams past (--check and --dry-run).
FileOutcome HandleStandardInput(const Options& options) {
  try {
    StreamOutcome stream =
        TrimStream(stdin, nullptr, options.binary, [] { return StopRequestedBy() != 0; },
                   {options.final_break, std::nullopt});
    if (!stream.text) return {FileOutcome::Kind::kNotText, 0, ""};
    return {stream.removed == 0 && stream.added == 0 ? FileOutcome::Kind::kUnchanged
                                                     : FileOutcome::Kind::kTrimmed,
            stream.removed,
            "",
            {},
            stream.added};
  } catch (const PlatformError& e) {
    return {FileOutcome::Kind::kFailed, 0, e.description()};
  }
}

// A file that was not cut because its journal record could not be written.
FileOutcome NotJournaled(const std::string& path, const journal::JournalError& e) {
  return {FileOutcome::Kind::kFailed,
          0,
          std::string(e.what()) + " \"" + path + "\" was not trimmed.",
          {}};
}

// `entry`: where the walk found the file (null for a file argument);
// `held`: the worker's open folder; `found`: what a parallel run's look-ups
// found of the file.
FileOutcome HandleFile(FileSystem& fs, const Options& options, const std::string& path,
                       const FoundEntry* entry, HeldFolder& held, const std::string* folder,
                       OutputPaths* outputs, RunLedger& ledger, const FinalBreak& policy,
                       const FoundOfFile& found = {}, journal::JournalOnDemand* journal = nullptr) {
  if (path == kStandardInput && !folder) return HandleStandardInput(options);
  try {
    Source source{path, entry, &held, found.source_stat};
    std::optional<Processed> processed =
        ProcessFile(fs, options, source, folder, outputs, ledger, found, policy, journal);
    if (!processed) return {FileOutcome::Kind::kNotText, 0, "", {}};
    const bool changes = processed->removed > 0 || processed->added > 0;
    return {changes ? FileOutcome::Kind::kTrimmed : FileOutcome::Kind::kUnchanged,
            processed->removed, "", processed->identity, processed->added};
  } catch (const PlatformError& e) {
    return {FileOutcome::Kind::kFailed, 0, e.description(), {}};
  } catch (const journal::JournalError& e) {
    return NotJournaled(path, e);
  }
}

// The cuts of one thread's run with a journal, written ahead in batches:
// up to kBatch files are opened, measured and recorded, one sync makes the
// records durable, then the files are cut and reported in order. A file
// already in the batch (a link, listed twice) waits for the next one.
class JournaledBatches {
 public:
  static constexpr std::size_t kBatch = 256;

  JournaledBatches(FileSystem& fs, const Options& options, journal::JournalOnDemand& journal)
      : fs_(fs), options_(options), journal_(journal) {}

  // Adds the file at `path` (found by the walk at `entry`, or null for a
  // file argument) to the batch; false (nothing added) when the batch must
  // be cut first.
  bool Add(int index, const std::string& path, const FoundEntry* entry, const FinalBreak& policy) {
    if (pending_.size() == kBatch) return false;
    Pending pending{index, std::nullopt, {}};
    try {
      pending.file = OpenMeasured(fs_, Source{path, entry, &held_, nullptr},
                                  MeasuredFile::Access::kInPlace, !options_.binary);
      if (!pending.file) {
        pending.outcome = {FileOutcome::Kind::kNotText, 0, "", {}};
      } else {
        pending.file->SetPolicy(policy);
        // Held open in the batch, the file would refuse its own lease.
        const FileIdentity& identity = pending.file->identity();
        if (identity.known && !open_.insert(identity).second) return false;
        if (pending.file->changes()) {
          pending.file->Witness(recorder_);
          last_ = recorder_.last;
        }
      }
    } catch (const PlatformError& e) {
      pending.file.reset();
      pending.outcome = {FileOutcome::Kind::kFailed, 0, e.description(), {}};
    } catch (const journal::JournalError& e) {
      pending.file.reset();
      pending.outcome = NotJournaled(path, e);
    }
    pending_.push_back(std::move(pending));
    return true;
  }

  // Makes the batch's records durable, cuts its files and hands each
  // outcome, in order, to `report`. A stop requested meanwhile ends it
  // after the file in hand: the files after it stay as they are.
  template <typename Report>
  void Cut(const std::vector<std::string>& files, Report report) {
    std::optional<journal::JournalError> unwritten;
    try {
      if (last_ > 0) journal_.Get().MakeDurable(last_);
    } catch (const journal::JournalError& e) {
      unwritten = e;
    }
    for (Pending& pending : pending_) {
      if (StopRequestedBy() != 0) break;
      if (pending.file) {
        if (unwritten && pending.file->changes()) {
          pending.outcome = NotJournaled(files[pending.index], *unwritten);
        } else {
          try {
            pending.file->TrimInPlace(&journal_);
            const MeasuredFile& file = *pending.file;
            pending.outcome = {
                file.changes() ? FileOutcome::Kind::kTrimmed : FileOutcome::Kind::kUnchanged,
                file.removed(), "", file.identity(), file.added()};
          } catch (const PlatformError& e) {
            pending.outcome = {FileOutcome::Kind::kFailed, 0, e.description(), {}};
          } catch (const journal::JournalError& e) {
            pending.outcome = NotJournaled(files[pending.index], e);
          }
        }
        pending.file.reset();
      }
      report(pending.index, pending.outcome);
    }
    pending_.clear();
    open_.clear();
    last_ = 0;
  }

 private:
  // Keeps a record without waiting for it to be durable.
  struct Recorder : CutWitness {
    explicit Recorder(journal::JournalOnDemand& journal) : journal(journal) {}
    void BeforeCut(File& file, const std::string& path, const FileIdentity& identity,
                   std::uint64_t size, std::uint64_t kept, std::string_view added) override {
      last = journal.Get().Record(file, path, identity, size, kept, added);
    }
    journal::JournalOnDemand& journal;
    std::uint64_t last = 0;
  };
  struct Pending {
    int index;
    std::optional<MeasuredFile> file;
    FileOutcome outcome;
  };

  FileSystem& fs_;
  const Options& options_;
  journal::JournalOnDemand& journal_;
  HeldFolder held_;  // the folder of the file last opened
  Recorder recorder_{journal_};
  std::vector<Pending> pending_;
  std::set<FileIdentity> open_;  // the files of the batch
  std::uint64_t last_ = 0;
};

// The files --dry-run counted as to be trimmed: a later entry of one of them
// (listed again, through a link, in overlapping folders) would find it
// trimmed already, as --in-place does.
using CountedFiles = std::set<FileIdentity>;

// Counts the file and prints what is told of it: its record, or its failure.
void Report(const Options& options, const std::string& path, FileOutcome outcome, Tally& tally,
            CountedFiles& counted, Progress& progress, RecordFormat& records, std::FILE* errors) {
  if (options.mode == Mode::kDryRun && outcome.kind == FileOutcome::Kind::kTrimmed &&
      outcome.identity.known && !counted.insert(outcome.identity).second) {
    outcome.kind = FileOutcome::Kind::kUnchanged;
    outcome.removed = 0;
    outcome.added = 0;
  }
  ++tally.files;
  tally.bytes += outcome.removed;
  tally.added += outcome.added;
  switch (outcome.kind) {
    case FileOutcome::Kind::kNotText:
      ++tally.not_text;
      break;
    case FileOutcome::Kind::kUnchanged:
      ++tally.unchanged;
      break;
    case FileOutcome::Kind::kTrimmed:
      ++tally.trimmed;
      break;
    case FileOutcome::Kind::kFailed:
      ++tally.failed;
      progress.Clear();
      std::fprintf(errors, "tailsweep-cli: %s\n", EscapeName(outcome.failure).c_str());
      break;
  }
  // --check and --dry-run print what they found; the others what they
  // changed, unless asked to be quiet (the format decides).
  if (records.Prints(outcome.kind)) {
    progress.Clear();
    records.Print(path, outcome);
  }
}

void PrintSummary(const Options& options, const Tally& tally, int links_left_out, std::FILE* out) {
  bool changes = options.mode == Mode::kTo || options.mode == Mode::kInPlace;
  // Said only when there are some, so that the line stays the same for text.
  std::string not_text =
      tally.not_text > 0 ? ", " + std::to_string(tally.not_text) + " left out (not text)" : "";
  if (links_left_out > 0) not_text += ", " + Counted(links_left_out, "link") + " not followed";
  // Likewise the bytes added, said only with a break added somewhere.
  std::string added = tally.added > 0 ? ", " + Counted(tally.added, "byte") +
                                            (changes ? " added" : " would be added")
                                      : "";
  std::fprintf(out, "%s: %d %s, %d unchanged, %d failed%s, %s %s%s\n",
               Counted(tally.files, "file").c_str(), tally.trimmed,
               changes ? "trimmed" : "would be trimmed", tally.unchanged, tally.failed,
               not_text.c_str(), Counted(tally.bytes, "byte").c_str(),
               changes ? "removed" : "would be removed", added.c_str());
}

}  // namespace

int Run(FileSystem& fs, std::FILE* out, std::FILE* errors, const Options& options) {
  if (std::optional<std::string> refusal = RootFolderRefusal(fs, options)) {
    std::fprintf(errors, "tailsweep-cli: %s\n", refusal->c_str());
    return kExitTrouble;
  }
  // The output folder is opened once, before any file is read, and every
  // result goes in through it.
  std::optional<OutputPaths> outputs;
  if (options.mode == Mode::kTo) {
    try {
      outputs.emplace(fs, options.to_folder, MissingFolders::kMake);
    } catch (const FileError& e) {
      std::fprintf(errors, "tailsweep-cli: %s\n", EscapeName(e.description()).c_str());
      return kExitTrouble;
    }
  }
  CliWalkHost host(errors);
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<int> folder_of;
  std::vector<FoundEntry> entries;
  int links_left_out = 0;
  std::optional<StagedChecks> staged;
  if (options.staged) staged.emplace();
  // Git's failure leaves nothing to do: no file is read or written.
  if (!CollectFiles(host, fs, files, options, folders, folder_of, entries, links_left_out,
                    staged ? &*staged : nullptr))
    return kExitTrouble;
  std::unique_ptr<RecordFormat> records = MakeRecordFormat(options, out);
  // A stop asked before the walk ended: what was found is not all there is.
  const bool walk_stopped = StopRequestedBy() != 0;
  // Each file's policy is known before anything is written.
  std::vector<FinalBreak> policies;
  if (!FindPolicies(options, files, policies, errors)) return kExitTrouble;
  const FinalBreak command_line_policy{options.final_break, std::nullopt};
  auto policy_of = [&](int i) -> const FinalBreak& {
    return policies.empty() ? command_line_policy : policies[i];
  };

  // Results never replace a file of the run, nor an earlier result.
  RunLedger ledger(fs, [&files] { return files; });
  // What -i cuts is written ahead in the journal, which a run cannot do
  // without: a file whose record cannot be written is not cut. It is
  // started at the first cut (a run that cuts nothing keeps none).
  std::optional<journal::JournalOnDemand> journal;
  if (options.mode == Mode::kInPlace && !options.no_journal)
    journal.emplace(
        options.journal_folder,
        journal::RunHeader{journal::kFormatVersion, 0, 0, "tailsweep-cli " + options.command, ""});
  Tally tally;
  CountedFiles counted;
  Progress progress(errors, !options.quiet);
  const int total = static_cast<int>(files.size());
  auto folder_of_file = [&](int i) { return folder_of[i] < 0 ? nullptr : &folders[folder_of[i]]; };
  auto entry_of_file = [&](int i) { return entries[i].folder ? &entries[i] : nullptr; };
  // No more workers than files; the staged contents come through one git.
  const int workers = staged ? 1 : std::max(1, std::min(options.jobs, total));
  // Each worker holds the folder of the file it handles open, and only that.
  std::vector<HeldFolder> held(workers);
  // With a journal, one thread cuts in batches whatever -j says: workers
  // would each wait for a sync of their own file, which costs more than
  // they gain.
  if (journal) {
    JournaledBatches batches(fs, options, *journal);
    auto report = [&](int i, const FileOutcome& outcome) {
      progress.Show(i + 1, total, FileNameOfPath(files[i]));
      Report(options, files[i], outcome, tally, counted, progress, *records, errors);
    };
    for (int i = 0; i < total && StopRequestedBy() == 0;) {
      if (batches.Add(i, files[i], entry_of_file(i), policy_of(i)))
        ++i;
      else
        batches.Cut(files, report);
    }
    batches.Cut(files, report);
  } else if (workers == 1) {
    for (int i = 0; i < total && StopRequestedBy() == 0; ++i) {
      progress.Show(i + 1, total, FileNameOfPath(files[i]));
      FileOutcome outcome =
          staged ? staged->Check(i, options.binary, policy_of(i))
                 : HandleFile(fs, options, files[i], entry_of_file(i), held[0], folder_of_file(i),
                              outputs ? &*outputs : nullptr, ledger, policy_of(i));
      Report(options, files[i], outcome, tally, counted, progress, *records, errors);
    }
  } else {
    // Each worker keeps the output folders it enters open for itself.
    std::vector<OutputPaths> worker_outputs;
    if (outputs)
      for (int worker = 1; worker < workers; ++worker)
        worker_outputs.push_back(outputs->ForAnotherThread(fs));
    OrderedWork work;
    work.count = total;
    work.workers = workers;
    work.window = kFilesAheadPerWorker * workers;
    std::optional<RunWriteOrder> write_order;
    if (RunWriteOrder::IsNeeded(options)) {
      write_order.emplace(fs, files, folders, folder_of, outputs ? &*outputs : nullptr, workers,
                          work.window);
      work.look_up = [&write_order](int i, int worker) { write_order->LookUp(i, worker); };
      work.order = [&write_order](int i) { return write_order->Order(i); };
    }
    std::vector<FileOutcome> outcomes(work.window);
    work.stop_requested = [] { return StopRequestedBy() != 0; };
    work.on_worker_start = LeaveStopSignalsToOtherThreads;
    work.handle = [&](int i, int worker) {
      OutputPaths* paths = !outputs      ? nullptr
                           : worker == 0 ? &*outputs
                                         : &worker_outputs[worker - 1];
      outcomes[i % work.window] = HandleFile(fs, options, files[i], entry_of_file(i), held[worker],
                                             folder_of_file(i), paths, ledger, policy_of(i),
                                             write_order ? write_order->FoundOf(i) : FoundOfFile{});
    };
    work.report = [&](int i) {
      progress.Show(i + 1, total, FileNameOfPath(files[i]));
      Report(options, files[i], outcomes[i % work.window], tally, counted, progress, *records,
             errors);
    };
    RunInListOrder(work);
  }
  progress.Clear();
  const int stop_signal = StopRequestedBy();
  const char* stopped_by = stop_signal == SIGINT ? "SIGINT" : "SIGTERM";
  if (walk_stopped)
    std::fprintf(errors,
                 "tailsweep-cli: stopped by %s before the walk ended; %s found by then, "
                 "%d processed.\n",
                 stopped_by, Counted(total, "file").c_str(), tally.files);
  else if (stop_signal != 0)
    std::fprintf(errors, "tailsweep-cli: stopped by %s; %d of %s not processed.\n", stopped_by,
                 total - tally.files, Counted(total, "file").c_str());
  if (journal::RunJournal* kept = journal ? journal->started() : nullptr) {
    try {
      kept->Finish();
    } catch (const journal::JournalError& e) {
      std::fprintf(errors, "tailsweep-cli: %s\n", EscapeName(e.what()).c_str());
    }
  }
  // With --null or JSON, standard output holds only records.
  if (!options.quiet) {
    std::FILE* summary = records->SummaryToErrors() ? errors : out;
    PrintSummary(options, tally, links_left_out, summary);
    if (options.mode == Mode::kInPlace && options.no_journal)
      std::fputs("This run cannot be undone: it kept no journal (--no-journal).\n", summary);
  }

  if (stop_signal != 0) return ExitStatusForSignal(stop_signal);
  // Trouble wins over what --check found.
  if (tally.failed > 0 || host.messages() > 0) return kExitTrouble;
  return options.mode == Mode::kCheck && tally.trimmed > 0 ? kExitFound : kExitClean;
}

}  // namespace tailsweep::cli
