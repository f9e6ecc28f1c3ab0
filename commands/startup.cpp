/*
 * Runs the main window's start-up sequence and holds the helpers it needs. SetUpAtStart runs every
 * step through one Trap for the load command. Each step has a number, so a failure is reported
 * with it and the remaining steps still run. The last steps read stored settings into the window,
 * whose own handling may write them back.
 */
#include "commands/startup.h"

#include <ctime>
#include <random>

#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"

namespace tailsweep {

std::string AppTitleOf(const std::string& product_name) {
  std::string title = product_name;
  bool cut = false;
  // The first pass always cuts at the last blank; later passes cut only while the title is over
  // the limit. "A Short Name" becomes "A Short", and a 45-character name with no blank is resized
  // to 40.
  while (!cut || title.size() > static_cast<size_t>(kAppTitleLimit)) {
    size_t blank = title.rfind(' ');
    if (blank == std::string::npos) {
      if (title.size() > static_cast<size_t>(kAppTitleLimit)) title.resize(kAppTitleLimit);
      break;
    }
    title.resize(blank);
    cut = true;
  }
  return title;
}

std::string DesktopFolderPath(FileSystem& fs, const std::string& desktop, const std::string& home) {
  // Only the desktop is checked as a folder; home is taken as given, and an empty result throws.
  std::string folder = !desktop.empty() && fs.IsFolder(desktop) ? desktop : home;
  if (folder.empty())
    throw PlatformError(ErrorKind::kInvalidArgument, "The desktop folder cannot be determined.");
  // A path that already ends in "/" or the native separator gets no second one.
  if (folder.back() != '/' && folder.back() != kNativeSeparator) folder += kNativeSeparator;
  return folder;
}

double RandomSeededByTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // Seconds since local midnight, so starts at the same second of the day draw the same number.
  unsigned seconds = static_cast<unsigned>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  std::mt19937 generator(seconds);
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// Step numbers shown by the load step's error reports.
namespace step {
constexpr int kSkin = 100;
constexpr int kHandPointer = 104;
constexpr int kHomePageAndSamples = 108;
constexpr int kCaptionIconTitle = 126;
constexpr int kListColumn = 128;
constexpr int kListColumnWidth = 130;
constexpr int kFolderBox = 132;
constexpr int kOption1 = 134;
constexpr int kOption2 = 136;
}  // namespace step

namespace {
// An unset location function counts as unknown, the empty text.
std::string Location(const std::function<std::string()>& location) {
  return location ? location() : std::string();
}
}  // namespace

void SetUpAtStart(Dialogs& dialogs, Desktop& desktop, FileSystem& fs, SettingsStore& settings,
                  StartupWindow& window, const StartupServices& services) {
  Trap trap(dialogs, Command::kFormLoad);

  // Steps 1 and 2: the optional skin and hand pointer.
  trap.Step(step::kSkin, [&] {
    if (services.apply_skin) services.apply_skin(trap);
  });
  trap.Step(step::kHandPointer, [&] {
    if (services.load_hand_cursor) services.load_hand_cursor(trap);
  });

  // Step 3.
  trap.Step(step::kHomePageAndSamples, [&] { OpenHomePageSometimes(desktop, services.random); });

  // Step 4: the sample record, made at the first start.
  trap.Step(step::kHomePageAndSamples, [&] {
    // Shares number 108 with the home-page step, so a failure that escapes the service is reported
    // under the same number.
    if (services.record_samples) services.record_samples(trap);
  });

  // Steps 5 to 7.
  trap.Step(step::kCaptionIconTitle, [&] { window.SetCaption(kProductName); });
  trap.Step(step::kCaptionIconTitle, [&] { window.SetApplicationIcon(); });
  trap.Step(step::kCaptionIconTitle, [&] { window.SetApplicationTitle(AppTitleOf(kProductName)); });

  // Steps 8 and 9: the list's one column.
  trap.Step(step::kListColumn, [&] { window.AddListColumn(kListColumnHeader); });
  // Column 1 is the one added by the previous step.
  trap.Step(step::kListColumnWidth, [&] { window.SetListColumnWidth(1, kListColumnWidthTwips); });

  // Steps 10 to 12: the output folder and the save mode, as last stored.
  trap.Step(step::kFolderBox, [&] {
    // The default folder is worked out even when a folder is stored. When neither desktop nor home
    // is known, this step fails and the box is left as it was.
    std::string desktop = DesktopFolderPath(fs, Location(services.desktop_location),
                                            Location(services.home_location));
    window.SetFolderText(settings.GetSetting(setting::kText3, desktop));
  });
  trap.Step(step::kOption1, [&] {
    // The defaults "0" and "1" select option 2 at the first start. Option 1 is cleared first, and
    // only the selection of option 2 fires the click that stores both.
    window.AssignOption1(TextToBoolean(settings.GetSetting(setting::kOption1, "0")));
  });
  trap.Step(step::kOption2, [&] {
    window.AssignOption2(TextToBoolean(settings.GetSetting(setting::kOption2, "1")));
  });
}

}  // namespace tailsweep
