// The journal of one run over the sources: before a file is changed in
// place, a record of the change (ChangeRecord) is durable in the user's
// journal. Records are written ahead in batches: Record keeps them, and one
// MakeDurable writes and syncs all kept so far, whichever thread asks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/file_trimming.h"
#include "journal/journal_files.h"
#include "journal/journal_record.h"

namespace tailsweep::journal {

class RunJournal : public CutWitness {
 public:
  // Starts a run's journal in `folder` (made when missing): removes the
  // oldest runs past the bound, then creates this run's file with its
  // header (durable with the first records). Throws JournalError; nothing of the run is changed
  // then.
  static std::unique_ptr<RunJournal> Start(const std::string& folder, RunHeader header);

  // The run's name, which --undo takes.
  const std::string& run() const { return run_; }

  // Keeps the record of the cut of `file` from `size` bytes to `kept`, then
  // `added` appended (reading what goes and the tail that stays); returns
  // its number. Thread-safe. Throws FileError when the file cannot be read.
  std::uint64_t Record(File& file, const std::string& path, const FileIdentity& identity,
                       std::uint64_t size, std::uint64_t kept, std::string_view added = {});
  // Makes every record up to `number` durable: one write and one sync for
  // all records kept by then. Thread-safe. Throws JournalError.
  void MakeDurable(std::uint64_t number);

  // Records the cut and makes it durable at once.
  void BeforeCut(File& file, const std::string& path, const FileIdentity& identity,
                 std::uint64_t size, std::uint64_t kept, std::string_view added) override;

  // Writes the run's totals, then removes the oldest runs past the bound.
  void Finish();

 private:
  RunJournal(std::string folder, std::string run, std::unique_ptr<JournalFile> file);

  std::string folder_;
  std::string run_;
  std::unique_ptr<JournalFile> file_;
  std::mutex kept_mutex_;  // guards pending_, recorded_, totals_
  std::string pending_;
  std::uint64_t recorded_ = 0;
  RunEnd totals_;
  std::mutex sync_mutex_;  // one writer at a time; guards durable_
  std::uint64_t durable_ = 0;
};

// A run's journal started at the first cut it is told of: a run that cuts
// nothing keeps none. Thread-safe. When it cannot be started, every cut it
// is told of throws that JournalError, so nothing is cut.
class JournalOnDemand : public CutWitness {
 public:
  // `folder` empty: the user's own (JournalFolderPath).
  JournalOnDemand(std::string folder, RunHeader header)
      : folder_(std::move(folder)), header_(std::move(header)) {}

  // The journal, started now if it is not yet. Throws JournalError.
  RunJournal& Get();
  // The journal when it was started, else none.
  RunJournal* started();

  void BeforeCut(File& file, const std::string& path, const FileIdentity& identity,
                 std::uint64_t size, std::uint64_t kept, std::string_view added) override {
    Get().BeforeCut(file, path, identity, size, kept, added);
  }

 private:
  std::mutex mutex_;
  std::string folder_;
  RunHeader header_;
  std::unique_ptr<RunJournal> journal_;
  std::optional<JournalError> failure_;
};

// The file name of the run named `run`.
std::string JournalFileName(const std::string& run);

}  // namespace tailsweep::journal
