/*
 * Exercises ListView through its FileList interface and through Qt events sent straight to its
 * viewport. The shared FileList contract suite runs against a factory that adds the column first.
 * Drag tests build QMimeData with URLs, send enter, move and drop events, and record what the drop
 * handler receives. Event tests install handlers that log into a vector, and compare the log after
 * each simulated click or key.
 */
#include "ui/list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <memory>
#include <utility>

#include "testsupport/file_list_contract.h"

namespace tailsweep {
namespace {

// The column is added first, because until it exists the model has no valid index to select or
// show.
std::unique_ptr<FileList> MakeListView() {
  auto list = std::make_unique<ListView>();
  list->AddColumnHeader("File(s)");
  return list;
}

// The last argument gives the instantiation the fixed name "ListView" in test reports.
INSTANTIATE_TEST_SUITE_P(ListView, FileListContract,
                         ::testing::Values(FileListFactory{MakeListView}),
                         [](const auto&) { return std::string("ListView"); });

// Reads every entry through the 1-based interface, from 1 to EntryCount.
std::vector<std::string> Texts(const ListView& list) {
  std::vector<std::string> texts;
  for (int i = 1; i <= list.EntryCount(); ++i) texts.push_back(list.EntryAt(i));
  return texts;
}

TEST(ListViewTest, IsAOneColumnReportListWithItsFixedSettings) {
  ListView list;
  EXPECT_EQ(list.model()->columnCount(), 0) << "the load step adds the column";
  list.AddColumnHeader("File(s)");
  list.SetColumnWidthTwips(1, 7000);
  EXPECT_EQ(list.model()->columnCount(), 1);
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "File(s)");
  // 7000 twips becomes (7000 + 7) / 15 = 467 pixels.
  EXPECT_EQ(list.columnWidth(0), 467);
  EXPECT_FALSE(list.header()->isHidden());
  EXPECT_FALSE(list.header()->stretchLastSection()) << "the column may grow past the window";
  EXPECT_FALSE(list.isSortingEnabled());
  EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list.uniformRowHeights());
  EXPECT_EQ(list.toolTip(),
            "Drag and drop files here. Double-click item to remove it. Move | line to right and "
            "out of window to reveal full names.");
  EXPECT_EQ(list.accessibleName(), "File(s)");
  // Columns are 1-based and only column 1 exists, so column 2 is out of range.
  EXPECT_THROW(list.SetColumnWidthTwips(2, 100), std::out_of_range);
}

TEST(ListViewTest, ShowsEntriesAsUtf8TextWithoutEditing) {
  ListView list;
  list.AddColumnHeader("File(s)");
  list.AppendEntry("/tmp/\xc3\xa9t\xc3\xa9.txt");
  QModelIndex first = list.model()->index(0, 0);
  // The stored bytes come back decoded as UTF-8, matching the text of the source literal.
  EXPECT_EQ(first.data().toString(), QString::fromUtf8("/tmp/été.txt"));
  EXPECT_FALSE(first.flags() & Qt::ItemIsEditable);
}

