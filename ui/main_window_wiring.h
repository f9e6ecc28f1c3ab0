// Wires MainWindow's events to the program's commands: the load step, the buttons,
// the output target, the list's drop, editing and reordering, the pointer
// rules, the skin and the hand pointer. Every handler catches at its edge.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/busy_state.h"
#include "commands/output_target.h"
#include "commands/sample_copies.h"
#include "commands/settings_store.h"
#include "commands/skin_engine.h"
#include "commands/startup.h"
#include "engine/port/file_system.h"
#include "ui/main_window_chrome.h"
#include "ui/main_window_output_target.h"

namespace tailsweep {

class DragReorder;
class MainWindow;
class PointerTracking;
class QtHost;

struct WiringOptions {
  // Where the optional files beside the program are looked for.
  std::string program_folder;
  // The user's data folder, where the copies of the samples go; unset: the
  // platform's ($XDG_DATA_HOME, else ~/.local/share).
  std::string user_data_folder;
  // The start-up's random source, desktop and home folders; unset: the time
  // of day and the platform's locations.
  std::function<double()> random;
  std::function<std::string()> desktop_location;
  std::function<std::string()> home_location;
};

class MainWindowWiring : public StartupWindow {
 public:
  // Every command reaches the disk through `fs`.
  MainWindowWiring(MainWindow& form, QtHost& host, FileSystem& fs, SettingsStore& settings,
                   WiringOptions options);
  ~MainWindowWiring() override;

  // The start-up sequence, before the window is first shown.
  void SetUpAtStart();

  // The paths given on the command line, appended as a drop of them would be.
  void AddCommandLinePaths(const std::vector<std::string>& paths);

  // Whether a long command of this window is under way; the window's tests
  // mark it to act as a run in progress would.
  BusyState& Busy() { return busy_; }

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
  void ConnectButtons();
  void ConnectOutputTarget();
  void ConnectList();

  template <typename F>
  void Handle(F&& work);

  MainWindow& form_;
  QtHost& host_;
  FileSystem& fs_;
  SettingsStore& settings_;
  WiringOptions options_;
  MainWindowOutputTarget output_target_;
  BusyState busy_;
  SampleFolders samples_;
  MainWindowSkin skin_;
  StyleSheetSkinEngine skin_engine_;
  MainWindowHandPointer hand_pointer_;
  std::unique_ptr<DragReorder> reorder_;
  PointerTracking* pointer_tracking_ = nullptr;  // owned by the form
};

}  // namespace tailsweep
