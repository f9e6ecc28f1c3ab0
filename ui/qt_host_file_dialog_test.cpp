// The host's file dialog as Add Files shows it from the started window,
// with rows selected in the dialog's view as a user selects them (Ctrl+A, Open).
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <cstdio>

#include "commands/add_files.h"
#include "testsupport/ui/modal_driver.h"
#include "testsupport/ui/wired_form.h"
#include "ui/list_view.h"

namespace tailsweep {
namespace {

class MainWindowAddFiles : public ::testing::Test {
 protected:
  MainWindowAddFiles() : w_(config_.path()) {
    w_.wiring->SetUpAtStart();
    w_.host.real_file_dialog = true;
    w_.form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w_.form));
  }

  // `count` files with four-character names in a folder of their own.
  std::string MakeFiles(const std::string& folder, int count) {
    std::string path = files_.MakeFolder(folder);
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d", i);
      files_.WriteFile(folder + "/" + name, "");
    }
    return path;
  }

  // Clicks Add Files; in the dialog, opens `folder`, clicks its first file,
  // presses Ctrl+A in the view and clicks Open. Returns the length of the name
  // box's text at that moment.
  int SelectAllInTheDialog(const std::string& folder, int count) {
    int name_box_length = -1;
    ModalDriver driver(
        [&](QWidget* w) {
          auto* dialog = qobject_cast<QFileDialog*>(w);
          ASSERT_NE(dialog, nullptr);
          dialog->activateWindow();
          EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
          dialog->setDirectory(QString::fromStdString(folder));
          // The view the dialog shows: its list or its detail view.
          QAbstractItemView* view = dialog->findChild<QListView*>("listView");
          ASSERT_NE(view, nullptr);
          if (!view->isVisible()) view = dialog->findChild<QTreeView*>("treeView");
          ASSERT_NE(view, nullptr);
          ASSERT_TRUE(QTest::qWaitFor(
              [&] { return view->model()->rowCount(view->rootIndex()) == count; }, 20000));
          QModelIndex first = view->model()->index(0, 0, view->rootIndex());
          QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
          QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
          EXPECT_EQ(view->selectionModel()->selectedRows().size(), count);
          name_box_length =
              static_cast<int>(dialog->findChild<QLineEdit*>("fileNameEdit")->text().size());
          auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
          ASSERT_NE(buttons, nullptr);
          buttons->button(QDialogButtonBox::Open)->click();
        },
        40000);
    QTest::mouseClick(w_.form.PushButton1(), Qt::LeftButton);
    EXPECT_FALSE(driver.timed_out());
    EXPECT_TRUE(driver.acted());
    return name_box_length;
  }

  std::vector<std::string> Entries() const { return tailsweep::Entries(*w_.form.ListView1()); }

  TempDir config_;
  TempDir files_;
  WiredForm w_;
};

// 5,000 names of four characters: about 25,000 characters in the one-string
// form, within the 30,000 it holds, though more than the name box shows.
TEST_F(MainWindowAddFiles, EveryFileSelectedInTheViewIsAppended) {
  std::string folder = MakeFiles("five-thousand", 5000);
  int shown = SelectAllInTheDialog(folder, 5000);
  EXPECT_EQ(shown, 32767) << "the name box holds a cut list of the names";
  std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 5000u);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries.front(), folder + "/0000");
  EXPECT_EQ(entries.back(), folder + "/4999");
  EXPECT_TRUE(w_.host.messages.empty());
}

// 8,000 such names, about 40,000 characters: too many, and nothing is appended.
TEST_F(MainWindowAddFiles, ASelectionOverTheCapacityIsRefusedWithTheMessage) {
  w_.form.ListView1()->AppendEntry("/already/listed");
  std::string folder = MakeFiles("eight-thousand", 8000);
  SelectAllInTheDialog(folder, 8000);
  EXPECT_EQ(Entries(), std::vector<std::string>{"/already/listed"});
  ASSERT_EQ(w_.host.messages.size(), 1u);
  EXPECT_EQ(w_.host.messages[0].prompt, kTooManyFilesMessage);
  EXPECT_EQ(w_.host.messages[0].style, 0);
  EXPECT_EQ(w_.host.messages[0].title, "Tailsweep");
}

}  // namespace
}  // namespace tailsweep
