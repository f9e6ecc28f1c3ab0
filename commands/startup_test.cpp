/*
 * Tests the start-up sequence against a fake window and a scripted host, plus the title, folder
 * and random helpers. The fake window stores the folder and options as the real handling does. So
 * the tests can check both what the window shows and what ends up in the settings store.
 */
#include "commands/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "commands/cursor_file.h"
#include "engine/native_file_system.h"
#include "engine/port/path_rules.h"
#include "engine/port/platform_error.h"
#include "engine/port/program_folder.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

// The window as the load step sees it, with the change and click handling of
// the folder box and the option group storing their values as the window does.
class FakeWindow : public StartupWindow {
 public:
  // Writes go to the same store the load step reads, so the window's handling shows up in the
  // stored values.
  explicit FakeWindow(SettingsStore& settings) : settings_(settings) {}

  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void SetApplicationIcon() override { icon_set_ = true; }
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  void AddListColumn(const std::string& header) override { headers_.push_back(header); }
  void SetListColumnWidth(int column, int twips) override {
    // Setting a width before AddListColumn, or for any column but 1, throws.
    if (column != 1 || headers_.empty()) throw std::out_of_range("no such column");
    width_ = twips;
  }
  void SetFolderText(const std::string& text) override {
    // An unchanged text fires nothing, so a stored empty folder is not written again.
    if (text == folder_) return;
    folder_ = text;
    settings_.SaveSetting(setting::kText3, folder_);
  }
  void AssignOption1(bool selected) override { Assign(option1_, option2_, selected); }
  void AssignOption2(bool selected) override { Assign(option2_, option1_, selected); }

  std::string caption_ = "Form1";
  bool icon_set_ = false;
  std::string title_;
  std::vector<std::string> headers_;
  int width_ = 0;
  std::string folder_;
  // Starting with option 1 selected shows that clearing it stores nothing, while selecting option
  // 2 stores both.
  bool option1_ = true;  // selected at design time
  bool option2_ = false;

 private:
  // Clearing only unsets this option, and selecting one already selected does nothing. Selecting
  // an unselected one clears the other and stores both as "True" or "False".
  void Assign(bool& option, bool& other, bool selected) {
    if (!selected) {
      option = false;
      return;
    }
    if (option) return;
    option = true;
    other = false;
    settings_.SaveSetting(setting::kOption1, BooleanText(option1_));
    settings_.SaveSetting(setting::kOption2, BooleanText(option2_));
  }
  SettingsStore& settings_;
};

// The fixed draw 0.5 keeps the home page closed.
StartupServices Services(std::string desktop, std::string home = "/home/me") {
  StartupServices services;
  services.random = [] { return 0.5; };
  services.desktop_location = [desktop] { return desktop; };
  services.home_location = [home] { return home; };
  return services;
}

// A start with a desktop folder that exists.
struct Started {
  StartupServices Services() const { return tailsweep::Services(desktop); }

  TempDir dir;
  // dir is declared before desktop, so it exists when MakeFolder runs in this initializer.
  std::string desktop = dir.MakeFolder("Desktop");
  NativeFileSystem disk;
  ScriptedHost host;
  MapSettingsStore settings;
  // Declared after settings, which it holds by reference.
  FakeWindow window{settings};
};

TEST(SetUpAtStart, FirstStartRestoresTheDefaultsAndStoresThem) {
  Started s;
  SetUpAtStart(s.host, s.host, s.disk, s.settings, s.window, s.Services());
  EXPECT_TRUE(s.host.Reports().empty());
  EXPECT_EQ(s.window.caption_, "Tailsweep");
  EXPECT_TRUE(s.window.icon_set_);
  EXPECT_EQ(s.window.title_, "Tailsweep");
  EXPECT_EQ(s.window.headers_, std::vector<std::string>{"File(s)"});
  EXPECT_EQ(s.window.width_, 7000);
  // The desktop exists, so it is shown with one separator appended, and the change handling stores
  // it as Text3.
  EXPECT_EQ(s.window.folder_, s.desktop + kNativeSeparator);
  // Option 1 is cleared and option 2 selected, and the click of option 2 stores both as words.
  EXPECT_FALSE(s.window.option1_);
  EXPECT_TRUE(s.window.option2_) << "Save results to this folder";
  EXPECT_EQ(
      s.settings.values(),
      (std::map<std::string, std::string>{
          {"Option1", "False"}, {"Option2", "True"}, {"Text3", s.desktop + kNativeSeparator}}));
}

