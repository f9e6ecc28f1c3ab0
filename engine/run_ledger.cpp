/*
 * Keeps, under one mutex, the identities of the run's listed sources and of the results it has
 * written, and refuses any write that would overwrite either. The public methods take the lock and
 * then call the Locked helpers, so no helper locks twice. The entry paths are read only when an
 * identified existing file first reaches the lock in CheckReplace. AddResult records each written
 * result with its change time, so a later check can tell the run's own file from one changed
 * since.
 */
#include "engine/run_ledger.h"

#include <utility>

namespace tailsweep {

namespace {

FileError WouldReplace(const std::string& output, const std::string& what,
                       const std::string& source) {
  return FileError(ErrorKind::kAlreadyExists,
                   "Cannot write \"" + output + "\": it would replace " + what +
                       " with the result of \"" + source + "\".",
                   FileStage::kWrite);
}

}  // namespace

void RunLedger::AddSource(const FileIdentity& file, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  AddSourceLocked(file, path);
}

void RunLedger::AddSourceLocked(const FileIdentity& file, const std::string& path) {
  // try_emplace keeps the first path seen for an identity, so a file listed twice is reported
  // under its first name. Unknown identities go to a separate list that is matched by device
  // alone.
  if (file.known)
    sources_.try_emplace(file, path);
  else
    unidentified_sources_.emplace_back(file, path);
}

void RunLedger::AddSources(FileSystem& fs, const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  AddSourcesLocked(fs, paths);
}

void RunLedger::AddSourcesLocked(FileSystem& fs, const std::vector<std::string>& paths) {
  sources_.reserve(sources_.size() + paths.size());
  for (const std::string& path : paths)
    if (auto info = fs.Stat(path)) AddSourceLocked(info->identity, path);
}

void RunLedger::CheckReplace(const FileInfo& existing_file, const std::string& output,
                             const std::string& source, const FileIdentity& source_file) {
  const FileIdentity& existing = existing_file.identity;
  if (existing == source_file) return;  // the source itself: trimmed in place
  if (!existing.known)
    throw FileError(ErrorKind::kOther,
                    "Cannot write \"" + output +
                        "\": the system tells no identity for it, so it cannot be told from "
                        "the files of this run's list.",
                    FileStage::kWrite);
  std::lock_guard<std::mutex> lock(mutex_);
  // std::exchange leaves entries_ empty, so the entry paths are fetched and stat'd only on the
  // first check that gets this far; fs_ is always set together with entries_.
  if (auto entries = std::exchange(entries_, nullptr)) AddSourcesLocked(*fs_, entries());
  for (const auto& [file, path] : unidentified_sources_)
    if (file.device == existing.device)
      throw FileError(ErrorKind::kOther,
                      "Cannot write \"" + output + "\": the system tells no identity for \"" +
                          path + "\", a file of this run's list, so it might be that file.",
                      FileStage::kWrite);
  // The change time must match: once another program has changed the result, or a new file reuses
  // its identity, it no longer counts as this run's result, and only the source check below
  // applies.
  if (auto result = results_.find(existing);
      result != results_.end() && result->second.change_time_ns == existing_file.change_time_ns) {
    // The same file listed twice writes the same result again: harmless.
    if (result->second.source_file == source_file) return;
    throw WouldReplace(
        output, "the result written earlier in this run from \"" + result->second.source + "\"",
        source);
  }
  if (auto other = sources_.find(existing); other != sources_.end())
    throw WouldReplace(output, "\"" + other->second + "\", a file of this run's list", source);
}

void RunLedger::AddResult(const FileInfo& result, const std::string& source,
                          const FileIdentity& source_file) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A result of unknown identity cannot be recognised later; an existing
  // file of unknown identity is never replaced anyway.
  if (result.identity.known)
    results_[result.identity] = Result{result.change_time_ns, source_file, source};
}

}  // namespace tailsweep
