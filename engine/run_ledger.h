// What one run has touched, so that no entry's result ever replaces another
// entry's source or a result that the same run wrote earlier (two entries of
// the same name from different folders, or a folder that holds a source and
// is also the output folder).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/port/file_system.h"

namespace tailsweep {

// Safe to use from several threads at once.
class RunLedger {
 public:
  using EntryPaths = std::function<std::vector<std::string>()>;

  RunLedger() = default;
  // Learns the sources from `entries` (every entry's path, asked for then)
  // only when a result first meets an existing file at its output: until
  // then no result can replace anything, and a run of new outputs pays
  // nothing for the check.
  RunLedger(FileSystem& fs, EntryPaths entries) : fs_(&fs), entries_(std::move(entries)) {}

  // Notes the file listed as `path`; the first path of a file is kept.
  // A file whose identity is unknown is kept apart: no existing file on its
  // device can then be told from it.
  void AddSource(const FileIdentity& file, const std::string& path);

  // Notes every path that names a file now; a missing one is skipped.
  void AddSources(FileSystem& fs, const std::vector<std::string>& paths);

  // Throws a write-stage FileError (already exists) naming the paths involved when the
  // result of `source` (the file `source_file`) must not replace the
  // existing file `existing` at `output`. A result counts only while it is
  // the file this run wrote: one that another program changed since, or a
  // new file that reuses its identity, is not this run's. An existing file
  // of unknown identity, or on the device of a listed file of unknown
  // identity, is never replaced: nothing tells that it is no file of the run.
  void CheckReplace(const FileInfo& existing, const std::string& output, const std::string& source,
                    const FileIdentity& source_file);

  // Notes that the result of `source` is now the file `result`, as written.
  void AddResult(const FileInfo& result, const std::string& source,
                 const FileIdentity& source_file);

 private:
  void AddSourceLocked(const FileIdentity& file, const std::string& path);
  void AddSourcesLocked(FileSystem& fs, const std::vector<std::string>& paths);

  struct Hash {
    std::size_t operator()(const FileIdentity& id) const {
      return std::hash<std::uint64_t>()((id.inode ^ id.inode_high) * 31 + id.device);
    }
  };
  struct Result {
    std::int64_t change_time_ns;
    FileIdentity source_file;
    std::string source;
  };
  std::mutex mutex_;
  FileSystem* fs_ = nullptr;
  EntryPaths entries_;  // cleared once asked
  std::unordered_map<FileIdentity, std::string, Hash> sources_;
  std::unordered_map<FileIdentity, Result, Hash> results_;
  std::vector<std::pair<FileIdentity, std::string>> unidentified_sources_;
};

}  // namespace tailsweep
