/*
 * Drives MainWindow through MainWindowWiring from end to end: start-up from a missing or
 * pre-written settings file, the buttons and list gestures on a shown window, pointer changes,
 * sample loading, and settings read again at each command. WiredForm builds the form, a host and
 * the wiring over a temporary settings folder. Tests fill the host's answer lists (folders, files,
 * inputs, message replies) before a click, then check the prompts and messages the host recorded
 * and the values w.Stored reads from the settings. Failures come back as host messages rather than
 * exceptions, so that is where the tests look for them.
 */
#include "ui/main_window_wiring.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "commands/guarded.h"
#include "testsupport/test_privileges.h"
#include "testsupport/ui/wired_form.h"
#include "ui/list_view.h"
#include "ui/progress_bar.h"

namespace tailsweep {
namespace {

TEST(MainWindowStart, FirstStartSelectsSaveToFolderAndStoresTheDefaultsInTheFile) {
  TempDir dir;
  WiredForm w(dir.path());
  // With no settings file, start-up selects Option2, shows the desktop path followed by a slash,
  // stores all three keys, raises no message and opens nothing.
  w.wiring->SetUpAtStart();
  EXPECT_TRUE(w.host.messages.empty());
  EXPECT_EQ(w.Stored("Option1"), "False");
  EXPECT_EQ(w.Stored("Option2"), "True");
  EXPECT_EQ(w.Stored("Text3"), w.desktop + "/");
  EXPECT_TRUE(w.form.Option2()->isChecked());
  EXPECT_FALSE(w.form.Option1()->isChecked());
  EXPECT_EQ(w.form.Text3()->text().toStdString(), w.desktop + "/");
  EXPECT_EQ(w.form.windowTitle(), "Tailsweep");
  EXPECT_EQ(w.host.ApplicationTitle(), "Tailsweep");
  // Four icon sizes, the header text and a column width of 467 pixels pin down exactly what the
  // start-up sequence hands to SetApplicationIcon, AddListColumn and SetListColumnWidth.
  EXPECT_EQ(w.form.windowIcon().availableSizes().size(), 4);
  EXPECT_EQ(w.form.ListView1()->model()->headerData(0, Qt::Horizontal).toString(), "File(s)");
  EXPECT_EQ(w.form.ListView1()->columnWidth(0), 467);
  EXPECT_TRUE(w.opened.empty());
}

TEST(MainWindowStart, StoredOptionsDecideWhichIsSelected) {
  struct Case {
    const char* option1;
    const char* option2;
    bool overwrite, to_folder;
  };
  // The stored strings decide the selection even when neither is True: False/False leaves both
  // options clear. Start-up writes each pair back unchanged.
  for (const Case& c : {Case{"True", "False", true, false}, Case{"False", "False", false, false},
                        Case{"False", "True", false, true}}) {
    SCOPED_TRACE(std::string(c.option1) + "/" + c.option2);
    TempDir dir;
    {
      // The store goes out of scope before WiredForm is made, so its values are written before
      // start-up reads them.
      QtSettingsStore before(QString::fromStdString(dir / "Tailsweep.ini"));
      before.SaveSetting("Option1", c.option1);
      before.SaveSetting("Option2", c.option2);
      // An empty stored folder is kept rather than replaced by the desktop default that a first
      // start shows.
      before.SaveSetting("Text3", "");
    }
    WiredForm w(dir.path());
    w.wiring->SetUpAtStart();
    EXPECT_EQ(w.form.Option1()->isChecked(), c.overwrite);
    EXPECT_EQ(w.form.Option2()->isChecked(), c.to_folder);
    EXPECT_EQ(w.form.Text3()->text(), "") << "a stored empty folder wins";
    EXPECT_EQ(w.Stored("Option1"), c.option1);
    EXPECT_EQ(w.Stored("Option2"), c.option2);
  }
}

// The folder box shows a non-ASCII folder as written, whether a user typed it
// into the file with an editor or an earlier version stored it, and the start
// leaves it in the file as UTF-8 text.
TEST(MainWindowStart, ANonAsciiFolderShowsAsWrittenAndStaysUndamaged) {
  // The folder is a raw byte string. One pass writes it through QSettings via BytesToQString and
  // the other writes the INI text by hand. Both must show the same QString in the box and be
  // stored back as the same bytes.
  const std::string folder = "/tmp/caf\xc3\xa9/";
  for (bool earlier_version : {false, true}) {
    SCOPED_TRACE(earlier_version ? "stored by the earlier version" : "written by hand");
    TempDir dir;
    if (earlier_version) {
      QSettings earlier(QString::fromStdString(dir / "Tailsweep.ini"), QSettings::IniFormat);
      earlier.setValue("Tailsweep/Text3", BytesToQString(folder));
    } else {
      dir.WriteFile("Tailsweep.ini", "[Tailsweep]\nText3=" + folder + "\n");
    }
    WiredForm w(dir.path());
    w.wiring->SetUpAtStart();
    EXPECT_EQ(w.form.Text3()->text(), QString::fromUtf8("/tmp/café/"));
    EXPECT_EQ(w.Stored("Text3"), folder);
  }
}

// The first-start folder is the desktop folder the system names (the
// desktop's user folders, else ~/Desktop) when that folder exists, else home.
TEST(MainWindowStart, TheFirstFolderIsTheSystemsDesktopWhenItExistsElseHome) {
  const std::string home = QDir::homePath().toStdString();
  const std::string user_dirs =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
      "/user-dirs.dirs";
  struct Case {
    const char* made;       // the folder made below home ("" for none)
    const char* user_dirs;  // the desktop line of user-dirs.dirs ("" for no file)
    std::string expected;
  };
  // Each case makes a folder under the real home, or none, and optionally writes a user-dirs.dirs
  // line. The last case shows that a configured desktop folder that does not exist falls back to
  // home, even when ~/Desktop exists.
  const Case cases[] = {
      {"", "", home + "/"},
      {"Desktop", "", home + "/Desktop/"},
      {"Schreibtisch", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch/"},
      {"Desktop", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.made) + " | " + c.user_dirs);
    // A fresh settings folder per case makes every case a first start.
    TempDir config;
    std::filesystem::path made = home + "/" + c.made;
    // *c.made is false only for the empty name, which makes no folder.
    if (*c.made) std::filesystem::create_directory(made);
    if (*c.user_dirs) std::ofstream(user_dirs) << c.user_dirs;
    {
      // The pieces are built by hand rather than through WiredForm so that desktop_location and
      // home_location stay unset and the platform functions run. Only random is fixed, at 0.5.
      PosixFileSystem disk;
      QtSettingsStore settings(QString::fromStdString(config / "Tailsweep.ini"));
      MainWindow form;
      QtHost host(form);
      WiringOptions options;
      options.program_folder = config.path();
      options.user_data_folder = config / "data";
      options.random = [] { return 0.5; };
      MainWindowWiring wiring(form, host, disk, settings, options);
      wiring.SetUpAtStart();
      EXPECT_EQ(form.Text3()->text().toStdString(), c.expected);
    }
    // The user-dirs file and any folder made are removed after the wiring is gone, so the next
    // case starts from the same home.
    std::filesystem::remove(user_dirs);
    if (*c.made) std::filesystem::remove(made);
  }
}

class MainWindowCommands : public ::testing::Test {
 protected:
  // Each test starts after a completed first start, with the window shown and exposed. The
  // start-up messages are cleared, so assertions see only what the test's own actions produce.
  MainWindowCommands() : w_(config_.path()) {
    w_.wiring->SetUpAtStart();
    w_.form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w_.form));
    w_.host.messages.clear();
  }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  ListView& List() { return *w_.form.ListView1(); }

