// Removing the trailing CR/LF run of whole files, without holding them: the
// run is found by reading only the file's tail (going back block by block when
// the tail is all breaks), the file itself is shortened in place, or its kept
// prefix is copied in the kernel into a new file that gets the output's name
// only when complete. Shared by the window's run and the command line.
//
// Regular files only: a folder, pipe, device or socket is refused before it is
// opened. Failures throw FileError, whose stage() tells a source that could
// not be read from a result that could not be written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/file_tail.h"
#include "engine/final_break.h"
#include "engine/port/file_system.h"
#include "engine/run_ledger.h"

namespace tailsweep {

// Told of a change in place before it is made: the run's journal of what it
// cuts (or adds).
class CutWitness {
 public:
  virtual ~CutWitness() = default;
  // `file` (at `path`, of `identity`) is about to be cut from `size` bytes
  // to `kept`, then to have `added` (a line break, or nothing) appended.
  // Throws to stop the change; the file is then left as it is.
  virtual void BeforeCut(File& file, const std::string& path, const FileIdentity& identity,
                         std::uint64_t size, std::uint64_t kept, std::string_view added) = 0;
};

// A source file, open, with its trailing break run measured.
class MeasuredFile {
 public:
  enum class Access { kReadOnly, kInPlace };

  // Opens the regular file at `path` and measures its trailing break run.
  // kInPlace also opens it for shortening (a file that can be read but not
  // written fails here, write stage). `stat`, when given, is the Stat of
  // `path` this thread took moments ago (FileSystem::OpenForReadingAfterStat).
  static MeasuredFile Open(FileSystem& fs, const std::string& path, Access access,
                           const FileInfo* stat = nullptr);
  // Measures `opened`, a regular file opened already (for reading and
  // shortening with kInPlace); its path() names it.
  static MeasuredFile Measure(FileSystem& fs, std::unique_ptr<File> opened, Access access);

  const std::string& path() const { return path_; }
  std::uint64_t size() const { return info_.size; }
  // The identity of the file opened (a link's target), as the system tells it.
  const FileIdentity& identity() const { return info_.identity; }
  std::uint64_t trailing_breaks() const { return run_.bytes; }
  // What the file becomes under its policy (by default every trailing break
  // goes): the bytes kept, those removed, those added.
  const TargetEnding& target() const { return target_; }
  std::uint64_t kept() const { return target_.keep; }
  std::uint64_t removed() const { return target_.RemovedFrom(info_.size); }
  std::uint64_t added() const { return target_.append.size(); }
  bool changes() const { return target_.Changes(info_.size); }

  // Takes `policy` for the file's end from now on (reads what it needs of
  // the file's tail; throws FileError, read stage).
  void SetPolicy(const FinalBreak& policy);
  // How the run was measured: the file's text units, what the last block held.
  const TrailingRun& trailing_run() const { return run_; }

  // The file's first `limit` bytes, or all of a shorter file.
  std::string ReadHead(std::size_t limit) const;

  // Keeps every byte from now on (a file that is not text): a result written
  // is the whole file, and shortening it in place cuts nothing.
  void KeepWhole() {
    run_.bytes = 0;
    target_ = {info_.size, {}};
    keep_whole_ = true;
  }

  // Shortens the file to kept(), or appends the break its policy adds;
  // nothing happens to it when nothing changes. An append is one write; if
  // it fails, the file is cut back to its size before.
  // When another program changed its size since it was measured (a log
  // being written), it is measured again first: only bytes measured as the
  // trailing run are ever cut. The file is closed afterwards.
  // With a `witness`, a cut measured again is told to it before it is made
  // (the one measured first is told by Witness, earlier).
  // REQUIRES: opened with Access::kInPlace.
  void TrimInPlace(CutWitness* witness = nullptr);
  // Tells `witness` of the cut TrimInPlace would make now; nothing when
  // nothing would be cut.
  void Witness(CutWitness& witness);

  // Writes the kept prefix to `output_path`, where the user's own rights
  // decide (an existing output is opened for writing as the user first):
  // - a new output is complete before it carries its name;
  // - an existing regular file of the user's with one link is replaced by
  //   the complete result in one step;
  // - any other existing output (a link, another owner's file, a file with
  //   several links) is rewritten through its own descriptor, keeping owner,
  //   mode and links: the one case a failure can leave half-written;
  // - the source itself (same device and inode) is trimmed in place.
  // With a `ledger`, a result never replaces another entry's source or an
  // earlier result of the run, and the written result is noted there.
  // Everything happens relative to the open `folder` (the output is its
  // entry `name`), so no folder on the way can be swapped meanwhile.
  void WriteKeptTo(OutputFolder& folder, const std::string& name, RunLedger* ledger = nullptr);
  // The same, for the output at `output_path`, whose folder is opened once
  // for it.
  void WriteKeptTo(const std::string& output_path, RunLedger* ledger = nullptr);
  // The same, for an output where nothing was found earlier: the new result
  // is made without asking first, and naming it without replacing anything
  // tells whether something came meanwhile; if so, or if the name is
  // refused, it is written as WriteKeptTo writes it.
  void WriteKeptToWhereNothingWas(OutputFolder& folder, const std::string& name,
                                  RunLedger* ledger = nullptr);

 private:
  MeasuredFile(FileSystem& fs, std::string path, std::unique_ptr<File> file);
  void ShortenMeasured(File& file, CutWitness* witness = nullptr);
  void AppendTo(File& file, std::uint64_t size);
  void Remeasure(File& file, std::uint64_t size);
  void TrimSameFile(const std::string& output_path);
  FileInfo WriteNewOutput(OutputFolder& folder, const std::string& name);
  FileInfo ReplaceOutput(OutputFolder& folder, const std::string& name, const FileInfo& existing,
                         RunLedger* ledger);

  FileSystem* fs_;
  std::string path_;
  std::unique_ptr<File> file_;
  FileInfo info_;
  TrailingRun run_;
  FinalBreak policy_;
  TargetEnding target_;
  bool writable_ = false;
  bool keep_whole_ = false;
};

// Bytes that trimming the file at `path` would remove; changes nothing.
std::uint64_t MeasureTrailingBreaks(FileSystem& fs, const std::string& path);

// Removes the trailing break run of the file at `path` by shortening it in
// place. Returns the bytes removed.
std::uint64_t TrimFileInPlace(FileSystem& fs, const std::string& path);

// Writes the file at `source` minus its trailing break run to `output_path`
// (see MeasuredFile::WriteKeptTo); the source is never changed unless it is
// the output. Returns the bytes removed.
std::uint64_t TrimFileInto(FileSystem& fs, const std::string& source,
                           const std::string& output_path, RunLedger* ledger = nullptr);

}  // namespace tailsweep