// Appending many entries is one cheap insert each, and the view paints once
// afterwards, not once per entry.
TEST(ListViewTest, AppendingManyEntriesDoesNotPaintPerEntry) {
  ListView list;
  list.AddColumnHeader("File(s)");
  list.resize(520, 169);
  list.show();
  // The window must be exposed and settled before counting, so the paints from first showing it
  // are not counted.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QCoreApplication::processEvents();

  struct PaintCounter : QObject {
    int paints = 0;
    // Returning false lets each paint go through; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  list.viewport()->installEventFilter(&counter);

  QElapsedTimer timer;
  timer.start();
  // Each append is its own beginInsertRows/endInsertRows pair, with no batching by the caller.
  for (int i = 0; i < 100000; ++i) list.AppendEntry("/data/file" + std::to_string(i) + ".txt");
  qint64 append_ms = timer.elapsed();
  QCoreApplication::processEvents();
  // Two rounds of event processing let any queued relayout and repaint run before the count is
  // checked.
  QCoreApplication::processEvents();
  // The time is only recorded and printed; the pass condition is the paint count alone.
  RecordProperty("append_100000_ms", static_cast<int>(append_ms));
  std::printf("appending 100000 entries took %lld ms\n", static_cast<long long>(append_ms));

  EXPECT_EQ(list.EntryCount(), 100000);
  EXPECT_EQ(list.EntryAt(100000), "/data/file99999.txt");
  // Up to 3 paints allows a few coalesced repaints, but fails if the view painted once per append.
  EXPECT_LE(counter.paints, 3);
}

TEST(ListViewTest, RemovingTheCurrentEntryHighlightsTheOneInItsPlace) {
  ListView list;
  list.AddColumnHeader("File(s)");
  for (const char* p : {"a", "b", "c"}) list.AppendEntry(p);
  list.SelectEntry(2);
  // Removing entry 2 of a, b, c leaves the current index on the row that now holds c. The view's
  // rowsRemoved handler then highlights that row.
  list.RemoveEntryAt(2);
  ASSERT_TRUE(list.SelectedEntry().has_value());
  EXPECT_EQ(list.EntryAt(*list.SelectedEntry()), "c");
  // SelectedEntry is 1-based while selection-model rows are 0-based, hence the minus one.
  EXPECT_TRUE(list.selectionModel()->isRowSelected(*list.SelectedEntry() - 1, QModelIndex()));
}

std::unique_ptr<QMimeData> UrlData(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

struct DragResult {
  bool entered;
  bool moved;
  Qt::DropAction action;  // as answered to the move
};

// Sends an enter and then a move to the viewport, the widget that takes drops, at the same point.
// Reports whether each was accepted and which action the move was answered with.
DragResult DragOver(ListView& list, const QMimeData* data, Qt::DropActions allowed = Qt::CopyAction,
                    Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QPoint at(20, 30);
  QDragEnterEvent enter(at, allowed, data, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(list.viewport(), &enter);
  QDragMoveEvent move(at, allowed, data, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(list.viewport(), &move);
  return {enter.isAccepted(), move.isAccepted(), move.dropAction()};
}

// The list reads the paths and never takes files away from their source: a
// drag offering a file list is answered with copy (link when the source allows
// no copy), whatever the modifier keys propose; a move-only drag is refused.
TEST(ListViewTest, AnswersDragsOfferingAFileListWithCopyNeverMove) {
  ListView list;
  list.AddColumnHeader("File(s)");
  auto text = std::make_unique<QMimeData>();
  // Text that reads like a path is still not a file list, so it must be refused.
  text->setText("/etc/passwd");
  auto image = std::make_unique<QMimeData>();
  image->setImageData(QImage(4, 4, QImage::Format_RGB32));
  auto files = UrlData({QUrl::fromLocalFile("/tmp/a.txt")});
  const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  struct Case {
    const char* name;
    const QMimeData* data;
    Qt::DropActions allowed;
    Qt::KeyboardModifiers keys;
    bool accepted;
    Qt::DropAction action;
  };
  const Case cases[] = {
      {"text", text.get(), all, Qt::NoModifier, false, Qt::IgnoreAction},
      {"image", image.get(), all, Qt::NoModifier, false, Qt::IgnoreAction},
      {"files", files.get(), Qt::CopyAction, Qt::NoModifier, true, Qt::CopyAction},
      {"files, Shift proposes move", files.get(), all, Qt::ShiftModifier, true, Qt::CopyAction},
      {"files, Ctrl+Shift proposes link", files.get(), all, Qt::ShiftModifier | Qt::ControlModifier,
       true, Qt::CopyAction},
      {"files, no copy allowed", files.get(), Qt::MoveAction | Qt::LinkAction, Qt::ShiftModifier,
       true, Qt::LinkAction},
      {"files, only move allowed", files.get(), Qt::MoveAction, Qt::NoModifier, false,
       Qt::IgnoreAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragResult r = DragOver(list, c.data, c.allowed, c.keys);
    EXPECT_EQ(r.entered, c.accepted);
    EXPECT_EQ(r.moved, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(r.action, c.action);
    }

    std::vector<std::string> dropped;
    // The handler is replaced for each case, so the dropped vector only holds this case's paths.
    list.handlers().drop = [&](const std::vector<std::string>& paths) { dropped = paths; };
    QDropEvent drop(QPointF(20, 30), c.allowed, c.data, Qt::LeftButton, c.keys);
    // The drop is sent even in refused cases, so dropEvent's own check is tested, not just the
    // answer to the enter.
    QCoreApplication::sendEvent(list.viewport(), &drop);
    EXPECT_EQ(drop.isAccepted(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(drop.dropAction(), c.action);
    }
    // Each accepted case carries exactly one local file, so exactly one path is expected.
    EXPECT_EQ(dropped.size(), c.accepted ? 1u : 0u);
  }
}

// Drag data that counts how often its addresses are fetched from the source.
class CountingFileList : public QMimeData {
 public:
  // This is mutable because retrieveData, which bumps it, is const.
  mutable int fetches = 0;

 protected:
  QVariant retrieveData(const QString& type, QMetaType meta) const override {
    // Only fetches of the URL list format are counted; requests for other formats pass through
    // uncounted.
    if (type == QLatin1String("text/uri-list")) ++fetches;
    return QMimeData::retrieveData(type, meta);
  }
};

TEST(ListViewTest, TheAddressesAreFetchedOnceAtTheDropNotWhileDragging) {
  ListView list;
  list.AddColumnHeader("File(s)");
  CountingFileList data;
  QList<QUrl> urls;
  // With 2000 addresses, fetching the list on every move would be costly, which is what the test
  // guards against.
  for (int i = 0; i < 2000; ++i) urls << QUrl::fromLocalFile(QString("/tmp/f%1").arg(i));
  data.setUrls(urls);
  std::vector<std::string> dropped;
  list.handlers().drop = [&](const std::vector<std::string>& paths) { dropped = paths; };
  // Each of the 20 enter/move pairs must be accepted on the offered format alone.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(DragOver(list, &data).moved);
  // This passes only if answering the drags checked for the format without retrieving the list.
  EXPECT_EQ(data.fetches, 0);
  QDropEvent drop(QPointF(20, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &drop);
  // The drop itself reads the list exactly once.
  EXPECT_EQ(data.fetches, 1);
  EXPECT_EQ(dropped.size(), 2000u);
}

TEST(ListViewTest, DropHandsOverTheLocalPathsInOrder) {
  ListView list;
  list.AddColumnHeader("File(s)");
  std::vector<std::vector<std::string>> drops;
  list.handlers().drop = [&](const std::vector<std::string>& paths) { drops.push_back(paths); };
  auto data =
      UrlData({QUrl::fromLocalFile("/tmp/b.txt"), QUrl("https://x.example/"),
               QUrl::fromLocalFile(QString::fromUtf8("/tmp/dir é")), QUrl::fromLocalFile("/")});
  ASSERT_TRUE(DragOver(list, data.get()).moved);
  QDropEvent drop(QPointF(20, 30), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &drop);
  ASSERT_EQ(drops.size(), 1u);
  // The non-ASCII name comes back as UTF-8 bytes.
  EXPECT_EQ(drops[0], (std::vector<std::string>{"/tmp/b.txt", "/tmp/dir \xc3\xa9", "/"}));

  auto text = std::make_unique<QMimeData>();
  text->setText("not files");
  QDropEvent refused(QPointF(20, 30), Qt::CopyAction, text.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &refused);
  // A drop carrying no URLs is refused before the handler could run, so the count stays at 1.
  EXPECT_EQ(drops.size(), 1u);
  // The handler receives the paths; the list does not append them itself.
  EXPECT_TRUE(Texts(list).empty()) << "the control itself adds nothing";
}

TEST(ListViewTest, UserEventsReachTheirHandlersWithOneBasedEntries) {
  ListView list;
  list.AddColumnHeader("File(s)");
  list.resize(300, 200);
  for (const char* p : {"a", "b", "c"}) list.AppendEntry(p);
  list.show();
  // Shown at a fixed size, so that visualRect and the click points map to real rows.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

  std::vector<std::string> seen;
  auto& h = list.handlers();
  auto mouse = [](const char* what, const ListMouse& m) {
    return std::string(what) + " " + std::to_string(m.button) + "/" + std::to_string(m.shift);
  };
  h.mouse_down = [&](const ListMouse& m) { seen.push_back(mouse("down", m)); };
  h.item_click = [&](int i) { seen.push_back("click " + std::to_string(i)); };
  h.mouse_up = [&](const ListMouse& m) { seen.push_back(mouse("up", m)); };
  h.double_click = [&] { seen.push_back("double"); };
  h.delete_key = [&](int shift) { seen.push_back("delete " + std::to_string(shift)); };

  // take returns the log and empties it, so each check sees only the calls from the latest
  // gesture.
  auto take = [&] { return std::exchange(seen, {}); };
  using Seen = std::vector<std::string>;

  // Model row 1 is entry 2 in the handlers' 1-based numbering.
  QPoint second = list.visualRect(list.model()->index(1, 0)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, second);
  // mouse_down fires before the view handles the press, item_click after it, and mouse_up after
  // the release. "1/0" means left button, no modifier.
  EXPECT_EQ(take(), (Seen{"down 1/0", "click 2", "up 1/0"}));
  EXPECT_EQ(list.SelectedEntry(), 2);
  EXPECT_EQ(list.EntryAtPoint(second), 2);

  // This point lies below the three rows, so it hits no entry.
  QPoint empty_space(5, 190);
  EXPECT_FALSE(list.EntryAtPoint(empty_space).has_value());
  QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::ControlModifier, empty_space);
  // Right button is 2 and Ctrl is 2 in the handlers' numbering.
  EXPECT_EQ(take(), (Seen{"down 2/2", "up 2/2"})) << "no entry, no item click";
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, empty_space);
  EXPECT_EQ(take().back(), "double");

  QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier);
  // Shift arrives as 1, and the view's own Delete handling is skipped.
  EXPECT_EQ(take(), (Seen{"delete 1"}));
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_TRUE(take().empty());
  // Up went through QTreeView's own navigation, moving from entry 2 to 1 without calling any
  // handler.
  EXPECT_EQ(list.SelectedEntry(), 1) << "other keys keep the list's own navigation";
}

}  // namespace
}  // namespace tailsweep
