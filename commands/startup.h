// The load step of the main window: the fixed start-up sequence,
// each step numbered for the error report, and the helpers only it uses.
#pragma once

#include <functional>
#include <string>

#include "commands/classic_home_page.h"
#include "commands/error_report.h"
#include "commands/host.h"
#include "commands/settings_store.h"
#include "engine/port/file_system.h"

namespace tailsweep {

inline constexpr char kProductName[] = "Tailsweep";
inline constexpr char kListColumnHeader[] = "File(s)";
inline constexpr int kListColumnWidthTwips = 7000;
inline constexpr int kAppTitleLimit = 40;

// What the load step sets in the window.
class StartupWindow {
 public:
  virtual ~StartupWindow() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetApplicationIcon() = 0;
  // The title of every box that names none of its own.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  virtual void AddListColumn(const std::string& header) = 0;
  virtual void SetListColumnWidth(int column, int twips) = 0;
  // Sets the folder box; a text that differs from the box's fires its change
  // handling (which stores "Text3").
  virtual void SetFolderText(const std::string& text) = 0;
  // Assigns an option's selected state: an option that becomes selected fires
  // its click handling (which stores both options); clearing fires nothing.
  virtual void AssignOption1(bool selected) = 0;
  virtual void AssignOption2(bool selected) = 0;
};

// The pieces of the load step that come from elsewhere. Unset ones are skipped.
struct StartupServices {
  // Step 1 (number 100): the optional skin. Runs its own numbered steps
  // through the trap; a failure that escapes is reported under 100.
  std::function<void(Trap& form_load)> apply_skin;
  // Step 2 (numbers 104, 106): the optional hand pointer.
  std::function<void(Trap& form_load)> load_hand_cursor;
  // Step 4 (numbers 108, 124): the sample record, made once.
  std::function<void(Trap& form_load)> record_samples;

  // A random number in [0, 1), from a generator seeded with the time of day.
  std::function<double()> random;
  // The user's desktop folder as the platform names it, and the home folder;
  // "" when unknown.
  std::function<std::string()> desktop_location;
  std::function<std::string()> home_location;
};

// Runs the start-up steps 1 to 12 under the trap labelled label::kFormLoad.
void SetUpAtStart(Dialogs& dialogs, Desktop& desktop, FileSystem& fs, SettingsStore& settings,
                  StartupWindow& window, const StartupServices& services);

// The application title from the product name: cut at the last blank once,
// then again while longer than the limit. A name without a blank is kept
// whole (cut to the limit if longer).
std::string AppTitleOf(const std::string& product_name);

// The first-start output folder followed by "/": the desktop folder the
// platform names when it is a folder (many desktops have none), else the home
// folder. Throws PlatformError 5 when that is unknown (empty).
std::string DesktopFolderPath(FileSystem& fs, const std::string& desktop, const std::string& home);

// A number in [0, 1) from a generator seeded with the seconds since midnight.
double RandomSeededByTimeOfDay();

}  // namespace tailsweep
