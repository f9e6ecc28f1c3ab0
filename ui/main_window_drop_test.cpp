// Dropping onto the list of the started window, with synthesised drag events
// sent to the list's viewport as the platform sends them.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include "testsupport/ui/wired_form.h"
#include "testsupport/walk_changes.h"
#include "ui/list_view.h"

namespace tailsweep {
namespace {

class MainWindowDrop : public ::testing::Test {
 protected:
  MainWindowDrop() : w_(config_.path()) {
    w_.wiring->SetUpAtStart();
    w_.form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w_.form));
  }

  // Drags `data` over the list and releases it there; false when the list
  // refused it at drag-over.
  bool DragAndDrop(const QMimeData& data) {
    QWidget* viewport = w_.form.ListView1()->viewport();
    QPoint at(30, 40);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    if (!enter.isAccepted() || !move.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return true;
  }

  std::vector<std::string> Entries() const { return tailsweep::Entries(*w_.form.ListView1()); }

  TempDir config_;
  TempDir files_;
  WiredForm w_;
};

TEST_F(MainWindowDrop, TextIsRefusedAtDragOverAndWebAddressesAddNothing) {
  QMimeData text;
  text.setText(QString::fromStdString(files_.WriteFile("a.txt", "a")));
  EXPECT_FALSE(DragAndDrop(text));
  // Web addresses come in the same format as files; only local files land.
  QMimeData web;
  web.setUrls({QUrl("https://quillmark.example/a.txt")});
  DragAndDrop(web);
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(w_.host.messages.empty());
}

TEST_F(MainWindowDrop, AFileAFolderAndAHiddenFolderLandInOrder) {
  std::string file = files_.WriteFile("one.txt", "1");
  files_.WriteFile("tree/a.txt", "a");
  files_.WriteFile("tree/~skipped.txt", "~");
  files_.WriteFile("tree/sub/b.txt", "b");
  files_.WriteFile(".hidden/c.txt", "c");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file)),
                QUrl::fromLocalFile(QString::fromStdString(files_ / "tree")),
                QUrl::fromLocalFile(QString::fromStdString(files_ / ".hidden"))});
  ASSERT_TRUE(DragAndDrop(data));
  EXPECT_EQ(Entries(), (std::vector<std::string>{file, files_ / "tree/a.txt",
                                                 files_ / "tree/sub/b.txt", files_ / ".hidden"}));
  EXPECT_TRUE(w_.host.messages.empty());

  // The same again, while busy: a drop is not held back, duplicates are kept.
  w_.wiring->Busy().MarkBusy();
  w_.form.SetMousePointer(11);
  ASSERT_TRUE(DragAndDrop(data));
  EXPECT_EQ(Entries().size(), 8u);
}

// A file that vanishes inside a dropped folder while it is walked: told once,
// by name, and every other file of the folder lands.
TEST_F(MainWindowDrop, AFileVanishingMidWalkIsToldOnceAndTheRestLands) {
  files_.WriteFile("tree/a.txt", "a");
  files_.WriteFile("tree/.gone", "");
  files_.WriteFile("tree/sub/b.txt", "b");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(files_ / "tree"))});
  w_.disk.before_file_attributes = RemoveFileNamed(".gone");
  ASSERT_TRUE(DragAndDrop(data));
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{files_ / "tree/a.txt", files_ / "tree/sub/b.txt"}));
  ASSERT_EQ(w_.host.messages.size(), 1u);
  EXPECT_NE(w_.host.messages[0].prompt.find(files_ / "tree/.gone"), std::string::npos);
}

// A repository dropped and run in both modes: its version-control folder is
// never listed, and an image ending in a line feed keeps every byte.
TEST_F(MainWindowDrop, ARepositoryDroppedAndRunKeepsItsHistoryAndItsImages) {
  using namespace std::string_literals;
  const std::string image = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\x0a"s;
  files_.WriteFile("repo/.git/HEAD", "ref: refs/heads/main\n\n");
  files_.WriteFile("repo/.git/objects/ab/cd", "x\0\n"s);
  files_.WriteFile("repo/logo.png", image);
  files_.WriteFile("repo/notes.txt", "notes\n\n");
  const std::string out = files_.MakeFolder("out");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(files_ / "repo"))});
  ASSERT_TRUE(DragAndDrop(data));
  std::vector<std::string> listed = Entries();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed,
            (std::vector<std::string>{files_ / "repo/logo.png", files_ / "repo/notes.txt"}));

  w_.form.Text3()->setText(QString::fromStdString(out));
  QTest::mouseClick(w_.form.PushButton8(), Qt::LeftButton);
  EXPECT_EQ(w_.host.Prompts(), std::vector<std::string>{"Done."});
  EXPECT_EQ(ReadWholeFile(out + "/logo.png"), image);
  EXPECT_EQ(ReadWholeFile(out + "/notes.txt"), "notes");

  QTest::mouseClick(w_.form.Option1(), Qt::LeftButton);
  ASSERT_TRUE(w_.form.Option1()->isChecked());
  w_.host.messages.clear();
  QTest::mouseClick(w_.form.PushButton8(), Qt::LeftButton);
  EXPECT_EQ(w_.host.Prompts(), std::vector<std::string>{"Done."});
  EXPECT_EQ(ReadWholeFile(files_ / "repo/logo.png"), image);
  EXPECT_EQ(ReadWholeFile(files_ / "repo/notes.txt"), "notes");
  EXPECT_EQ(ReadWholeFile(files_ / "repo/.git/HEAD"), "ref: refs/heads/main\n\n");
  EXPECT_EQ(ReadWholeFile(files_ / "repo/.git/objects/ab/cd"), "x\0\n"s);
}

}  // namespace
}  // namespace tailsweep
