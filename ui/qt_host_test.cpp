/*
 * Checks QtHost against real Qt dialogs opened over a MainWindow. The text helpers are called
 * directly. Each dialog call runs with a ModalDriver whose callback receives the modal widget,
 * records what it shows and answers it; the test then checks that the driver did not time out.
 * Most tests loop over a case table, one host call per row.
 */
#include "ui/qt_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <optional>

#include "engine/port/platform_error.h"
#include "testsupport/temp_dir.h"
#include "testsupport/ui/modal_driver.h"
#include "ui/classic_file_selection.h"
#include "ui/main_window.h"
#include "ui/main_window_output_target.h"
#include "ui/progress_bar.h"

namespace tailsweep {
namespace {

TEST(QtHostTexts, PromptsShowEveryKindOfBreakAsALineBreak) {
  // CR LF is replaced before a lone CR, so it gives one break. The two CRs after a give an empty
  // line, so the result reads a, blank, b, c, d.
  EXPECT_EQ(PromptText("a\r\rb\r\nc\nd"), "a\n\nb\nc\nd");
  EXPECT_EQ(PromptText("\xc3\xa9"), QString::fromUtf8("é"));
}

TEST(QtHostTexts, FilterPairsBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // The name keeps its own parentheses and *.* becomes *. A final bar leaves an unpaired part that
  // is dropped. Patterns split on ';' come out joined by blanks. An empty filter falls back to All
  // Files (*).
  const Case cases[] = {
      {"All Files (*.*)|*.*|", {"All Files (*.*) (*)"}},
      {"Text (*.txt)|*.txt|All (*.*)|*.*", {"Text (*.txt) (*.txt)", "All (*.*) (*)"}},
      {"Docs|*.doc;*.txt|", {"Docs (*.doc *.txt)"}},
      {"", {"All Files (*)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFiltersOf(c.filter), c.expected) << c.filter;
}

TEST(QtHostTexts, SelectedPathsAreTheFolderJoinedWithEachName) {
  struct Case {
    QStringList files;
    std::vector<std::string> expected;
  };
  // At the root the folder text is "/", so the joined "//a.txt" must come back from NormalizePath
  // as "/a.txt". For a file in another folder, relativeFilePath from /data gives ../other/b.txt,
  // and the .. stays in the answer.
  const Case cases[] = {
      {{}, {}},
      {{"/data/a.txt"}, {"/data/a.txt"}},
      {{"/data/a.txt", "/data/b c.txt"}, {"/data/a.txt", "/data/b c.txt"}},
      {{"/a.txt", "/b.txt"}, {"/a.txt", "/b.txt"}},  // the root: single separators
      // another folder's file: its way from the first one's, as the dialog gives it
      {{"/data/a.txt", "/other/b.txt"}, {"/data/a.txt", "/data/../other/b.txt"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SelectedPaths(c.files), c.expected) << qPrintable(c.files.join(","));
}

class QtHostDialogs : public ::testing::Test {
 protected:
  // Boxes called with an empty title show this one.
  QtHostDialogs() : host_(form_) {
    host_.SetApplicationTitle("Tailsweep");
    form_.SetCloseAction([] {});
  }
  MainWindow form_;
  QtHost host_;
};

// A static cast, used only on widgets the callback has already checked to be a QMessageBox.
QAbstractButton* ButtonOf(QWidget* box, QMessageBox::StandardButton which) {
  return static_cast<QMessageBox*>(box)->button(which);
}

TEST_F(QtHostDialogs, MessageBoxStylesIconsTitlesAndAnswers) {
  struct Case {
    int style;
    std::string title;
    std::function<void(QWidget*)> act;
    QMessageBox::Icon icon;
    QString shown_title;
    int answer;
  };
  auto press = [](QMessageBox::StandardButton which) {
    return [which](QWidget* box) { ButtonOf(box, which)->click(); };
  };
  auto key = [](Qt::Key k) { return [k](QWidget* box) { QTest::keyClick(box, k); }; };
  // Style 48 carries the Warning bits and shows its own title. Styles 0 and 4 have no icon bits
  // and fall back to the application title. Style 0 answers Ok to Return. Style 4 brings Yes and
  // No: Return takes the default Yes, and both the No button and Escape answer No.
  const Case cases[] = {
      {48, "Application Error", press(QMessageBox::Ok), QMessageBox::Warning, "Application Error",
       msgbox::kOk},
      {0, "", key(Qt::Key_Return), QMessageBox::NoIcon, "Tailsweep", msgbox::kOk},
      {4, "", key(Qt::Key_Return), QMessageBox::NoIcon, "Tailsweep", msgbox::kYes},
      {4, "", press(QMessageBox::No), QMessageBox::NoIcon, "Tailsweep", msgbox::kNo},
      {4, "", key(Qt::Key_Escape), QMessageBox::NoIcon, "Tailsweep", msgbox::kNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    QMessageBox::Icon icon{};
    QString title, text;
    ModalDriver driver([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      title = box->windowTitle();
      text = box->text();
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      c.act(box);
    });
    // The markup and the CR CR break check that the text is shown literally, with each CR as its
    // own line break.
    int answer = host_.MessageBox("first <b>line</b>\r\rsecond", c.style, c.title);
    EXPECT_FALSE(driver.timed_out());
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(title, c.shown_title);
    EXPECT_EQ(text, "first <b>line</b>\n\nsecond");
  }
}

TEST_F(QtHostDialogs, InputBoxShowsPromptAndDefaultAndAnswersTheTextOrNothing) {
  // The callback edits the text before answering, so the rejected round shows that cancelling
  // returns "" rather than the edited text.
  for (bool ok : {true, false}) {
    QString label, title, shown_default;
    ModalDriver driver([&](QWidget* w) {
      auto* box = qobject_cast<QInputDialog*>(w);
      ASSERT_NE(box, nullptr);
      label = box->labelText();
      title = box->windowTitle();
      shown_default = box->textValue();
      box->setTextValue(QString::fromUtf8("txt é"));
      ok ? box->accept() : box->reject();
    });
    std::string answer = host_.InputBox("Enter:\r\r(* for all)", "*");
    EXPECT_FALSE(driver.timed_out());
    EXPECT_EQ(label, "Enter:\n\n(* for all)");
    EXPECT_EQ(title, "Tailsweep");
    EXPECT_EQ(shown_default, "*");
    EXPECT_EQ(answer, ok ? "txt \xc3\xa9" : "");
  }
}

// The answers are spelled in the old one-string form (SelectionText) to
// show the same files in the same order.
TEST_F(QtHostDialogs, OpenFileDialogReturnsTheSelectedPaths) {
  using namespace std::string_literals;
  TempDir dir;
  dir.WriteFile("a.txt", "a");
  dir.WriteFile("b.txt", "b");
  dir.WriteFile("noext", "c");
  OpenFileRequest request;
  request.title = "Add File(s) - Hold Ctrl to select multiple files";
  request.filter = "All Files (*.*)|*.*|";
  // Bit 0x200 is set here, so the dialog allows several files, which the ExistingFiles check below
  // expects.
  request.flags = 0x280201;

  struct Case {
    QString typed;  // "" cancels
    int capacity;
    std::string expected;             // "!" expects the selection to be too large
    bool folder_typed_first = false;  // the folder opened by typing its path, as a user may
  };
  // The last row answers in the typed order b, noext, a, not sorted. The two capacity rows sit one
  // on each side of the one-string size: path plus 13 is one short and throws, while path plus 14
  // fits exactly, so a selection that just fills the capacity is accepted.
  const Case cases[] = {
      {"", 30000, ""},
      {"a.txt", 30000, dir / "a.txt"},
      {"noext", 30000, dir / "noext"},
      {"\"a.txt\" \"b.txt\"", 30000, dir.path() + "\0a.txt\0b.txt"s},
      // The folder, 12 characters of separators and names, and two final NULs.
      {"\"a.txt\" \"b.txt\"", static_cast<int>(dir.path().size()) + 13, "!"},
      {"\"a.txt\" \"b.txt\"", static_cast<int>(dir.path().size()) + 14,
       dir.path() + "\0a.txt\0b.txt"s},
      {"\"a.txt\" \"b.txt\"", 30000, dir.path() + "\0a.txt\0b.txt"s, true},
      {"\"b.txt\" \"noext\" \"a.txt\"", 30000, dir.path() + "\0b.txt\0noext\0a.txt"s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString() + " capacity " + std::to_string(c.capacity));
    request.max_file_size = c.capacity;
    QString title, name_box;
    QFileDialog::FileMode mode{};
    QStringList filters, shown_filters, matching;
    ModalDriver driver([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      mode = dialog->fileMode();
      filters = dialog->nameFilters();
      if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < types->count(); ++i) shown_filters << types->itemText(i);
      if (auto* model = dialog->findChild<QFileSystemModel*>()) matching = model->nameFilters();
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      name_box = edit->text();
      // Rejecting makes OpenFileDialog return no paths, so the answer stays "" and no error is
      // raised.
      if (c.typed.isEmpty()) return dialog->reject();
      // Opening the folder through the name box is the case where the view can keep a stale
      // one-row selection; the expected answers show that the typed names still win.
      if (c.folder_typed_first) {
        edit->setText(QString::fromStdString(dir.path()));
        QMetaObject::invokeMethod(dialog, "accept");  // opens the folder
      } else {
        dialog->setDirectory(QString::fromStdString(dir.path()));
      }
      edit->setText(c.typed);
      // Invoked by name, accept still runs FileOpenDialog's overriding accept, where the typed
      // list is weighed against the view.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    std::string answer;
    std::optional<ErrorKind> error;
    // A selection over the capacity arrives as a PlatformError, and its kind is kept to compare
    // with kSelectionTooLarge.
    try {
      QStringList paths;
      for (const std::string& path : host_.OpenFileDialog(request))
        paths << QString::fromStdString(path);
      answer = SelectionText(paths);
    } catch (const PlatformError& e) {
      error = e.kind();
    }
    EXPECT_FALSE(driver.timed_out());
    EXPECT_EQ(title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(filters, QStringList{"All Files (*.*) (*)"});
    EXPECT_EQ(shown_filters, QStringList{"All Files (*.*)"}) << "the name as the program gives it";
    EXPECT_EQ(matching, QStringList{"*"}) << "every file, names without a dot included";
    EXPECT_EQ(name_box, "") << "the name box opens empty";
    if (c.expected == "!") {
      EXPECT_EQ(error, ErrorKind::kSelectionTooLarge);
    } else {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(answer, c.expected);
    }
  }
}

TEST_F(QtHostDialogs, BrowseForFolderOpensAtTheFolderAndReturnsItWithoutFinalSlash) {
  TempDir dir;
  std::string sub = dir.MakeFolder("sub");
  struct Case {
    std::string initial;
    QString choose;  // "" cancels
    QString opened_at;
    std::string expected;
  };
  // A final slash on the initial folder still opens at sub. A missing or empty initial folder
  // opens at home. The root comes back as "/" with its slash, and cancelling returns "".
  const Case cases[] = {
      {sub, QString::fromStdString(sub), QString::fromStdString(sub), sub},
      {sub + "/", QString::fromStdString(sub), QString::fromStdString(sub), sub},
      {dir / "missing", QString::fromStdString(dir.path()), QDir::homePath(), dir.path()},
      {"", "/", QDir::homePath(), "/"},
      {sub, "", QString::fromStdString(sub), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial);
    QString title, opened;
    ModalDriver driver([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), "Please select folder:");
      // cleanPath drops any final slash, so the opened folder compares equal with the case's path.
      opened = QDir::cleanPath(dialog->directory().absolutePath());
      if (c.choose.isEmpty()) return dialog->reject();
      dialog->setDirectory(c.choose);
      static_cast<QDialog*>(dialog)->accept();
    });
    std::string answer = host_.BrowseForFolder("Please select folder:", c.initial);
    EXPECT_FALSE(driver.timed_out());
    EXPECT_EQ(title, "Please select folder:");
    EXPECT_EQ(opened, c.opened_at);
    EXPECT_EQ(answer, c.expected);
  }
}

TEST_F(QtHostDialogs, DesktopRequestsGoThroughTheInjectedOpener) {
  std::vector<QUrl> opened;
  host_.SetDesktopOpener([&](const QUrl& url) { opened.push_back(url); });
  // This text contains "://" and goes through as an address. The next one becomes a file URL with
  // its final slash kept.
  host_.OpenWithDesktop("https://quillmark.example/");
  host_.OpenWithDesktop("/opt/tailsweep/Samples/");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], QUrl("https://quillmark.example/"));
  EXPECT_EQ(opened[1], QUrl::fromLocalFile("/opt/tailsweep/Samples/"));
}

TEST_F(QtHostDialogs, WindowStateReachesTheControls) {
  host_.SetProgressValue(33.3);
  host_.SetProgressCaption("Processing: a.txt");
  host_.SetMousePointer(11);
  form_.Text3()->setText(QString::fromUtf8("/out/é/"));
  form_.AssignOption(form_.Option1(), true);
  // The bar reports the position as set, 33.3, not the rounded 33 it draws.
  EXPECT_DOUBLE_EQ(form_.ProgressBar1()->Position(), 33.3);
  EXPECT_EQ(form_.ProgressBar1()->Caption(), "Processing: a.txt");
  EXPECT_EQ(form_.MousePointer(), 11);
  const OutputTarget shown = MainWindowOutputTarget(form_).Shown();
  // The folder text comes back as UTF-8 bytes with its final slash kept.
  EXPECT_EQ(shown.folder_text, "/out/\xc3\xa9/");
  EXPECT_TRUE(shown.overwrite);
  bool ran = false;
  // A zero-delay timer runs only when events are processed, so ran being true shows that DoEvents
  // made a pass.
  QTimer::singleShot(0, [&] { ran = true; });
  host_.DoEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tailsweep