  // Members are built in declaration order, so config_ and files_ exist before w_, whose
  // constructor takes config_.path().
  TempDir config_;
  TempDir files_;
  WiredForm w_;
};

TEST_F(MainWindowCommands, StartRemovingOnAnEmptyListSaysSoAndNothingElse) {
  Click(w_.form.PushButton8());
  ASSERT_EQ(w_.host.messages.size(), 1u);
  // An empty list ends the run with one message, style 0, titled Tailsweep, and the pointer is
  // back at 0.
  EXPECT_EQ(w_.host.messages[0].prompt, "No files added.");
  EXPECT_EQ(w_.host.messages[0].style, 0);
  EXPECT_EQ(w_.host.messages[0].title, "Tailsweep");
  EXPECT_EQ(w_.form.MousePointer(), 0);
}

TEST_F(MainWindowCommands, ARunFromTheWindowTrimsEveryFileAndResetsTheBar) {
  std::string out = files_.MakeFolder("out");
  List().AppendEntry(files_.WriteFile("src/a.txt", "a\r\n\r\n"));
  List().AppendEntry(files_.WriteFile("src/b.txt", "b\n\nend\n"));
  // The typed x lands after the desktop folder, and the stored value is at once the desktop path,
  // a slash and x, so each keystroke is stored.
  QTest::keyClicks(w_.form.Text3(), "x");  // a user's edit is stored at once
  EXPECT_EQ(w_.Stored("Text3"), w_.desktop + "/x");
  // setText also stores the new folder, which the run then reads as its output target.
  w_.form.Text3()->setText(QString::fromStdString(out));
  EXPECT_EQ(w_.Stored("Text3"), out);

  Click(w_.form.PushButton8());
  EXPECT_EQ(w_.host.Prompts(), std::vector<std::string>{"Done."});
  // a.txt loses both trailing CR LF pairs, and b.txt keeps its inner blank line but loses the
  // final newline, so only line ends at the end are trimmed.
  EXPECT_EQ(ReadWholeFile(out + "/a.txt"), "a");
  EXPECT_EQ(ReadWholeFile(out + "/b.txt"), "b\n\nend");
  EXPECT_EQ(Entries(List()).size(), 2u) << "the list stays";
  // After a run the bar's caption returns to Progress Bar and its position to 0.
  EXPECT_EQ(w_.form.ProgressBar1()->Caption(), "Progress Bar");
  EXPECT_EQ(w_.form.ProgressBar1()->Position(), 0);
  EXPECT_EQ(w_.form.MousePointer(), 0);
}

