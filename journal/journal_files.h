// Where the journal lives and its files: private to the user (files 0600 in
// a folder 0700 of the user's own), written with an explicit sync. The one
// part of the journal that asks the system; the build takes
// journal_files_posix.cpp or journal_files_windows.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tailsweep::journal {

// $XDG_STATE_HOME/tailsweep/journal, else ~/.local/state/tailsweep/journal
// (%LOCALAPPDATA%\Tailsweep\journal on Windows). Throws JournalError
// (kUnavailable) when the environment names no such place.
std::string JournalFolderPath();

// Makes the folder at `path` (and its missing parents, 0700) when `create`,
// and checks it: a folder, not a link, the user's own, closed to others.
// Throws JournalError: kNotFound (missing, not `create`), kOtherUser, kUnavailable.
void CheckPrivateFolder(const std::string& path, bool create);

// The user this program runs as (0 where users are not numbered).
std::uint32_t CurrentUser();

// A journal file being written.
class JournalFile {
 public:
  virtual ~JournalFile() = default;
  // Appends `bytes`; then Sync makes everything appended durable.
  // Both throw JournalError (kUnavailable) naming the file.
  virtual void Append(std::string_view bytes) = 0;
  virtual void Sync() = 0;
};

// Creates the journal `name` in `folder`, 0600; none when that name is taken.
std::unique_ptr<JournalFile> CreateJournalFile(const std::string& folder, const std::string& name);

// The bytes of the journal `name` in `folder`. Throws JournalError:
// kNotFound, kOtherUser (a file of someone else), kCorrupt (not a regular file).
std::string ReadJournalFile(const std::string& folder, const std::string& name);

struct JournalFileEntry {
  std::string name;
  std::uint64_t size = 0;
};
// The journal files of `folder` (names ending in kJournalSuffix), in no order.
std::vector<JournalFileEntry> ListJournalFiles(const std::string& folder);

// Removes the journal `name` of `folder`; a file already gone is no failure.
void RemoveJournalFile(const std::string& folder, const std::string& name);

inline constexpr char kJournalSuffix[] = ".journal";

}  // namespace tailsweep::journal
