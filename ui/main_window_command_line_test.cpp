// Paths given on the command line land in the list of the started window
// exactly as a drop of the same paths does.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "commands/program_arguments.h"
#include "testsupport/ui/wired_form.h"
#include "ui/list_view.h"

namespace tailsweep {
namespace {

// List entries are numbered from 1 up to EntryCount, so the loop runs inclusively.
std::vector<std::string> EntriesOf(WiredForm& w) {
  std::vector<std::string> texts;
  for (int i = 1; i <= w.form.ListView1()->EntryCount(); ++i)
    texts.push_back(w.form.ListView1()->EntryAt(i));
  return texts;
}

// Sends enter, move and drop to the viewport at one point with the copy action, as the platform
// does, without checking whether the list accepted them.
void Drop(WiredForm& w, const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths)
    urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
  data.setUrls(urls);
  QWidget* viewport = w.form.ListView1()->viewport();
  QPoint at(30, 40);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &move);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
}

TEST(MainWindowCommandLine, PathsFillTheListAsADropOfThemDoes) {
  TempDir files;
  files.WriteFile("one.txt", "1");
  files.WriteFile("tree/a.txt", "a");
  files.WriteFile("tree/~skipped.txt", "~");
  files.WriteFile("tree/sub/b.txt", "b");
  files.WriteFile(".hidden/c.txt", "c");
  std::string error;
  // The relative paths are resolved against files.path() as the working folder. They include a
  // missing file, a hidden folder and one.txt twice.
  auto arguments = ParseProgramArguments({"one.txt", "tree", "missing.txt", ".hidden", "one.txt"},
                                         files.path(), error);
  ASSERT_TRUE(arguments) << error;

  // Separate settings folders keep the two windows from reading each other's stored values.
  TempDir config_a, config_b;
  WiredForm from_command_line(config_a.path());
  from_command_line.wiring->SetUpAtStart();
  from_command_line.form.show();
  from_command_line.wiring->AddCommandLinePaths(arguments->paths);

  WiredForm from_drop(config_b.path());
  from_drop.wiring->SetUpAtStart();
  from_drop.form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&from_drop.form));
  Drop(from_drop, arguments->paths);

  // The tree folder expands to a.txt and then sub/b.txt, leaving out ~skipped.txt. The missing
  // file and the hidden folder land as given paths, and the second one.txt is kept.
  std::vector<std::string> expected = {files / "one.txt",        files / "tree/a.txt",
                                       files / "tree/sub/b.txt", files / "missing.txt",
                                       files / ".hidden",        files / "one.txt"};
  EXPECT_EQ(EntriesOf(from_command_line), expected);
  EXPECT_EQ(EntriesOf(from_drop), expected);
  // The messages shown to the user must also match, not only the entries.
  EXPECT_EQ(from_command_line.host.Prompts(), from_drop.host.Prompts());
}

}  // namespace
}  // namespace tailsweep