TEST(SetUpAtStart, StoredValuesDecideTheOptionsAndBadOnesAreReportedWithTheirStep) {
  struct Case {
    std::optional<std::string> option1, option2;
    bool selected1, selected2;
    std::string report;  // "" for none
  };
  // With "yes", step 134 fails and option 1 keeps its design-time selection until the default "1"
  // selects option 2. With "maybe", step 136 fails after option 1 was cleared, so neither is
  // selected. A stored empty Option2 wins over "1" and fails step 136.
  const Case cases[] = {
      {"True", "False", true, false, ""},
      {"False", "False", false, false, ""},
      {"false", "TRUE", false, true, ""},
      {"-1", "0", true, false, ""},
      {"yes", std::nullopt, false, true, "at line 134"},
      {std::nullopt, "maybe", false, false, "at line 136"},
      {"True", "", true, false, "at line 136"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option1.value_or("(absent)") + " / " + c.option2.value_or("(absent)"));
    Started s;
    if (c.option1) s.settings.SaveSetting(setting::kOption1, *c.option1);
    if (c.option2) s.settings.SaveSetting(setting::kOption2, *c.option2);
    SetUpAtStart(s.host, s.host, s.disk, s.settings, s.window, s.Services());
    EXPECT_EQ(s.window.option1_, c.selected1);
    EXPECT_EQ(s.window.option2_, c.selected2);
    std::vector<std::string> reports = s.host.Reports();
    if (c.report.empty()) {
      EXPECT_TRUE(reports.empty());
    } else {
      ASSERT_EQ(reports.size(), 1u);
      // The report names the load command and the number of the failing step.
      EXPECT_NE(reports[0].find("\r\nin Tailsweep2021/08/31.Form1.Form_Load " + c.report + "\r\r"),
                std::string::npos)
          << reports[0];
    }
  }
}

TEST(SetUpAtStart, TheStoredFolderWinsEvenWhenEmptyAndAnUnknownFolderFailsStep132) {
  struct Case {
    std::optional<std::string> stored;
    std::string desktop;
    std::string shown;
    bool reported;
  };
  // A stored folder is shown even when empty. With neither desktop nor home known, step 132 fails
  // before the box is set, so the box stays empty and the stored text is untouched.
  const Case cases[] = {
      {"/srv/out/", "/home/me/Desktop", "/srv/out/", false},
      {"", "/home/me/Desktop", "", false},
      {"/srv/out/", "", "", true},
  };
  for (const Case& c : cases) {
    Started s;
    if (c.stored) s.settings.SaveSetting(setting::kText3, *c.stored);
    SetUpAtStart(s.host, s.host, s.disk, s.settings, s.window,
                 Services(c.desktop, c.desktop.empty() ? "" : "/home/me"));
    EXPECT_EQ(s.window.folder_, c.shown);
    // In the first case the text differs from the empty box and is written back unchanged; in the
    // second the box already holds "", so nothing is written.
    EXPECT_EQ(s.settings.GetSetting(setting::kText3, "(absent)"), c.stored.value_or("(absent)"));
    ASSERT_EQ(s.host.Reports().size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_NE(s.host.Reports()[0].find("at line 132"), std::string::npos);
      EXPECT_EQ(s.window.caption_, "Tailsweep") << "earlier steps still ran";
      EXPECT_TRUE(s.window.option2_) << "later steps still ran";
    }
  }
}

TEST(SetUpAtStart, TheHomePageOpensOnlyWhenSevenIsDrawn) {
  struct Case {
    double random;
    bool opened;
  };
  // The home page opens only for draws from 0.06 up to, but not including, 0.07.
  for (const Case& c : {Case{0.0, false}, Case{0.0599, false}, Case{0.06, true}, Case{0.0699, true},
                        Case{0.07, false}, Case{0.99999, false}}) {
    Started s;
    StartupServices services = s.Services();
    services.random = [&] { return c.random; };
    SetUpAtStart(s.host, s.host, s.disk, s.settings, s.window, services);
    auto opened = s.host.EventsOf(HostEvent::kOpen);
    ASSERT_EQ(opened.size(), c.opened ? 1u : 0u) << c.random;
    if (c.opened) {
      EXPECT_EQ(opened[0].text, "https://quillmark.example/");
    }
  }
}

