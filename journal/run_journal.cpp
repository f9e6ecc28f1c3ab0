/*
 * Writes one run's journal. Start picks a free name from the start time, creates the file and
 * appends the header. Record builds each ChangeRecord from the open file and keeps its frame in
 * memory under kept_mutex_. MakeDurable, under sync_mutex_, takes every frame kept so far at once,
 * appends and syncs it, and raises durable_ to the last number taken. BeforeCut chains the two for
 * one cut, Finish flushes what is left and appends the totals unsynced, and JournalOnDemand starts
 * the journal at the first Get and throws a failed start's error again on each later Get.
 */
#include "journal/run_journal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "journal/break_runs.h"
#include "journal/journal_pruning.h"

namespace tailsweep::journal {

namespace {

// The bytes of the kept tail that the record's checksum covers.
constexpr std::uint64_t kTailBytes = 64;

// "20261214-041503-123456": the start time, UTC, to the microsecond; names
// sort as the runs started.
std::string RunName(std::int64_t microseconds) {
  std::time_t seconds = static_cast<std::time_t>(microseconds / 1000000);
  std::tm utc{};
#ifdef _WIN32
  // gmtime_s and gmtime_r fill the caller's struct rather than a shared static one, so threads
  // naming runs at once do not overwrite each other's result.
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  char name[40];
  // %06lld zero-pads the microseconds, e.g. 5 becomes 000005, so equal-length names sort in time
  // order.
  std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%06lld", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<long long>(microseconds % 1000000));
  return name;
}

}  // namespace

std::string JournalFileName(const std::string& run) { return run + kJournalSuffix; }

RunJournal::RunJournal(std::string folder, std::string run, std::unique_ptr<JournalFile> file)
    : folder_(std::move(folder)), run_(std::move(run)), file_(std::move(file)) {}

std::unique_ptr<RunJournal> RunJournal::Start(const std::string& folder, RunHeader header) {
  CheckPrivateFolder(folder, true);
  // Pruning comes before this run's file is created, so this call cannot remove it.
  PruneJournal(folder, 1);
  auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  // Version, user and start time are always set here, whatever the caller passed; only command and
  // working folder come from the caller. The start time keeps whole seconds while the name keeps
  // microseconds.
  header.version = kFormatVersion;
  header.user = CurrentUser();
  header.start_time = now / 1000000;
  if (header.working_folder.empty()) {
    std::error_code unknown;
    // With an error_code, a failure gives an empty path instead of throwing, and the field stays
    // empty.
    header.working_folder = std::filesystem::current_path(unknown).string();
  }
  // Two runs started in the same microsecond take the next free name.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Each attempt adds one microsecond, e.g. a taken name ending 000007 is followed by one ending
    // 000008; after 1000 attempts without a file Start throws kUnavailable.
    std::string run = RunName(now + attempt);
    if (auto file = CreateJournalFile(folder, JournalFileName(run))) {
      // Synced with the first records: a journal without any describes no cut.
      file->Append(EncodeHeader(header));
      return std::unique_ptr<RunJournal>(new RunJournal(folder, run, std::move(file)));
    }
  }
  throw JournalError(JournalError::Kind::kUnavailable,
                     "Cannot create a journal in \"" + folder + "\": every name is taken.");
}

