/*
 * Tests ApplyWindowSkin against a real temporary folder, with a fake window and a fake engine that
 * write to one shared log. The order of colour changes and engine calls can then be checked as a
 * single sequence. Further tests drive the real StyleSheetSkinEngine to check the scope it passes
 * to the window and what it refuses to load.
 */
#include "commands/window_skin.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "commands/error_report.h"
#include "commands/skin_engine.h"
#include "engine/native_file_system.h"
#include "engine/port/platform_error.h"
#include "testsupport/scripted_host.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {
namespace {

using Log = std::vector<std::string>;

// Eight upper-case hex digits: kButtonFaceColor gives 8000000F and option flags 1 give 00000001,
// as the expected logs spell them.
std::string Hex(Color color) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", color);
  return text;
}

// The main window's controls in creation order, all white at first.
class FakeWindow : public SkinnableWindow {
 public:
  explicit FakeWindow(Log& log) : log_(log) {
    using K = ControlKind;
    // Of these thirteen, only Frame1, Option1, Option2 and Frame4 take the button face, and in
    // this order, which is the order the expected log lists them in.
    controls_ = {{"ListView1", K::kListView},
                 {"PushButton1", K::kPushButton},
                 {"PushButton5", K::kPushButton},
                 {"PushButton7", K::kPushButton},
                 {"PushButton8", K::kPushButton},
                 {"PushButton3", K::kPushButton},
                 {"Frame1", K::kFrame},
                 {"Option1", K::kOptionButton},
                 {"Option2", K::kOptionButton},
                 {"Frame4", K::kFrame},
                 {"Text3", K::kTextBox},
                 {"PushButton4", K::kPushButton},
                 {"ProgressBar1", K::kProgressBar}};
  }
  void SetBackColor(Color color) override {
    back_color = color;
    log_.push_back("window " + Hex(color));
  }
  int ControlCount() const override { return static_cast<int>(controls_.size()); }
  ControlKind ControlKindAt(int index) const override { return controls_.at(index).kind; }
  void SetControlBackColor(int index, Color color) override {
    controls_.at(index).color = color;
    log_.push_back(controls_.at(index).name + " " + Hex(color));
  }
  void ApplySkinSheet(const std::string& sheet, const SkinScope& scope) override {
    applied_sheet = sheet;
    applied_scope = scope;
  }

  // Throws for an unknown name, so a misspelt name in a test cannot pass as white.
  Color ColorOf(const std::string& name) const {
    for (const auto& c : controls_)
      if (c.name == name) return c.color;
    throw std::logic_error("no control " + name);
  }

  Color back_color = kWhite;
  std::string applied_sheet;
  SkinScope applied_scope;

 private:
  struct Control {
    std::string name;
    ControlKind kind;
    Color color = kWhite;
  };
  Log& log_;
  std::vector<Control> controls_;
};

class FakeEngine : public SkinEngine {
 public:
  explicit FakeEngine(Log& log) : log_(log) {}
  // The load is logged before the failure is thrown, so a failed load is still the log's last
  // entry.
  void LoadSkin(const std::string& path, const std::string& part) override {
    log_.push_back("2 load " + path + " [" + part + "]");
    if (fail_load) throw PlatformError(ErrorKind::kNotFound, "The skin is broken.");
  }
  std::int32_t Options() const override {
    log_.push_back("1 read");
    return options;
  }
  void SetOptions(std::int32_t flags) override {
    options = flags;
    log_.push_back("1 write " + Hex(flags));
  }
  void SetSkinDialogs(bool on) override { log_.push_back(std::string("5 ") + (on ? "on" : "off")); }
  void SetPortableBaseStyle(bool on) override {
    log_.push_back(std::string("10 ") + (on ? "on" : "off"));
  }
  void ApplyToWindow(SkinnableWindow&) override { log_.push_back("3 apply"); }

  std::int32_t options = 0;
  bool fail_load = false;

 private:
  Log& log_;
};