// An output the user may not change (immutable, which binds root too; or,
// for an ordinary user, read-only) is reported at its write step, keeps its
// content, and the run goes on.
TEST_F(MainWindowCommands, AnOutputThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  std::string out = files_.MakeFolder("out");
  std::string locked = files_.WriteFile("out/a.txt", "former");
  // If the immutable flag cannot be set and the process can act as other users, a read-only mode
  // would not stop the write, so the test skips. Otherwise mode 0444 blocks the write.
  testing_support::ImmutableFile immutable(locked);
  if (!immutable.ok()) {
    if (testing_support::CanActAsOtherUsers())
      GTEST_SKIP() << "needs a file system with the immutable flag: root may write any file";
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  }
  List().AppendEntry(files_.WriteFile("src/a.txt", "a\r\n"));
  List().AppendEntry(files_.WriteFile("src/b.txt", "b\n"));
  w_.form.Text3()->setText(QString::fromStdString(out));

  Click(w_.form.PushButton8());
  std::vector<std::string> prompts = w_.host.Prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_NE(prompts[0].find("at line 134"), std::string::npos) << prompts[0];
  // The first prompt must name the locked path. b.txt is still trimmed afterwards, which shows the
  // run carries on past the failed file.
  EXPECT_NE(prompts[0].find(locked), std::string::npos) << prompts[0];
  EXPECT_EQ(prompts[1], "Done.");
  EXPECT_EQ(ReadWholeFile(locked), "former");
  EXPECT_EQ(ReadWholeFile(out + "/b.txt"), "b");
}

