#include "scan/sub_folders.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "scan/attribute_rules.h"
#include "scan/name_order.h"
#include "scan/name_rules.h"

namespace tailsweep {

namespace {

// One walk: the disk it walks, the folders collected so far, and the facts of
// each collected folder as its parent's listing gave them.
struct WalkMemory {
  WalkMemory(FileSystem& fs, WalkOptions options, WalkedFolders* walked)
      : fs(fs), options(std::move(options)), walked(walked) {}

  FileSystem& fs;
  std::set<FolderIdentity> seen;
  std::map<std::string, FolderFacts> known;
  std::set<std::string> through_links;  // collected folders that are, or lie below, a link
  WalkOptions options;
  WalkedFolders* walked;  // with options.held_folders
};

// The collector's numbered steps, as its error reports show them.
namespace step {
constexpr int kYield = 104;
constexpr int kAttributes = 106;
constexpr int kYieldFound = 112;
constexpr int kAppendFound = 114;
}  // namespace step

// Whether the attribute rule leaves `folder` out. A collected folder that is
// still the same folder keeps the word its parent's listing gave it.
bool IsLeftOut(const std::string& folder, const WalkMemory& memory) {
  if (IsRootFolder(folder)) return false;
  int word = -1;
  auto known = memory.known.find(folder);
  // A held walk checks the identity when it opens the folder.
  if (known != memory.known.end() && memory.options.held_folders)
    word = known->second.attributes;
  else if (known != memory.known.end() &&
           memory.fs.IdentityOfFolder(folder) == known->second.identity)
    word = known->second.attributes;
  else
    word = memory.fs.AttributesOfPath(folder);
  return IsHiddenSystemFolder(FactsOfWord(word));
}

// A folder whose listing failed: a missing or forbidden one leaves the list.
void ForgetUnreadable(FolderList& folders, const std::string& folder, const PlatformError& e) {
  if (e.kind() != ErrorKind::kPermissionDenied && e.kind() != ErrorKind::kPathNotFound) return;
  auto first = std::find(folders.begin(), folders.end(), folder);
  if (first != folders.end()) folders.erase(first);
}

// Tells why a listed or found folder is no longer a folder that can be listed.
void TellNotAFolder(const WalkMemory& memory, const std::string& folder) {
  if (!memory.options.skipped) return;
  std::string why = memory.fs.WhyNotAFolder(folder);
  if (!why.empty()) TellSkipped(memory.options, folder, "the folder cannot be reached: " + why);
}

// Whether the sub-folder at `path` is one the walk has not reached yet, and
// notes it. `through_link`: the folder is a link, or lies below one the walk
// followed. A folder met again through a link is left out without a word,
// as links that loop always were. Anything else that the identities would
// leave out is told: a folder reached by no link with the identity of
// another (a system that reports one identity for many), or a folder behind
// a link whose identity the system does not tell (it may lead back). A
// folder of unknown identity reached by no link is walked.
bool IsNewFolder(WalkMemory& memory, const std::string& path, const FolderFacts& facts,
                 bool through_link) {
  if (!facts.identity.known) {
    if (!through_link) return true;
    TellSkipped(memory.options, path,
                "the folder is reached by a link and the system tells no identity for it, so it "
                "might be one walked already");
    return false;
  }
  if (memory.seen.insert(facts.identity).second) return true;
  if (!through_link)
    TellSkipped(memory.options, path,
                "the system tells the same identity for it as for a folder walked already");
  return false;
}

// Appends the direct sub-folders of `folder` to `found`.
// The folder `folder` opened for listing: by its path, or in a held walk
// from its parent.
std::shared_ptr<Folder> OpenListed(const std::string& folder, WalkMemory& memory) {
  if (!memory.options.held_folders) return memory.fs.OpenFolder(folder);
  return memory.walked->at(folder)->Open();
}

void ListSubFolders(WalkHost& host, const std::string& folder, WalkMemory& memory,
                    FolderList& found) {
  std::shared_ptr<Folder> listing = OpenListed(folder, memory);
  // An unknown identity never goes into the set: it matches nothing.
  if (listing->Identity().known) memory.seen.insert(listing->Identity());
  const bool parent_through_link = memory.through_links.count(folder) > 0;
  std::vector<DirectoryEntry> entries = listing->Entries();
  SortByName(entries);
  for (const DirectoryEntry& entry : entries) {
    if (host.StopRequested()) return;
    std::optional<FolderFacts> facts = listing->SubFolder(entry);
    if (!facts) continue;
    host.Yield();
    const std::string& name = entry.name;
    const auto& left_out = memory.options.folder_names_left_out;
    if (std::find(left_out.begin(), left_out.end(), name) != left_out.end()) continue;
    if (memory.options.leave_out && memory.options.leave_out(folder + name, true)) continue;
    if (memory.options.one_file_system && facts->identity.device != listing->Identity().device)
      continue;
    const bool link = FactsOfWord(facts->attributes).reparse_point;
    if (link && !FollowsLink(*listing, entry, folder + name, memory.options)) continue;
    if (WalkedLength(name) > kMaxNameLength) {
      TellSkipped(memory.options, folder + name, "the name is longer than 255 bytes");
      continue;
    }
    if (!memory.options.names_as_bytes && HasUnsupportedNameChars(name)) {
      TellSkipped(memory.options, folder + name,
                  "the name holds a control character, \"?\" or bytes that are not UTF-8");
      continue;
    }
    bool through_link = parent_through_link || link;
    if (!IsNewFolder(memory, folder + name, *facts, through_link)) continue;
    found.push_back(folder + name + kNativeSeparator);
    if (memory.options.held_folders)
      (*memory.walked)[found.back()] =
          WalkedFolder::Below(memory.walked->at(folder), name, facts->identity, link);
    if (through_link) memory.through_links.insert(found.back());
    memory.known[found.back()] = *facts;
  }
}

void Collect(WalkHost& host, FolderList& folders, bool recurse, WalkMemory& memory) {
  FolderList found;
  // Once a listing has begun, failures are silent: the folder is dropped.
  bool listing_begun = false;
  const FolderList given = folders;
  for (const std::string& folder : given) {
    if (host.StopRequested()) return;
    if (!memory.options.held_folders) {
      if (WalkedLength(folder) > kMaxWalkedFolderLength) {
        TellSkipped(memory.options, folder, kWalkedFolderTooLongReason);
        continue;
      }
      if (!memory.fs.IsFolder(folder)) {
        TellNotAFolder(memory, folder);
        continue;
      }
    }
    bool left_out = false;
    try {
      if (listing_begun) {
        host.Yield();
        left_out = IsLeftOut(folder, memory);
      } else {
        host.Step(step::kYield, [&] { host.Yield(); });
        host.Step(step::kAttributes, [&] { left_out = IsLeftOut(folder, memory); });
      }
      if (left_out) continue;
      listing_begun = true;
      ListSubFolders(host, folder, memory, found);
    } catch (const PlatformError& e) {
      ForgetUnreadable(folders, folder, e);
      TellSkipped(memory.options, folder, CannotBeRead("folder", e));
    } catch (...) {
      // The listing stops; what it found so far stays.
    }
  }

  if (recurse && !found.empty()) {
    try {
      Collect(host, found, true, memory);
    } catch (...) {
      // Each level reports its own failures; nothing more to do here.
    }
  }

  for (const std::string& folder : found) {
    if (!memory.options.held_folders && !memory.fs.IsFolder(folder)) {
      TellNotAFolder(memory, folder);
      continue;
    }
    host.Step(step::kYieldFound, [&] { host.Yield(); });
    host.Step(step::kAppendFound, [&] {
      if (!IsLeftOut(folder, memory)) folders.push_back(folder);
    });
  }
}

}  // namespace

void CollectSubFolders(WalkHost& host, FileSystem& fs, FolderList& folders, bool recurse,
                       const WalkOptions& options, WalkedFolders* walked) {
  WalkMemory memory(fs, TellingOnce(options), walked);
  Collect(host, folders, recurse, memory);
}

}  // namespace tailsweep