// log_ is declared before window_ and engine_ because members are built in declaration order and
// both bind a reference to it.
class WindowSkinTest : public ::testing::Test {
 protected:
  // Built with native separators to match the path the load is logged with.
  std::string SkinPath() const { return NativeSeparators(dir_ / "x/o.cjs"); }
  TempDir dir_;
  NativeFileSystem disk_;
  Log log_;
  FakeWindow window_{log_};
  FakeEngine engine_{log_};
};

TEST_F(WindowSkinTest, WithoutASkinFileTheWindowStaysWhite) {
  ApplyWindowSkin(disk_, window_, engine_, dir_.path());
  // An empty log proves both that the engine was never called and that no colour was set.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(window_.back_color, kWhite);
  for (const char* name : {"Frame1", "Frame4", "Option1", "Option2"})
    EXPECT_EQ(window_.ColorOf(name), kWhite) << name;
}

TEST_F(WindowSkinTest, ColoursFirstThenTheEngineMembersInOrder) {
  dir_.WriteFile("x/o.cjs", "QPushButton { color: navy; }");
  ApplyWindowSkin(disk_, window_, engine_, dir_.path());
  const std::string face = Hex(kButtonFaceColor);
  // The window comes first, then the four controls in creation order, then the load with an empty
  // part, the read-then-write of the options, switches 5 and 10, and the apply last.
  EXPECT_EQ(log_, (Log{"window " + face, "Frame1 " + face, "Option1 " + face, "Option2 " + face,
                       "Frame4 " + face, "2 load " + SkinPath() + " []", "1 read",
                       "1 write 00000001", "5 on", "10 on", "3 apply"}));
  for (const char* name : {"Text3", "ListView1", "PushButton1", "ProgressBar1"})
    EXPECT_EQ(window_.ColorOf(name), kWhite) << name;
}

TEST_F(WindowSkinTest, OptionBitZeroIsSetAndEveryOtherBitKept) {
  dir_.WriteFile("x/o.cjs", "");
  struct Case {
    std::int32_t read, written;
  };
  // 6 (binary 110) gains bit 0 and becomes 7; -2, with every bit but bit 0 set, becomes -1; values
  // already holding bit 0 come back unchanged. The same fixture is reused, so the log grows across
  // cases and is not checked.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{6, 7}, Case{-2, -1}, Case{-1, -1}}) {
    engine_.options = c.read;
    ApplyWindowSkin(disk_, window_, engine_, dir_.path());
    EXPECT_EQ(engine_.options, c.written) << "read " << c.read;
  }
}

TEST_F(WindowSkinTest, OnlyANormalFileCountsAsTheSkin) {
  struct Case {
    const char* name;
    void (*make)(const TempDir&);
    bool found;
  };
  const Case cases[] = {
      {"no x folder", [](const TempDir&) {}, false},
      {"x without o.cjs", [](const TempDir& d) { d.MakeFolder("x"); }, false},
      {"x is a file", [](const TempDir& d) { d.WriteFile("x", "QWidget {}"); }, false},
      {"o.cjs is a folder", [](const TempDir& d) { d.MakeFolder("x/o.cjs"); }, false},
#ifndef _WIN32  // FIFOs and symbolic links made with POSIX calls
      {"o.cjs is a pipe",
       [](const TempDir& d) {
         d.MakeFolder("x");
         ASSERT_EQ(mkfifo((d / "x/o.cjs").c_str(), 0644), 0);
       },
       false},
      {"dangling link",
       [](const TempDir& d) {
         d.MakeFolder("x");
         ASSERT_EQ(symlink("gone.qss", (d / "x/o.cjs").c_str()), 0);
       },
       false},
      {"link to a file",
       [](const TempDir& d) {
         d.WriteFile("skin.qss", "QWidget {}");
         d.MakeFolder("x");
         ASSERT_EQ(symlink((d / "skin.qss").c_str(), (d / "x/o.cjs").c_str()), 0);
       },
       true},
#endif
      {"empty file", [](const TempDir& d) { d.WriteFile("x/o.cjs", ""); }, true},
  };
  // Each case gets its own folder, log, window and engine, so no case sees another's files or
  // calls.
  for (const Case& c : cases) {
    TempDir dir;
    Log log;
    FakeWindow window(log);
    FakeEngine engine(log);
    c.make(dir);
    ApplyWindowSkin(disk_, window, engine, dir.path());
    // A pipe, a folder or a dangling link is not a regular file once links are followed; a link to
    // a file is one, and an empty file counts because its size is never checked.
    EXPECT_EQ(!log.empty(), c.found) << c.name;
    EXPECT_EQ(window.back_color, c.found ? kButtonFaceColor : kWhite) << c.name;
  }
}