TEST_F(MainWindowCommands, OptionClicksAndTheFolderChooserStoreTheirValues) {
  QTest::mouseClick(w_.form.Option1(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  EXPECT_TRUE(w_.form.Option1()->isChecked());
  // One click on Option1 stores True for it and False for Option2 together.
  EXPECT_EQ(w_.Stored("Option1"), "True");
  EXPECT_EQ(w_.Stored("Option2"), "False");

  // There are three chooser answers. A folder is shown with a trailing slash while LastFolderDot
  // keeps it without one. The root stays a single slash. An empty answer cancels and leaves both
  // the box and LastFolderDot unchanged.
  w_.host.folder_answers = {"/srv/results", "/", ""};
  Click(w_.form.PushButton4());
  EXPECT_EQ(w_.form.Text3()->text(), "/srv/results/");
  EXPECT_EQ(w_.Stored("Text3"), "/srv/results/");
  EXPECT_EQ(w_.Stored("LastFolderDot"), "/srv/results");
  Click(w_.form.PushButton4());
  EXPECT_EQ(w_.form.Text3()->text(), "/");
  Click(w_.form.PushButton4());  // cancelled
  EXPECT_EQ(w_.form.Text3()->text(), "/");
  EXPECT_EQ(w_.Stored("LastFolderDot"), "/");
  // Each prompt shows the last chosen folder in brackets, starting empty, so the chooser reads
  // LastFolderDot before it asks.
  EXPECT_EQ(w_.host.prompts, (std::vector<std::string>{"Please select folder: []",
                                                       "Please select folder: [/srv/results]",
                                                       "Please select folder: [/]"}));
}

TEST_F(MainWindowCommands, AddingCommandsAppendToTheListInOrder) {
  using namespace std::string_literals;
  std::string a = files_.WriteFile("in/a.txt", "a");
  files_.WriteFile("in/b.doc", "b");
  files_.WriteFile("in/sub/c.txt", "c");
  // The first dialog answer picks a and the second picks a and b.doc, so duplicates are kept. The
  // folder command then takes txt as its answer, adds in/a.txt and in/sub/c.txt from the
  // subfolder, and skips b.doc.
  w_.host.open_file_answers = {{a}, {files_ / "in/a.txt", files_ / "in/b.doc"}};
  Click(w_.form.PushButton1());
  Click(w_.form.PushButton1());
  w_.host.input_answers = {"txt"};
  w_.host.folder_answers = {files_ / "in"};
  Click(w_.form.PushButton5());
  EXPECT_EQ(Entries(List()),
            (std::vector<std::string>{a, a, files_ / "in/b.doc", a, files_ / "in/sub/c.txt"}));
  EXPECT_EQ(w_.Stored("Extension"), "txt");
  EXPECT_EQ(w_.form.MousePointer(), 0);

  Click(w_.form.PushButton7());
  EXPECT_TRUE(Entries(List()).empty());
  // Clearing the list raises no message.
  EXPECT_TRUE(w_.host.messages.empty());
}

TEST_F(MainWindowCommands, DeleteAndDoubleClickRemoveTheCurrentEntryButNotWhileBusy) {
  for (const char* p : {"/x/1", "/x/2", "/x/3"}) List().AppendEntry(p);
  List().SelectEntry(2);
  // While busy_ is marked, Delete leaves all three entries.
  w_.wiring->Busy().MarkBusy();
  w_.form.SetMousePointer(11);
  QTest::keyClick(&List(), Qt::Key_Delete);
  EXPECT_EQ(List().EntryCount(), 3) << "busy";
  w_.wiring->Busy().MarkIdle();
  w_.form.SetMousePointer(0);
  // After MarkIdle, Delete removes /x/2, the entry SelectEntry(2) chose, so SelectEntry counts
  // from 1. The double-click then removes /x/1 from row 0.
  QTest::keyClick(&List(), Qt::Key_Delete);
  EXPECT_EQ(Entries(List()), (std::vector<std::string>{"/x/1", "/x/3"}));
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier,
                     List().visualRect(List().model()->index(0, 0)).center());
  EXPECT_EQ(Entries(List()), (std::vector<std::string>{"/x/3"}));
}

// Removal takes the highlighted entry; an entry that only keeps the focus
// frame after its highlight was cleared is not removed.
TEST_F(MainWindowCommands, WithNoHighlightedEntryDoubleClickAndDeleteRemoveNothing) {
  for (const char* p : {"/x/1", "/x/2", "/x/3"}) List().AppendEntry(p);
  QPoint second = List().visualRect(List().model()->index(1, 0)).center();
  // empty_space is 5 pixels above the viewport's bottom, below the three rows. The assert checks
  // that no entry lies there.
  QPoint empty_space(second.x(), List().viewport()->height() - 5);
  ASSERT_FALSE(List().indexAt(empty_space).isValid());
  struct Case {
    const char* how;
    std::function<void()> clear_highlight;
  };
  const Case cases[] = {
      {"Ctrl+click on the entry",
       [&] { QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::ControlModifier, second); }},
      {"click on empty space",
       [&] { QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, empty_space); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Clicking the second entry makes SelectedEntry 2. Each case then clears the highlight while
    // currentIndex stays on row 1. A double-click on empty space and a Delete leave all three
    // entries, so removal follows SelectedEntry, not the current index.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, second);
    ASSERT_EQ(List().SelectedEntry(), 2);
    c.clear_highlight();
    ASSERT_EQ(List().currentIndex().row(), 1) << "the focus frame stays on the entry";
    EXPECT_FALSE(List().SelectedEntry().has_value());
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, empty_space);
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(Entries(List()), (std::vector<std::string>{"/x/1", "/x/2", "/x/3"}));
  }
}

