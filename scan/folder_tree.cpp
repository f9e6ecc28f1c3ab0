#include "scan/folder_tree.h"

#include <atomic>
#include <vector>

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "scan/attribute_rules.h"
#include "scan/list_files.h"
#include "scan/sub_folders.h"

namespace tailsweep {

std::string FilePathInFolder(const std::string& folder, const std::string& name) {
  return NormalizePath(JoinPath(folder, name));
}

namespace {

// Called, while the failure `e` is handled, for a "folder" or "file" at
// `path` that the listing had to leave out.
using LeftOut =
    std::function<void(const PlatformError& e, const char* what, const std::string& path)>;

// Told each file a listing takes, with its entry in a held walk.
using Found = std::function<void(const std::string& path, const FoundEntry* entry)>;

// The files of the collected folder `path` that the walk takes; in a held
// walk (`walked`), listed from the folder as the walk reached it.
void ListFolder(FileSystem& fs, const std::string& path, const std::string& pattern,
                const WalkOptions& options, const WalkedFolders* walked, const Found& found,
                const LeftOut& left_out) {
  try {
    std::shared_ptr<WalkedFolder> held = walked ? walked->at(path + kNativeSeparator) : nullptr;
    auto each_file = [&](const std::function<void(Folder&, const DirectoryEntry&)>& visit) {
      if (held)
        ForEachFileIn(*held->Open(), path, pattern, visit, options);
      else
        ForEachFile(fs, path, pattern, visit, options);
    };
    each_file([&](Folder& listing, const DirectoryEntry& file) {
      if (file.name.front() == '~') return;
      // Only a hidden name can be a plain hidden file; the others need no question.
      if (IsHiddenName(file.name)) {
        int word = 0;
        try {
          word = listing.FileAttributes(file);
        } catch (const PlatformError& e) {
          left_out(e, "file", FilePathInFolder(path, file.name));
          return;
        }
        if (IsPlainHiddenFile(FactsOfWord(word))) return;
      }
      if (!held) return found(FilePathInFolder(path, file.name), nullptr);
      FoundEntry entry{
          held, file.name,
          file.kind == EntryKind::kSymbolicLink ||
              (file.kind == EntryKind::kUnknown && options.links != WalkOptions::Links::kLeaveOut)};
      found(FilePathInFolder(path, file.name), &entry);
    });
  } catch (const PlatformError& e) {
    // The folder changed since it was collected; the others are still there.
    left_out(e, "folder", path);
  }
}

// What the listing of one folder found and told, in order, kept until the
// folders before it are told.
struct Finding {
  enum class Kind { kFound, kSkipped, kLinkLeftOut, kChanged, kFailed };
  Kind kind;
  std::string path;
  std::string reason;          // with kSkipped
  std::exception_ptr failure;  // with kChanged and kFailed
  FoundEntry entry;            // with kFound in a held walk
};

// Lists `folders` on the threads of options.on_threads, each taking the next
// folder not yet taken, then tells everything in folder order. A stop asked
// meanwhile ends the listing and the telling at the next folder.
void ListFoldersInParallel(WalkHost& host, FileSystem& fs, const std::vector<std::string>& folders,
                           const std::string& pattern, const WalkOptions& options,
                           const WalkedFolders* walked, const Found& found,
                           const WalkFailureReport& changed) {
  std::vector<std::vector<Finding>> findings(folders.size());
  std::atomic<std::size_t> next{0};
  options.on_threads([&] {
    for (std::size_t i = next++; i < folders.size(); i = next++) {
      if (host.StopRequested()) return;
      std::vector<Finding>& told = findings[i];
      WalkOptions recording = options;
      if (options.skipped)
        recording.skipped = [&told](const std::string& path, const std::string& reason) {
          told.push_back({Finding::Kind::kSkipped, path, reason, nullptr, {}});
        };
      if (options.link_left_out)
        recording.link_left_out = [&told](const std::string& path) {
          told.push_back({Finding::Kind::kLinkLeftOut, path, "", nullptr, {}});
        };
      try {
        ListFolder(
            fs, folders[i], pattern, recording, walked,
            [&told](const std::string& path, const FoundEntry* entry) {
              told.push_back(
                  {Finding::Kind::kFound, path, "", nullptr, entry ? *entry : FoundEntry{}});
            },
            [&](const PlatformError& e, const char* what, const std::string& path) {
              if (options.skipped)
                told.push_back({Finding::Kind::kSkipped,
                                WithoutFinalSeparators(path),
                                CannotBeRead(what, e),
                                nullptr,
                                {}});
              else
                told.push_back({Finding::Kind::kChanged, path, "", std::current_exception(), {}});
            });
      } catch (...) {
        told.push_back({Finding::Kind::kFailed, "", "", std::current_exception(), {}});
      }
    }
  });
  for (std::vector<Finding>& told : findings) {
    if (host.StopRequested()) return;
    for (const Finding& finding : told) {
      switch (finding.kind) {
        case Finding::Kind::kFound:
          found(finding.path, finding.entry.folder ? &finding.entry : nullptr);
          break;
        case Finding::Kind::kLinkLeftOut:
          options.link_left_out(finding.path);
          break;
        case Finding::Kind::kSkipped:
          options.skipped(finding.path, finding.reason);
          break;
        case Finding::Kind::kChanged:
          if (changed) changed(finding.failure);
          break;
        case Finding::Kind::kFailed:
          std::rethrow_exception(finding.failure);
      }
    }
    told = {};
  }
}

}  // namespace

namespace {

// The walk of ForEachFileInTree; in a held walk (`walked`, holding the
// folder it starts from) every folder is reached from its parent.
void WalkTree(WalkHost& host, FileSystem& fs, const std::string& folder, const std::string& pattern,
              const Found& found, const WalkFailureReport& changed, const WalkOptions& options,
              WalkedFolders* walked) {
  FolderList folders{folder + kNativeSeparator};
  CollectSubFolders(host, fs, folders, true, options, walked);
  for (std::string& entry : folders) entry.pop_back();  // the final separator
  if (options.on_threads && folders.size() > 1) {
    ListFoldersInParallel(host, fs, folders, pattern, options, walked, found, changed);
    return;
  }
  auto left_out = [&](const PlatformError& e, const char* what, const std::string& path) {
    if (options.skipped) {
      TellSkipped(options, path, CannotBeRead(what, e));
    } else if (changed) {
      changed(std::current_exception());
    }
  };
  for (const std::string& path : folders) {
    if (host.StopRequested()) return;
    ListFolder(fs, path, pattern, options, walked, found, left_out);
  }
}

}  // namespace

void ForEachFileInTree(WalkHost& host, FileSystem& fs, const std::string& folder,
                       const std::string& pattern, const FoundFile& found,
                       const WalkFailureReport& changed, const WalkOptions& given_options) {
  WalkOptions options = TellingOnce(given_options);
  options.held_folders = false;
  WalkTree(
      host, fs, folder, pattern,
      [&found](const std::string& path, const FoundEntry*) { found(path); }, changed, options,
      nullptr);
}

void ForEachHeldFileInTree(WalkHost& host, FileSystem& fs, const std::string& folder,
                           const std::string& pattern, const FoundHeldFile& found,
                           const WalkOptions& given_options) {
  WalkOptions options = TellingOnce(given_options);
  options.held_folders = true;
  WalkedFolders walked;
  walked[folder + kNativeSeparator] =
      WalkedFolder::Start(fs.OpenFolder(folder + kNativeSeparator), folder);
  WalkTree(
      host, fs, folder, pattern,
      [&found](const std::string& path, const FoundEntry* entry) { found(path, *entry); }, {},
      options, &walked);
}

}  // namespace tailsweep