TEST_F(WindowSkinTest, AnEngineFailureIsReportedAtStepOneHundredAndTheColoursStay) {
  dir_.WriteFile("x/o.cjs", "");
  engine_.fail_load = true;
  ScriptedHost host;
  // The trap catches the PlatformError thrown by the load and hands one report to the host, naming
  // the message, the form-load label and step 100.
  Trap trap(host, Command::kFormLoad);
  trap.Step(100, [&] { ApplyWindowSkin(disk_, window_, engine_, dir_.path()); });
  ASSERT_EQ(host.Reports().size(), 1u);
  EXPECT_EQ(host.Reports()[0], BuildErrorReport("The skin is broken.", label::kFormLoad, 100));
  EXPECT_EQ(log_.back(), "2 load " + SkinPath() + " []") << "nothing after the failed call";
  // The colours were set before the load, so they stay set after it fails.
  EXPECT_EQ(window_.back_color, kButtonFaceColor);
  EXPECT_EQ(window_.ColorOf("Option2"), kButtonFaceColor);
}

TEST_F(WindowSkinTest, OurEngineHandsTheSheetOverWithTheScopeAsked) {
  const std::string sheet = "QGroupBox { border: 1px solid #8899aa; }\n";
  dir_.WriteFile("x/o.cjs", sheet);
  StyleSheetSkinEngine engine(disk_);
  ApplyWindowSkin(disk_, window_, engine, dir_.path());
  EXPECT_EQ(window_.applied_sheet, sheet);
  // ApplyWindowSkin sets option bit 0 and both switches, so every part of the scope is on.
  EXPECT_EQ(window_.applied_scope, (SkinScope{true, true, true}));

  StyleSheetSkinEngine plain(disk_);
  plain.LoadSkin(SkinPath(), "");
  // 6 leaves bit 0 clear and the switches are never set, so the whole scope is off.
  plain.SetOptions(6);
  plain.ApplyToWindow(window_);
  EXPECT_EQ(window_.applied_scope, (SkinScope{false, false, false}));
}

TEST_F(WindowSkinTest, OurEngineRefusesWhatItCannotLoad) {
  dir_.WriteFile("x/o.cjs", "QWidget {}");
  dir_.WriteFile("big.qss", std::string(StyleSheetSkinEngine::kLargestSkin + 1, ' '));
  struct Case {
    std::string path, part;
    ErrorKind kind;
  };
  // A missing file, a folder, a file one byte over kLargestSkin and a named part are each refused,
  // and each description must name the path.
  const Case cases[] = {
      {dir_ / "missing.qss", "", ErrorKind::kNotFound},
      {dir_ / "x", "", ErrorKind::kNotFound},  // a folder
      {dir_ / "big.qss", "", ErrorKind::kOther},
      {SkinPath(), "Blue", ErrorKind::kInvalidArgument},
  };
  for (const Case& c : cases) {
    StyleSheetSkinEngine engine(disk_);
    try {
      engine.LoadSkin(c.path, c.part);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.path;
      EXPECT_NE(e.description().find(c.path), std::string::npos) << e.description();
    }
    // A refused load leaves nothing loaded, so the apply must throw as well.
    EXPECT_THROW(engine.ApplyToWindow(window_), PlatformError) << "nothing loaded";
  }

  // One byte less than the file refused above: the largest skin loads.
  std::string largest =
      dir_.WriteFile("largest.qss", std::string(StyleSheetSkinEngine::kLargestSkin, ' '));
  // kLargestSkin bytes load and one more do not, which pins the limit exactly.
  StyleSheetSkinEngine engine(disk_);
  EXPECT_NO_THROW(engine.LoadSkin(largest, ""));
  EXPECT_NO_THROW(engine.ApplyToWindow(window_));
}

}  // namespace
}  // namespace tailsweep
