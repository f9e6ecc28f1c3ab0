/*
 * Lists the files of one folder. ForEachFile opens the folder by path and passes it to
 * ForEachFileIn. That function sorts the entries by name and filters them by patterns, leave_out,
 * UTF-8 form, whether the file can be opened and link rules, then calls visit for each kept entry.
 * ListFilesInFolder gathers the names that pass with default options.
 */
#include "scan/list_files.h"

#include <algorithm>

#include "engine/port/path_rules.h"
#include "scan/name_order.h"
#include "scan/name_rules.h"
#include "scan/wildcard.h"

namespace tailsweep {

namespace {

constexpr char kNotUtf8[] = "the name is not valid UTF-8";

}  // namespace

void ForEachFile(FileSystem& fs, const std::string& folder, const std::string& pattern,
                 const std::function<void(Folder&, const DirectoryEntry&)>& visit,
                 const WalkOptions& options) {
  // Adds a final separator unless the folder already ends in one, so entry names can be appended
  // directly. An empty folder becomes just the separator.
  std::string searched = folder;
  // Windows takes "/" as a separator too.
  if (searched.empty() || (searched.back() != kNativeSeparator && searched.back() != '/'))
    searched += kNativeSeparator;
  ForEachFileIn(*fs.OpenFolder(searched), searched, pattern, visit, options);
}

void ForEachFileIn(Folder& listing, const std::string& folder, const std::string& pattern,
                   const std::function<void(Folder&, const DirectoryEntry&)>& visit,
                   const WalkOptions& options) {
  std::string searched = folder;
  // Windows takes "/" as a separator too.
  if (searched.empty() || (searched.back() != kNativeSeparator && searched.back() != '/'))
    searched += kNativeSeparator;
  // A file in a folder whose path cannot be represented cannot be opened by name.
  if (!options.names_as_bytes && !IsRepresentable(searched)) {
    // The whole folder is told as skipped once and none of its entries are read.
    TellSkipped(options, searched, kNotUtf8);
    return;
  }
  std::vector<DirectoryEntry> entries = listing.Entries();
  // Sorting before filtering makes visit see entries in name order.
  SortByName(entries);
  for (const DirectoryEntry& entry : entries) {
    // An entry is kept if it matches the main pattern or any pattern in also_patterns.
    if (!MatchesWildcard(entry.name, pattern) &&
        std::none_of(options.also_patterns.begin(), options.also_patterns.end(),
                     [&](const std::string& also) { return MatchesWildcard(entry.name, also); }))
      continue;
    // leave_out gets the full path and false, marking a file rather than a folder.
    if (options.leave_out && options.leave_out(searched + entry.name, false)) continue;
    if (!options.names_as_bytes && !IsRepresentable(entry.name)) {
      // An unrepresentable name is reported only when the file could otherwise be opened, so files
      // refused anyway are not reported under this reason.
      if (options.skipped && listing.CanOpenFile(entry))
        TellSkipped(options, searched + entry.name, kNotUtf8);
      continue;
    }
    // A file system that tells no kinds may hide a link behind an unknown one.
    const bool maybe_link =
        entry.kind == EntryKind::kSymbolicLink ||
        (entry.kind == EntryKind::kUnknown && options.links != WalkOptions::Links::kFollow);
    if (listing.CanOpenFile(entry)) {
      // A possible link is visited only if FollowsLink accepts it; kFollow keeps unknown kinds
      // from counting as links.
      if (maybe_link && !FollowsLink(listing, entry, searched + entry.name, options)) continue;
      visit(listing, entry);
    } else if (options.skipped) {
      std::string reason = listing.WhyFileIsRefused(entry);
      // A refused file with an empty reason is dropped silently.
      if (!reason.empty()) TellSkipped(options, searched + entry.name, reason);
    }
  }
}

std::vector<std::string> ListFilesInFolder(FileSystem& fs, const std::string& folder,
                                           const std::string& pattern) {
  std::vector<std::string> names;
  // Uses default WalkOptions, so only the pattern and the open and link rules filter names.
  ForEachFile(fs, folder, pattern,
              [&](Folder&, const DirectoryEntry& entry) { names.push_back(entry.name); });
  return names;
}

}  // namespace tailsweep
