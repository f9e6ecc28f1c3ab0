// Wires MainWindow's events to the program's commands: the load step, the
// buttons, the output target, the list's drop, editing and reordering, the
// pointer rules, the skin and the hand pointer. Every handler catches at its
// edge. The dialogs and the desktop are passed in, so tests answer them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/busy_state.h"
#include "commands/sample_copies.h"
#include "commands/settings_store.h"
#include "commands/skin_engine.h"
#include "commands/startup.h"
#include "engine/port/file_system.h"
#include "win32/window_chrome.h"
#include "win32/window_host.h"

namespace tailsweep {

class DragReorder;
class ListDropTarget;
class MainWindow;

struct WiringOptions {
  // Where the optional files beside the program are looked for.
  std::string program_folder;
  // Where the user's copies of the samples go; unset: %LOCALAPPDATA%\Tailsweep\Samples.
  std::string sample_copies_folder;
  // The start-up's random source, desktop and profile folders; unset: the
  // time of day and the shell's known folders.
  std::function<double()> random;
  std::function<std::string()> desktop_location;
  std::function<std::string()> home_location;
  // Told the application title at start (the dialogs' default title).
  std::function<void(const std::string&)> set_application_title;
};

class WindowWiring : public StartupWindow {
 public:
  // Every command reaches the disk through `fs`.
  WindowWiring(MainWindow& form, Dialogs& dialogs, Desktop& desktop, FileSystem& fs,
               SettingsStore& settings, WiringOptions options);
  ~WindowWiring() override;

  // The start-up sequence, before the window is first shown.
  void SetUpAtStart();

  // The paths given on the command line, appended as a drop of them would be.
  void AddCommandLinePaths(const std::vector<std::string>& paths);

  // Whether a long command of this window is under way.
  BusyState& Busy() { return busy_; }
  const std::string& ApplicationTitle() const { return app_title_; }
  // The list's drop target, as the system calls it.
  ListDropTarget& DropTarget() { return *drop_target_; }

  // StartupWindow.
  void SetCaption(const std::string& caption) override;
  void SetApplicationIcon() override;
  void SetApplicationTitle(const std::string& title) override;
  void AddListColumn(const std::string& header) override;
  void SetListColumnWidth(int column, int twips) override;
  void SetFolderText(const std::string& text) override;
  void AssignOption1(bool selected) override;
  void AssignOption2(bool selected) override;

 private:
  void ConnectWindow();
  void ConnectList();
  void ButtonClicked(int id);

  template <typename F>
  void Handle(F&& work);

  MainWindow& form_;
  Dialogs& dialogs_;
  Desktop& desktop_;
  FileSystem& fs_;
  SettingsStore& settings_;
  WiringOptions options_;
  WindowHost host_;
  WindowOutputTarget output_target_;
  BusyState busy_;
  SampleFolders samples_;
  WindowSkin skin_;
  StyleSheetSkinEngine skin_engine_;
  WindowHandPointer hand_pointer_;
  std::unique_ptr<DragReorder> reorder_;
  std::unique_ptr<ListDropTarget> drop_target_;
  bool drop_registered_ = false;
  std::string app_title_;
};

}  // namespace tailsweep
