/*
 * Runs the scan's folder walks on behalf of the window. A WindowWalk answers the walk's yields by
 * pumping the window's events and runs each numbered step through a Trap under the sub-folders
 * command, so a failed step becomes an error report. Files the tree walk finds are appended to the
 * given list.
 */
#include "commands/window_walk.h"

#include "commands/error_report.h"

namespace tailsweep {

namespace {

// The walk's questions answered by the window: its events and its error trap.
class WindowWalk : public WalkHost {
 public:
  WindowWalk(Dialogs& dialogs, EventPump& events)
      : events_(events), trap_(dialogs, Command::kSubFolders) {}

  void Yield() override { events_.DoEvents(); }
  bool Step(int number, const std::function<void()>& step) override {
    return trap_.Step(number, step);
  }

 private:
  EventPump& events_;
  Trap trap_;
};

}  // namespace

WalkOptions WindowWalkOptions() {
  WalkOptions options;
  options.folder_names_left_out = VersionControlFolderNames();
  return options;
}

void CollectSubFolders(Dialogs& dialogs, EventPump& events, FileSystem& fs, FolderList& folders,
                       bool recurse, const WalkOptions& options) {
  // Each call gets a fresh WindowWalk, and so a fresh Trap.
  WindowWalk walk(dialogs, events);
  CollectSubFolders(walk, fs, folders, recurse, options);
}

void AddFilesInFolderTree(Dialogs& dialogs, EventPump& events, FileSystem& fs, FileList& list,
                          const std::string& folder, const std::string& pattern,
                          const WalkFailureReport& report, const WalkOptions& options) {
  WindowWalk walk(dialogs, events);
  WalkFailureReport changed = report;
  // With no report given, changes under the walk go to an exclamation message box describing the
  // exception. The lambda holds dialogs by reference, which stays valid for the whole call.
  if (!changed) {
    changed = [&dialogs](const std::exception_ptr& failure) {
      dialogs.MessageBox(DescribeException(failure), msgbox::kExclamation, "");
    };
  }
  // Each path is appended as found, with no check for entries already in the list.
  ForEachFileInTree(
      walk, fs, folder, pattern, [&list](const std::string& path) { list.AppendEntry(path); },
      changed, options);
}

}  // namespace tailsweep
