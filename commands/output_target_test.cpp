/*
 * Tests the output-target handlers against a recording settings store, a scripted view and a
 * scripted host. They cover option clicks and folder-box edits, and the chooser's results for an
 * ordinary folder, the root, an unchanged box and a cancel. They also cover a store failure inside
 * the chooser. The view's change callback is wired to StoreFolderText, so a "Text3" save appears
 * only when the box text really changes.
 */
#include "commands/output_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "commands/error_report.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "testsupport/scripted_host.h"
#include "testsupport/scripted_output_target.h"

namespace tailsweep {
namespace {

using Saves = std::vector<std::pair<std::string, std::string>>;

// Records every save in order; can be told to fail one key.
class RecordingStore : public MapSettingsStore {
 public:
  void SaveSetting(const std::string& key, const std::string& value) override {
    // The throw comes before recording, so a failed key never appears in `saves` and never reaches
    // the map.
    if (key == failing_key) throw PlatformError(ErrorKind::kPermissionDenied, "Store locked.");
    saves.emplace_back(key, value);
    MapSettingsStore::SaveSetting(key, value);
  }
  Saves saves;
  std::string failing_key;
};

// The window's side: the folder box raises its change event, which stores
// the text, only when the text changes.
void StoreFolderChanges(ScriptedOutputTarget& view, SettingsStore& settings) {
  view.on_folder_changed = [&view, &settings] { StoreFolderText(settings, view); };
}

TEST(OutputTarget, OptionClicksStoreBothStatesInOrder) {
  RecordingStore store;
  ScriptedOutputTarget view;
  StoreFolderChanges(view, store);
  view.overwrite = false;
  SelectSaveToFolder(store, view);
  view.overwrite = true;
  SelectOverwrite(store, view);
  // Each click saves both options, Option1 first. With overwrite false they come out "False" then
  // "True", and flipping it swaps both.
  EXPECT_EQ(
      store.saves,
      (Saves{
          {"Option1", "False"}, {"Option2", "True"}, {"Option1", "True"}, {"Option2", "False"}}));
  view.folder_text = "/typed";
  StoreFolderText(store, view);
  EXPECT_EQ(store.saves.back(), (std::pair<std::string, std::string>{"Text3", "/typed"}));
}

TEST(OutputTarget, ChooserFillsTheFolderBox) {
  struct Case {
    std::string name;
    std::string box_before;
    std::string chosen;  // "" = cancelled
    std::string box_after;
    Saves saves;
  };
  // In "same as the box", "/home/u/out" plus the separator equals the box text. SetFolderText
  // therefore raises no change event, and only LastFolderDot is saved.
  const Case cases[] = {
      {"folder",
       "/old/",
       "/home/u/out",
       "/home/u/out/",
       {{"LastFolderDot", "/home/u/out"}, {"Text3", "/home/u/out/"}}},
      {"root", "/old/", "/", "/", {{"LastFolderDot", "/"}, {"Text3", "/"}}},
      {"same as the box",
       "/home/u/out/",
       "/home/u/out",
       "/home/u/out/",
       {{"LastFolderDot", "/home/u/out"}}},
      {"cancelled", "/old/", "", "/old/", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingStore store;
    // The seed is written through the base class, so it is not recorded in `saves` and only the
    // chooser's own saves are compared.
    store.MapSettingsStore::SaveSetting("LastFolderDot", "/last");
    // The chooser answers in the platform's own spelling.
    auto native = [](std::string path) {
      std::replace(path.begin(), path.end(), '/', kNativeSeparator);
      return path;
    };
    Saves saves;
    // Expected values are converted as well, so the cases are written with "/" but still compare
    // where the native separator differs.
    for (const auto& [key, value] : c.saves) saves.emplace_back(key, native(value));
    ScriptedOutputTarget view;
    StoreFolderChanges(view, store);
    view.folder_text = native(c.box_before);
    ScriptedHost host;
    host.folder_answers = {native(c.chosen)};
    ChooseOutputFolder(host, store, view);
    EXPECT_EQ(view.folder_text, native(c.box_after));
    EXPECT_EQ(store.saves, saves);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].text, kChooseFolderPrompt);
    EXPECT_EQ(host.last_browse_initial, "/last");  // the last folder chosen, not the box
  }
}

TEST(OutputTarget, ChooserFailureIsReportedAndTheHandlerGoesOn) {
  RecordingStore store;
  store.failing_key = "LastFolderDot";
  ScriptedOutputTarget view;
  StoreFolderChanges(view, store);
  ScriptedHost host;
  host.folder_answers = {"/chosen"};
  ChooseOutputFolder(host, store, view);
  ASSERT_EQ(host.Reports().size(), 1u);
  // 104 is the chooser's kStoreFolder step, the one that saves LastFolderDot.
  EXPECT_EQ(host.Reports()[0], BuildErrorReport("Store locked.", label::kChooseOutputFolder, 104));
  // The box is still filled after the failed save, because the trap reports step 104 and the later
  // steps still run.
  EXPECT_EQ(view.folder_text, std::string("/chosen") + kNativeSeparator);
}

}  // namespace
}  // namespace tailsweep