TEST_F(MainWindowCommands, DraggingAnEntryDownMovesItsTextOnePlaceAtATime) {
  for (const char* p : {"/x/1", "/x/2", "/x/3", "/x/4", "/x/5"}) List().AppendEntry(p);
  auto centre = [&](int row) { return List().visualRect(List().model()->index(row, 0)).center(); };
  // Pressing on row 2 and moving over rows 3 and 4 with the left button held carries /x/3 down one
  // place per move to the bottom. SelectedEntry 5 shows the highlight moved with it.
  QTest::mousePress(List().viewport(), Qt::LeftButton, Qt::NoModifier, centre(2));
  for (int row : {3, 4}) {
    QMouseEvent move(QEvent::MouseMove, centre(row), List().viewport()->mapToGlobal(centre(row)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List().viewport(), &move);
  }
  QTest::mouseRelease(List().viewport(), Qt::LeftButton, Qt::NoModifier, centre(4));
  EXPECT_EQ(Entries(List()), (std::vector<std::string>{"/x/1", "/x/2", "/x/4", "/x/5", "/x/3"}));
  EXPECT_EQ(List().SelectedEntry(), 5);
  EXPECT_EQ(List().ListPointer(), 1) << "the arrow after the button is released";
}

TEST_F(MainWindowCommands, PointerShowsTheHandOverButtonsAndTheDefaultOverFramesUnlessBusy) {
  auto move_over = [](QWidget* widget) {
    QPoint at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
  };
  // PushButton8 sets 99 and Frame1 sets 0. Option2 keeps the 99 that PushButton4 set, and once
  // busy_ is marked, 11 survives both a button and the form.
  move_over(w_.form.PushButton8());
  EXPECT_EQ(w_.form.MousePointer(), 99);
  move_over(w_.form.Frame1());
  EXPECT_EQ(w_.form.MousePointer(), 0);
  move_over(w_.form.PushButton4());
  move_over(w_.form.Option2());
  EXPECT_EQ(w_.form.MousePointer(), 99) << "the options change nothing";
  w_.wiring->Busy().MarkBusy();
  w_.form.SetMousePointer(11);
  move_over(w_.form.PushButton1());
  move_over(&w_.form);
  EXPECT_EQ(w_.form.MousePointer(), 11);
}

// The pointer travels as a real one does, through the window system: a quick
// move straight up from the middle of a push button to the middle of the
// list, 10 pixels an event, which jumps the narrow strip of window between
// them, and back.
TEST_F(MainWindowCommands, MovingFromAButtonOntoTheListShowsTheDefaultPointer) {
  // With a custom pointer set, 99 shows the pointing hand, so the list viewport's cursor reveals
  // which value is in effect over the list.
  w_.form.SetCustomPointer(QCursor(Qt::PointingHandCursor));
  QWindow* window = w_.form.windowHandle();
  ASSERT_NE(window, nullptr);
  QPushButton* button = w_.form.PushButton1();
  std::vector<QPoint> up;
  // The path steps 10 pixels up from the button's centre to the list's centre. The assert makes
  // sure every stop is on the button or inside the list, so no event lands on the form between
  // them.
  for (QPoint at = button->geometry().center(); at.y() >= List().geometry().center().y();
       at.ry() -= 10) {
    QWidget* under = w_.form.childAt(at);
    ASSERT_TRUE(under == button || List().isAncestorOf(under)) << "no stop at " << at.y();
    up.push_back(at);
  }
  auto travel = [&](bool upwards) {
    for (std::size_t i = 0; i < up.size(); ++i)
      QTest::mouseMove(window, up[upwards ? i : up.size() - 1 - i]);
  };
  auto shown_over_list = [&] { return List().viewport()->cursor().shape(); };

  // Run backwards, travel goes from the list onto the button and leaves 99. Run forwards, it ends
  // on the list, which must reset the pointer to 0 and show the arrow although no event fell on
  // the form.
  travel(false);
  ASSERT_EQ(w_.form.MousePointer(), 99);
  EXPECT_EQ(shown_over_list(), Qt::PointingHandCursor);
  travel(true);
  EXPECT_EQ(w_.form.MousePointer(), 0);
  EXPECT_EQ(shown_over_list(), Qt::ArrowCursor);

  travel(false);
  // With busy_ marked and 11 set, entering the list must keep 11.
  w_.wiring->Busy().MarkBusy();  // a run in progress keeps the hourglass
  w_.form.SetMousePointer(11);
  travel(true);
  EXPECT_EQ(w_.form.MousePointer(), 11);
}

// The samples the window loads are the user's copies: the list and the
// folder the "Yes" answer opens name them, and a run over the sources trims
// them while the shipped files keep every byte.
TEST(MainWindowSamples, TheWindowLoadsAndTrimsTheUsersCopiesNeverTheShippedFiles) {
  TempDir config, program;
  const std::string shipped_a = program.WriteFile("Samples/a.txt", "a\r\n");
  const std::string shipped_b = program.WriteFile("Samples/b.txt", "b\n\n");
  WiredForm w(config.path(), program.path());
  w.wiring->SetUpAtStart();
  w.form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
  // The expected copies sit under config, the folder WiredForm was given, not under the program
  // folder that ships Samples.
  const std::string copies = config / "data/tailsweep/Samples";

  // A Yes answer lists both copies and opens their folder once, with a trailing slash.
  w.host.message_answers = {msgbox::kYes};
  QTest::mouseClick(w.form.PushButton3(), Qt::LeftButton);
  std::vector<std::string> listed = Entries(*w.form.ListView1());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{copies + "/a.txt", copies + "/b.txt"}));
  EXPECT_EQ(w.opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(copies + "/"))});

  // With Option1 the run writes back over each source. The sources here are the copies, so the
  // shipped bytes stay as written.
  QTest::mouseClick(w.form.Option1(), Qt::LeftButton);
  ASSERT_TRUE(w.form.Option1()->isChecked());
  w.host.messages.clear();
  QTest::mouseClick(w.form.PushButton8(), Qt::LeftButton);
  EXPECT_EQ(w.host.Prompts(), std::vector<std::string>{"Done."});
  EXPECT_EQ(ReadWholeFile(copies + "/a.txt"), "a");
  EXPECT_EQ(ReadWholeFile(copies + "/b.txt"), "b");
  EXPECT_EQ(ReadWholeFile(shipped_a), "a\r\n");
  EXPECT_EQ(ReadWholeFile(shipped_b), "b\n\n");
}

