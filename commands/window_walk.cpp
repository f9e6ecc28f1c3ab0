#include "commands/window_walk.h"

#include "commands/error_report.h"

namespace tailsweep {

namespace {

// The walk's questions answered by the window: its events and its error trap.
class HostWalk : public WalkHost {
 public:
  explicit HostWalk(Host& host) : host_(host), trap_(host, Command::kSubFolders) {}

  void Yield() override { host_.DoEvents(); }
  bool Step(int number, const std::function<void()>& step) override {
    return trap_.Step(number, step);
  }

 private:
  Host& host_;
  Trap trap_;
};

}  // namespace

void CollectSubFolders(Host& host, FileSystem& fs, FolderList& folders, bool recurse,
                       const WalkOptions& options) {
  HostWalk walk(host);
  CollectSubFolders(walk, fs, folders, recurse, options);
}

void AddFilesInFolderTree(Host& host, FileSystem& fs, FileList& list, const std::string& folder,
                          const std::string& pattern, const WalkFailureReport& report,
                          const WalkOptions& options) {
  HostWalk walk(host);
  WalkFailureReport changed = report;
  if (!changed) {
    changed = [&host](const std::exception_ptr& failure) {
      host.MessageBox(DescribeException(failure), msgbox::kExclamation, "");
    };
  }
  ForEachFileInTree(
      walk, fs, folder, pattern, [&list](const std::string& path) { list.AppendEntry(path); },
      changed, options);
}

}  // namespace tailsweep
