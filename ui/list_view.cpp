#include "ui/list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <stdexcept>

#include "commands/drop_files.h"
#include "ui/classic_twips.h"

namespace tailsweep {

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(this) {
  setModel(&model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setDragEnabled(false);  // entries are never dragged out of the list
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSortIndicatorShown(false);
  header()->setSectionsClickable(false);
  // Moves without a button reach the list too: crossing it resets the
  // window's pointer (the hand of a push button) to the default.
  viewport()->setMouseTracking(true);
  setToolTip(QString::fromLatin1(kListToolTip));
  setAccessibleName(QStringLiteral("File(s)"));

  // After the current entry is removed, the entry that takes its place is
  // highlighted too, so what the next removal acts on is what the user sees.
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    QModelIndex current = currentIndex();
    if (current.isValid() && !selectionModel()->isSelected(current))
      selectionModel()->select(current,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
}

void ListView::CheckIndex(int index) const {
  if (index < 1 || index > model_.Count())
    throw std::out_of_range("File list index " + std::to_string(index) + " is out of range.");
}

void ListView::AppendEntry(const std::string& path) { model_.Append(path); }

void ListView::RemoveEntryAt(int index) {
  CheckIndex(index);
  model_.RemoveRow(index - 1);
}

void ListView::ClearEntries() { model_.Clear(); }

int ListView::EntryCount() const { return model_.Count(); }

std::string ListView::EntryAt(int index) const {
  CheckIndex(index);
  return model_.TextAt(index - 1);
}

void ListView::SetEntryText(int index, const std::string& text) {
  CheckIndex(index);
  model_.SetText(index - 1, text);
}

std::optional<int> ListView::SelectedEntry() const {
  // The highlighted entry. The focus frame that stays on an entry after its
  // highlight was cleared (Ctrl+click, a click on empty space) names none.
  QModelIndex current = currentIndex();
  if (!current.isValid() || !selectionModel()->isRowSelected(current.row(), QModelIndex()))
    return std::nullopt;
  return current.row() + 1;
}

void ListView::SelectEntry(int index) {
  CheckIndex(index);
  // Before the load step adds the column there is nothing to point at.
  QModelIndex target = model_.index(index - 1, 0);
  if (!target.isValid()) return;
  selectionModel()->setCurrentIndex(
      target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

EntryId ListView::EntryIdAt(int index) const {
  CheckIndex(index);
  return model_.IdAt(index - 1);
}

std::optional<int> ListView::IndexOfEntry(EntryId id) const {
  std::optional<int> row = model_.RowOf(id);
  if (!row) return std::nullopt;
  return *row + 1;
}

void ListView::AddColumnHeader(const std::string& text) {
  model_.AddColumn(QString::fromUtf8(text));
}

void ListView::SetColumnWidthTwips(int column, int twips) {
  if (column < 1 || column > model_.columnCount())
    throw std::out_of_range("The list has no column " + std::to_string(column) + ".");
  setColumnWidth(column - 1, Px(twips));
}

std::optional<int> ListView::EntryAtPoint(QPoint position) const {
  QModelIndex hit = indexAt(position);
  if (!hit.isValid()) return std::nullopt;
  return hit.row() + 1;
}

void ListView::EnsureEntryVisible(int index) {
  CheckIndex(index);
  QModelIndex target = model_.index(index - 1, 0);
  if (target.isValid()) scrollTo(target);
}

void ListView::SetListPointer(int shape) {
  list_pointer_ = shape;
  if (shape == 0)
    viewport()->unsetCursor();
  else if (shape == 99 && has_drag_pointer_)
    viewport()->setCursor(drag_pointer_);
  else
    viewport()->setCursor(Qt::ArrowCursor);
}

bool ListView::LoadDragIcon(const std::string& path) {
  QPixmap picture(QFile::decodeName(QByteArray::fromStdString(path)));
  if (picture.isNull()) return false;
  drag_pointer_ = QCursor(picture, picture.width() / 2, picture.height() / 2);
  has_drag_pointer_ = true;
  if (list_pointer_ == 99) SetListPointer(99);
  return true;
}

int ListView::CursorScreenY() const {
  QPoint at = QCursor::pos();
  QScreen* where = QGuiApplication::screenAt(at);
  if (!where) where = screen();
  return where ? at.y() - where->geometry().top() : at.y();
}

int ListView::ButtonsOf(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

int ListView::ShiftOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

std::vector<std::string> ListView::LocalPathsOf(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    QByteArray bytes = QFile::encodeName(url.toLocalFile());
    if (!bytes.isEmpty()) paths.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  return paths;
}

namespace {
// Answers a drag from what it offers, without fetching the addresses (a source
// with thousands of files would be asked for all of them on every move): copy
// when it offers a list of files, never move; refused otherwise, so the
// platform shows its no-drop pointer. True when accepted.
bool AnswerDrag(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  int effect = DropEffectFor(data && data->hasUrls(), static_cast<int>(event->possibleActions()));
  if (effect == drop_effect::kNone) {
    event->ignore();
    return false;
  }
  event->setDropAction(static_cast<Qt::DropAction>(effect));
  event->accept();
  return true;
}
}  // namespace

void ListView::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(event); }

void ListView::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event); }

void ListView::dropEvent(QDropEvent* event) {
  if (!AnswerDrag(event)) return;
  // The addresses are read here, once.
  std::vector<std::string> paths = LocalPathsOf(event->mimeData());
  if (paths.empty()) {
    event->ignore();  // web addresses only: nothing was taken
    return;
  }
  if (handlers_.drop) handlers_.drop(paths);
}

namespace {
ListMouse MouseOf(const QMouseEvent* event, Qt::MouseButtons buttons) {
  return {ListView::ButtonsOf(buttons), ListView::ShiftOf(event->modifiers()),
          event->position().toPoint()};
}
}  // namespace

void ListView::mousePressEvent(QMouseEvent* event) {
  if (handlers_.mouse_down) handlers_.mouse_down(MouseOf(event, event->button()));
  QTreeView::mousePressEvent(event);
  std::optional<int> clicked = EntryAtPoint(event->position().toPoint());
  if (clicked && handlers_.item_click) handlers_.item_click(*clicked);
}

void ListView::mouseMoveEvent(QMouseEvent* event) {
  // With a button held, the move belongs to the reordering: the view's own
  // drag-selection would move the highlight behind its back.
  if (event->buttons() == Qt::NoButton) QTreeView::mouseMoveEvent(event);
  if (handlers_.mouse_move) handlers_.mouse_move(MouseOf(event, event->buttons()));
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeView::mouseReleaseEvent(event);
  if (handlers_.mouse_up) handlers_.mouse_up(MouseOf(event, event->button()));
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (handlers_.double_click) handlers_.double_click();
}

void ListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    if (handlers_.delete_key) handlers_.delete_key(ShiftOf(event->modifiers()));
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

}  // namespace tailsweep