// The window reads its settings where it needs them: a settings file deleted
// or edited by hand while the window is open counts at the next command.
TEST(MainWindowSettings, AFileDeletedOrEditedWhileTheWindowIsOpenCountsAtTheNextCommand) {
  TempDir config, program;
  program.WriteFile("Samples/a.txt", "a\r\n");
  program.WriteFile("Samples/b.txt", "b\n\n");
  WiredForm w(config.path(), program.path());
  w.wiring->SetUpAtStart();
  w.form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
  const std::string ini = config / "Tailsweep.ini";
  ASSERT_TRUE(std::filesystem::exists(ini));

  // After the file is deleted, loading samples with a No answer adds nothing.
  std::filesystem::remove(ini);
  w.host.message_answers = {msgbox::kNo};
  QTest::mouseClick(w.form.PushButton3(), Qt::LeftButton);
  EXPECT_EQ(Entries(*w.form.ListView1()), std::vector<std::string>{});

  // A file written with Extension=md makes the folder command's prompt show [md], so the command
  // reads the settings afresh.
  config.WriteFile("Tailsweep.ini", "[Tailsweep]\nExtension=md\n");
  w.host.input_answers = {""};  // no answer ends the command
  QTest::mouseClick(w.form.PushButton5(), Qt::LeftButton);
  ASSERT_FALSE(w.host.prompts.empty());
  EXPECT_NE(w.host.prompts[0].find("[md]"), std::string::npos) << w.host.prompts[0];
}

TEST(Guarded, AFailureThatNoTrapReportedIsShownAndGoesNoFurther) {
  TempDir dir;
  WiredForm w(dir.path());
  bool after = false;
  // Guarded is called directly. The thrown text becomes one host message with style 48, and
  // Guarded returns normally, so the line after it runs.
  Guarded(w.host, [] { throw std::runtime_error("Cannot do \"/x/y\"."); });
  after = true;
  EXPECT_TRUE(after);
  ASSERT_EQ(w.host.messages.size(), 1u);
  EXPECT_EQ(w.host.messages[0].prompt, "Cannot do \"/x/y\".");
  EXPECT_EQ(w.host.messages[0].style, 48);
}

}  // namespace
}  // namespace tailsweep