std::uint64_t RunJournal::Record(File& file, const std::string& path, const FileIdentity& identity,
                                 std::uint64_t size, std::uint64_t kept, std::string_view added) {
  // A change either cuts or appends a break; never both.
  if (!added.empty() && kept != size)
    throw std::logic_error("RunJournal::Record: a cut and an append at once.");
  ChangeRecord record;
  record.path = path;
  record.identity = identity;
  record.size_before = size;
  // e.g. size 10, kept 10, added "\n" gives 11, an append; size 10, kept 7, nothing added gives 7,
  // a cut.
  record.size_after = kept + added.size();
  std::uint64_t shorter = std::min(size, record.size_after);
  std::uint64_t longer = std::max(size, record.size_after);
  // The tail is the up to 64 bytes just before the shorter size; a 20-byte shorter version gives a
  // 20-byte tail from offset 0. The cast holds since the value is at most 64.
  record.tail_length = static_cast<std::uint32_t>(std::min(kTailBytes, shorter));
  std::string tail(record.tail_length, '\0');
  // Fewer bytes than asked means the file is now shorter than `shorter`, and no record is kept.
  if (file.ReadAt(shorter - record.tail_length, tail.data(), tail.size()) != tail.size())
    throw FileError(ErrorKind::kOther, "Cannot read \"" + path + "\": it became shorter.",
                    FileStage::kRead);
  record.tail_checksum = TailChecksum(tail);
  // The bytes an append adds are not in the file yet: one run of them.
  if (added.empty())
    record.bytes = BreakRunsOf(file, shorter, longer);
  else
    record.bytes = {BreakRun{std::string(added), 1}};
  // Encoding happens before the lock is taken, so other threads are held only for the append and
  // the counters.
  std::string frame = EncodeRecord(record);
  std::lock_guard<std::mutex> lock(kept_mutex_);
  pending_ += frame;
  ++totals_.files;
  totals_.bytes += longer - shorter;
  // The number is this record's place in the order kept, the one to pass to MakeDurable; totals
  // grow by the difference, e.g. 7 for a cut from 1,000,000,007 to 1,000,000,000.
  return ++recorded_;
}

void RunJournal::MakeDurable(std::uint64_t number) {
  std::lock_guard<std::mutex> sync(sync_mutex_);
  if (durable_ >= number) return;  // another thread's sync took it along
  std::string batch;
  std::uint64_t upto;
  {
    std::lock_guard<std::mutex> lock(kept_mutex_);
    // Emptying pending_ and reading recorded_ under one lock makes the batch hold every record
    // numbered up to `upto`; records kept later wait for the next call.
    batch.swap(pending_);
    upto = recorded_;
  }
  // The write and sync run outside kept_mutex_, so other threads keep recording meanwhile;
  // sync_mutex_ keeps batches in file order.
  file_->Append(batch);
  file_->Sync();
  // durable_ rises only after Sync returns, so a waiting thread skips its own sync only when its
  // record is already on disk.
  durable_ = upto;
}

void RunJournal::BeforeCut(File& file, const std::string& path, const FileIdentity& identity,
                           std::uint64_t size, std::uint64_t kept, std::string_view added) {
  // BeforeCut returns only once this record, and every one kept before it, is synced.
  MakeDurable(Record(file, path, identity, size, kept, added));
}

RunJournal& JournalOnDemand::Get() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (journal_) return *journal_;
  // A failed start is thrown again without a new attempt, so every cut after the first failure is
  // refused alike.
  if (failure_) throw *failure_;
  try {
    // Start runs under mutex_, so threads told of their first cuts at once start a single journal.
    journal_ = RunJournal::Start(folder_.empty() ? JournalFolderPath() : folder_, header_);
  } catch (const JournalError& e) {
    failure_ = e;
    throw;
  }
  return *journal_;
}

RunJournal* JournalOnDemand::started() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Null when Get was never called or its start failed.
  return journal_.get();
}

void RunJournal::Finish() {
  std::uint64_t recorded;
  {
    std::lock_guard<std::mutex> lock(kept_mutex_);
    recorded = recorded_;
  }
  // Every record kept by now is synced before the totals are written after them.
  MakeDurable(recorded);
  RunEnd totals;
  {
    std::lock_guard<std::mutex> lock(kept_mutex_);
    totals = totals_;
  }
  // Not synced: totals lost with the machine only make the run look stopped.
  file_->Append(EncodeEnd(totals));
  PruneJournal(folder_, 0, JournalFileName(run_));
}

}  // namespace tailsweep::journal
