// The output target: the two save-mode option buttons, the folder box and the
// folder chooser beside it. Each change is stored in the settings at once.
#pragma once

#include <string>

#include "commands/host.h"
#include "commands/settings_store.h"

namespace tailsweep {

inline constexpr char kChooseFolderPrompt[] = "Please select folder:";

// Where results go, as the window showed it at one moment: over the
// sources, or into the folder the folder box names.
struct OutputTarget {
  bool overwrite = false;
  std::string folder_text;
};

// What the handlers and the run need of the window: the option buttons'
// states and the folder box. The window implements it over its controls.
class OutputTargetView {
 public:
  virtual ~OutputTargetView() = default;
  // "Overwrite existing files when saving".
  virtual bool Option1Selected() const = 0;
  // "Save results to this folder".
  virtual bool Option2Selected() const = 0;
  virtual std::string FolderText() const = 0;
  // Sets the folder box; a text that differs from the current one raises the
  // box's change event (StoreFolderText), the same text raises nothing.
  virtual void SetFolderText(const std::string& text) = 0;

  // The target as the window shows it right now, as a value.
  OutputTarget Shown() const { return {Option1Selected(), FolderText()}; }
};

// A click on either option button: stores "Option1" then "Option2" as
// "True"/"False".
void SelectOverwrite(SettingsStore& settings, const OutputTargetView& view);
void SelectSaveToFolder(SettingsStore& settings, const OutputTargetView& view);

// Every change of the folder box's text: stores it under "Text3".
void StoreFolderText(SettingsStore& settings, const OutputTargetView& view);

// The "..." button: lets the user choose the output folder, preselecting the
// last one chosen ("LastFolderDot"), and puts it into the folder box ending
// with "/". Cancelling changes nothing. Failures are reported with their step.
void ChooseOutputFolder(Dialogs& dialogs, SettingsStore& settings, OutputTargetView& view);

}  // namespace tailsweep