TEST(SetUpAtStart, ServicesRunInOrderAndAFailureIsReportedWithItsStepAndTheStartGoesOn) {
  // Opening anything through this host throws, so the home-page step fails.
  struct FailingOpenHost : ScriptedHost {
    void OpenWithDesktop(const std::string&) override {
      throw PlatformError(ErrorKind::kNotFound, "Cannot start the desktop.");
    }
  };
  FailingOpenHost host;
  NativeFileSystem disk;
  MapSettingsStore settings;
  FakeWindow window(settings);
  std::vector<std::string> order;
  StartupServices services = Services("/home/me/Desktop");
  // 0.065 opens the home page, so step 108 runs the failing open.
  services.random = [] { return 0.065; };
  services.apply_skin = [&](Trap&) {
    order.push_back("skin");
    throw PlatformError(ErrorKind::kOther, "The skin failed.");
  };
  services.load_hand_cursor = [&](Trap& trap) {
    order.push_back("cursor");
    // A failure inside the service's own step is reported under that step's number, 106, not under
    // 104.
    trap.Step(106, [] { throw PlatformError(ErrorKind::kInvalidPicture, "Invalid picture."); });
  };
  services.record_samples = [&](Trap&) { order.push_back("samples"); };
  SetUpAtStart(host, host, disk, settings, window, services);

  EXPECT_EQ(order, (std::vector<std::string>{"skin", "cursor", "samples"}));
  std::vector<std::string> reports = host.Reports();
  // There is one report each for the skin, the cursor's step 106 and the home page; record_samples
  // ran without fault.
  ASSERT_EQ(reports.size(), 3u);
  // The report starts with the error text, followed by the location line for step 100.
  EXPECT_EQ(reports[0].rfind(
                "The skin failed.\r\nin Tailsweep2021/08/31.Form1.Form_Load at line 100\r\r", 0),
            0u);
  EXPECT_NE(reports[1].find("at line 106"), std::string::npos);
  EXPECT_NE(reports[2].find("Cannot start the desktop.\r\n"), std::string::npos);
  EXPECT_NE(reports[2].find("at line 108"), std::string::npos);
  // Steps after the failures still ran.
  EXPECT_EQ(window.caption_, "Tailsweep");
  EXPECT_TRUE(window.option2_);
}

TEST(AppTitleOf, CutsAtTheLastBlankOnceThenWhileTooLong) {
  struct Case {
    std::string name;
    std::string title;
  };
  // 34 + 1 + 8 = 43 characters; the one cut leaves the 34 "a"s, within the limit.
  const std::string forty_three = std::string(34, 'a') + " " + std::string(8, 'b');
  // A 48-character name cut at its last blank leaves 46, still over 40, so it is cut again to the
  // 30 "x"s. 20 "x", a blank and 19 "y" make 40 after the first cut and stay; with 20 "y" they
  // make 41 and are cut again.
  const Case cases[] = {
      {"Tailsweep", "Tailsweep"},  // one word: kept whole
      {"Tailsweep Pro", "Tailsweep"},
      {"A Short Name", "A Short"},
      {forty_three, std::string(34, 'a')},
      {std::string(30, 'x') + " " + std::string(15, 'y') + " z", std::string(30, 'x')},
      {std::string(45, 'w'), std::string(40, 'w')},
      // After the first cut, 40 characters stay and 41 are cut again.
      {std::string(20, 'x') + " " + std::string(19, 'y') + " z",
       std::string(20, 'x') + " " + std::string(19, 'y')},
      {std::string(20, 'x') + " " + std::string(20, 'y') + " z", std::string(20, 'x')},
      {std::string(40, 'w'), std::string(40, 'w')},
      {std::string(41, 'w'), std::string(40, 'w')},
  };
  for (const Case& c : cases) EXPECT_EQ(AppTitleOf(c.name), c.title) << c.name;
}

// Many desktops name a desktop folder that was never made: the box then
// starts at the home folder, which exists, rather than at a missing folder.
TEST(DesktopFolderPath, TheDesktopWhenItIsAFolderElseHomeWithOneFinalSlash) {
  NativeFileSystem disk;
  TempDir dir;
  const std::string desktop = dir.MakeFolder("Desktop");
  const std::string home = dir.MakeFolder("home");
  const std::string file = dir.WriteFile("file", "");
  struct Case {
    std::string desktop, home, expected;  // "!" expects error 5
  };
  // A desktop ending in "/" keeps it, and a missing desktop or a plain file falls back to home.
  // With no usable desktop and an empty home, the call throws kInvalidArgument.
  const Case cases[] = {
      {desktop, home, desktop + kNativeSeparator},
      {desktop + "/", home, desktop + "/"},
      {dir / "missing", home, home + kNativeSeparator},
      {file, home, home + kNativeSeparator},
      {"", home + "/", home + "/"},
      {dir / "missing", "/", "/"},
      {"/", "", "/"},
      {dir / "missing", "", "!"},
      {"", "", "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop + " | " + c.home);
    try {
      EXPECT_EQ(DesktopFolderPath(disk, c.desktop, c.home), c.expected);
    } catch (const PlatformError& e) {
      EXPECT_EQ(c.expected, "!");
      EXPECT_EQ(e.kind(), ErrorKind::kInvalidArgument);
    }
  }
}

TEST(RandomSeededByTimeOfDay, StaysInTheUnitInterval) {
  // Only the range is checked, since the value depends on the time of day.
  double r = RandomSeededByTimeOfDay();
  EXPECT_GE(r, 0.0);
  EXPECT_LT(r, 1.0);
}

}  // namespace
}  // namespace tailsweep
