#include "engine/output_folder.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/port/path_rules.h"

namespace tailsweep {

namespace {

// Links followed on the way, at most (as the kernel allows).
constexpr int kMostLinks = 40;

FileError Refused(ErrorKind kind, const std::string& step, const std::string& why) {
  return FileError(kind, "Cannot use \"" + step + "\" as the output folder: " + why,
                   FileStage::kWrite);
}

// Who besides the user and root may change a folder's entries.
enum class Guard {
  kOnlyUs,  // nobody: its owner is the user or root, and only the owner writes it
  kSticky,  // anyone may make entries, but only their owners remove or rename them
  kOthers,  // another user may put anything in place of any entry
};

bool OursOrRoots(const FileInfo& info) { return info.owned_by_runner || info.owner == 0; }

// Group or others' write bits mean another user may change it; where an
// access-control list is set, the group's bits are its mask, so a user or
// group it lets write counts too.
Guard GuardOf(const std::optional<FileInfo>& folder) {
  if (!folder) return Guard::kOnlyUs;  // a layer that tells no owners: links alone decide
  if (!OursOrRoots(*folder)) return Guard::kOthers;
  if ((folder->permissions & 0022) == 0) return Guard::kOnlyUs;
  return (folder->permissions & 01000) ? Guard::kSticky : Guard::kOthers;
}

struct Level {
  std::unique_ptr<OutputFolder> folder;
  Guard guard;
};

Level LevelOf(std::unique_ptr<OutputFolder> folder) {
  Guard guard = GuardOf(folder->Info());
  return {std::move(folder), guard};
}

std::vector<std::string> NamesOf(const std::string& path, std::size_t from) {
  const std::string separators = kNativeSeparator == '/' ? "/" : "/\\";
  std::vector<std::string> names;
  std::size_t start = from;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(separators, start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = end + 1;
  }
  return names;
}

class OutputFolderWalk {
 public:
  OutputFolderWalk(FileSystem& fs, MissingFolders missing) : fs_(fs), missing_(missing) {}

  std::unique_ptr<OutputFolder> Walk(const std::string& path) {
    Restart(path);
    int tries_of_step = 0;
    while (!pending_.empty()) {
      std::string name = pending_.front();
      pending_.pop_front();
      if (name == "..") {
        Up();
        continue;
      }
      if (Step(name)) {
        tries_of_step = 0;
      } else if (++tries_of_step > 2) {
        throw Refused(ErrorKind::kOther, chain_.back().folder->PathOf(name),
                      "it kept changing while it was examined.");
      } else {
        pending_.push_front(name);  // changed meanwhile: what is there now decides
      }
    }
    return std::move(chain_.back().folder);
  }

 private:
  // Starts again from the root `path` begins with, or the working folder.
  void Restart(const std::string& path) {
    std::size_t root = RootLength(path);
    chain_.clear();
    chain_.push_back(LevelOf(fs_.OpenOutputFolder(path.substr(0, root))));
    std::vector<std::string> names = NamesOf(path, root);
    pending_.insert(pending_.begin(), names.begin(), names.end());
  }

  void Up() {
    if (chain_.size() > 1) {
      chain_.pop_back();
      return;
    }
    // Above where the walk began: the folder's own parent.
    std::unique_ptr<OutputFolder> up = chain_.back().folder->OpenSubFolder("..");
    if (up) chain_.back() = LevelOf(std::move(up));
  }

  // One step down to `name`; false when what is there changed meanwhile.
  bool Step(const std::string& name) {
    Level& parent = chain_.back();
    const std::string step = parent.folder->PathOf(name);
    std::optional<FileInfo> there = parent.folder->Stat(name);
    if (there && there->is_link) return FollowLink(parent, name, step, *there);
    if (there && there->kind != FileKind::kFolder)
      throw Refused(ErrorKind::kOther, step, "it is not a folder.");
    if (!there && parent.folder->LinkText(name))
      throw Refused(ErrorKind::kOther, step, "it is a link that leads nowhere.");
    CheckParent(parent, step);
    if (!there) {
      if (missing_ == MissingFolders::kRefuse)
        throw FileError(ErrorKind::kPathNotFound,
                        "Cannot use \"" + step + "\" as the output folder: it does not exist.",
                        FileStage::kWrite);
      parent.folder->CreateFolder(name, 0755);  // false: made meanwhile, checked below
    }
    std::unique_ptr<OutputFolder> sub = parent.folder->OpenSubFolder(name);
    if (!sub) return false;
    Level level = LevelOf(std::move(sub));
    if (parent.guard == Guard::kSticky) {
      std::optional<FileInfo> facts = level.folder->Info();
      if (facts && !OursOrRoots(*facts))
        throw Refused(ErrorKind::kPermissionDenied, step,
                      "it belongs to another user, in \"" + parent.folder->path() +
                          "\", where anyone may make folders.");
    }
    chain_.push_back(std::move(level));
    return true;
  }

  // Nothing is taken from a folder in which another user may put anything.
  static void CheckParent(const Level& parent, const std::string& step) {
    if (parent.guard == Guard::kOthers)
      throw Refused(ErrorKind::kPermissionDenied, step,
                    "another user can change the folder \"" +
                        (parent.folder->path().empty() ? std::string(".") : parent.folder->path()) +
                        "\" that holds it.");
  }

  bool FollowLink(Level& parent, const std::string& name, const std::string& step,
                  const FileInfo& there) {
    // Root's links (system ones such as /var/run) can only be root's doing.
    if (there.link_by_another_user && there.link_owner != 0)
      throw Refused(ErrorKind::kPermissionDenied, step, "it is a link that another user placed.");
    // In a folder such as /tmp, nobody else may remove the user's own link.
    CheckParent(parent, step);
    if (++links_ > kMostLinks)
      throw Refused(ErrorKind::kOther, step, "it leads through too many links.");
    std::optional<std::string> text = parent.folder->LinkText(name);
    if (!text) {
      // A layer that cannot read links follows it by path, as it always has.
      if (there.kind != FileKind::kFolder)
        throw Refused(ErrorKind::kOther, step, "it is not a folder.");
      chain_.push_back(LevelOf(fs_.OpenOutputFolder(step)));
      return true;
    }
    if (RootLength(*text) > 0) {
      Restart(*text);
    } else {
      std::vector<std::string> names = NamesOf(*text, 0);
      pending_.insert(pending_.begin(), names.begin(), names.end());
    }
    return true;
  }

  FileSystem& fs_;
  const MissingFolders missing_;
  std::vector<Level> chain_;         // the folders held open, from where the walk began
  std::deque<std::string> pending_;  // the names still to walk
  int links_ = 0;
};

}  // namespace

std::unique_ptr<OutputFolder> ReachOutputFolder(FileSystem& fs, const std::string& path,
                                                MissingFolders missing) {
  if (path.empty()) throw NoOutputFolderAt(path, false);
  std::unique_ptr<OutputFolder> folder = OutputFolderWalk(fs, missing).Walk(path);
  folder->NameInMessages(path);
  return folder;
}

}  // namespace tailsweep
