/*
 * Handlers for the output-target controls. The option clicks and folder-box edits copy the view's
 * current state into the settings store. The folder chooser runs inside a Trap, whose numbered
 * steps each report their own failure and let the handler continue. The chosen folder is saved as
 * the last folder and put into the box with a trailing separator. The box's change event then
 * stores that text as well.
 */
#include "commands/output_target.h"

#include "commands/error_report.h"
#include "engine/port/path_rules.h"

namespace tailsweep {

namespace {
void StoreOptions(SettingsStore& settings, const OutputTargetView& view) {
  settings.SaveSetting(setting::kOption1, BooleanText(view.Option1Selected()));
  settings.SaveSetting(setting::kOption2, BooleanText(view.Option2Selected()));
}
}  // namespace

void SelectOverwrite(SettingsStore& settings, const OutputTargetView& view) {
  StoreOptions(settings, view);
}

void SelectSaveToFolder(SettingsStore& settings, const OutputTargetView& view) {
  StoreOptions(settings, view);
}

void StoreFolderText(SettingsStore& settings, const OutputTargetView& view) {
  settings.SaveSetting(setting::kText3, view.FolderText());
}

// Step numbers shown by the folder chooser's error reports.
namespace step {
constexpr int kBrowse = 100;
constexpr int kCheckCancelled = 102;
constexpr int kStoreFolder = 104;
constexpr int kSetFolderWithSeparator = 106;
constexpr int kSetRootFolder = 108;
}  // namespace step

void ChooseOutputFolder(Dialogs& dialogs, SettingsStore& settings, OutputTargetView& view) {
  Trap trap(dialogs, Command::kChooseOutputFolder);
  std::string folder;
  trap.Step(step::kBrowse, [&] {
    // The dialog starts at the last folder chosen, not at the box text, and gets an empty string
    // when none is stored yet.
    std::string last_folder = settings.GetSetting(setting::kLastFolderDot, "");
    folder = dialogs.BrowseForFolder(kChooseFolderPrompt, last_folder);
  });
  bool cancelled = false;
  // If browsing fails, the trap reports it and `folder` stays empty, so the handler stops as it
  // does on a cancel.
  trap.Step(step::kCheckCancelled, [&] { cancelled = folder.empty(); });
  if (cancelled) return;
  // folder.back() needs a non-empty string, which the early return guarantees. A root such as "/"
  // already ends with the separator and goes in unchanged, while "/home/u/out" gets one appended.
  bool ends_with_separator = folder.back() == kNativeSeparator;
  trap.Step(step::kStoreFolder, [&] { settings.SaveSetting(setting::kLastFolderDot, folder); });
  if (!ends_with_separator) {
    trap.Step(step::kSetFolderWithSeparator,
              [&] { view.SetFolderText(folder + kNativeSeparator); });
  } else {
    trap.Step(step::kSetRootFolder, [&] { view.SetFolderText(folder); });  // the root
  }
}

}  // namespace tailsweep
