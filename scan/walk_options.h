// What a folder walk does beyond the window's rules: the folders it leaves
// out by name (both the window and the command line leave version-control
// folders out), and for callers that want every path accounted for (the
// command line), what it tells and how it reads names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/port/file_system.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

// Told about one path the walk left out for a reason other than its rules on
// names and kinds ("~" names, writable dot-files, devices, pipes and sockets,
// folders of kernel pseudo file systems, links back into the tree): a folder
// that cannot be read or reached, one that vanished, a path that is too long.
// `reason` is a short clause without a final full stop ("the folder cannot be
// read: Permission denied").
using SkippedReport = std::function<void(const std::string& path, const std::string& reason)>;

struct WalkOptions {
  // None: such paths are left out silently.
  SkippedReport skipped;
  // Takes every name as the bytes the system gives: names that are not valid
  // UTF-8, and folder names holding control characters or "?", are walked
  // like any other. Off: the window's character rules apply.
  bool names_as_bytes = false;
  // Sub-folders with one of these exact names are not walked, nor anything
  // below them, and nobody is told (the window and the command line leave
  // VersionControlFolderNames out). The folder the walk starts from is
  // walked whatever its name.
  std::vector<std::string> folder_names_left_out;
  // Files matching any of these wildcard patterns are taken as well as those
  // matching the walk's own pattern (the command line's repeated --ext).
  std::vector<std::string> also_patterns;
  // Sub-folders on another device than the folder they are found in are not
  // entered, and nobody is told (the command line's --one-file-system).
  bool one_file_system = false;
  // A sub-folder (`is_folder`) or file for which this answers true is left
  // out, and nobody is told; a folder left out is not entered. `path` is the
  // walked path (the folder's, a "/", the name). None: nothing more is left out.
  std::function<bool(const std::string& path, bool is_folder)> leave_out;
  // Runs `work` on several threads at once and returns when every one has
  // returned. When set, the files of the collected folders are listed by
  // all of them, and what they find is still told in the order one thread
  // tells it. None: one folder after another.
  std::function<void(const std::function<void()>& work)> on_threads;

  // What becomes of symbolic links met in the tree (not the folder the walk
  // starts from): followed (the window's walk), left out, or followed unless
  // another user placed them (neither the runner nor root), which are told
  // to `skipped`. A link that leads into a version-control folder of
  // folder_names_left_out is never followed.
  enum class Links { kFollow, kLeaveOut, kFollowOwn };
  Links links = Links::kFollow;
  // Told each link left out by the rule above, with its path.
  std::function<void(const std::string& path)> link_left_out;
  // Each folder is opened from its parent held open (WalkedFolder) rather
  // than by its path, and no limit on a path's length applies: the caller
  // opens the files the walk finds through FoundEntry (folder_tree.h).
  bool held_folders = false;
};

// Whether the walk goes on through the symbolic link `entry` of `listing`
// (at `path`), as options.links says; tells what it leaves out.
bool FollowsLink(Folder& listing, const DirectoryEntry& entry, const std::string& path,
                 const WalkOptions& options);

// Whether `target`, where a link leads, lies in a folder named in `names`.
bool LeadsInto(const std::string& target, const std::vector<std::string>& names);

// The names of version-control folders (".git", ".hg", ".svn", ".bzr"): a
// repository's own files, which no one means to trim, many of them read-only.
const std::vector<std::string>& VersionControlFolderNames();

// The same options, with `skipped` telling each path once only.
WalkOptions TellingOnce(const WalkOptions& options);

// "the <what> cannot be read: " and the failure's cause in the system's words.
std::string CannotBeRead(const std::string& what, const PlatformError& failure);

// Calls options.skipped, if any, with `path` (a folder's final "/" dropped).
void TellSkipped(const WalkOptions& options, const std::string& path, const std::string& reason);

}  // namespace tailsweep
