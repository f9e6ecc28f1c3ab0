// ListView1: the file list control. A one-column report list over EntryModel,
// and the window's implementation of FileList (the control is the only store).
#pragma once

#include <QCursor>
#include <QMimeData>
#include <QPoint>
#include <QTreeView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/drag_reorder.h"
#include "commands/file_list.h"
#include "ui/entry_model.h"

namespace tailsweep {

inline constexpr char kListToolTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.";

// A mouse event as the list's handlers see it: the buttons (1 left, 2 right,
// 4 middle), the modifier keys (1 Shift, 2 Ctrl, 4 Alt) and the position in
// the list's viewport.
struct ListMouse {
  int button = 0;
  int shift = 0;
  QPoint position;
};

// What the list's user events call. Indexes are 1-based. Unset handlers do
// nothing. The handlers run inside Qt event handlers: they must not throw.
struct ListViewHandlers {
  std::function<void(const std::vector<std::string>& paths)> drop;
  std::function<void()> double_click;
  std::function<void(int shift)> delete_key;  // Delete, with the modifier keys
  std::function<void(const ListMouse&)> mouse_down;
  std::function<void(int index)> item_click;  // after mouse_down, when it hit an entry
  std::function<void(const ListMouse&)> mouse_move;
  std::function<void(const ListMouse&)> mouse_up;
};

class ListView : public QTreeView, public FileList, public ReorderView {
  Q_OBJECT

 public:
  explicit ListView(QWidget* parent = nullptr);

  // FileList.
  void AppendEntry(const std::string& path) override;
  void RemoveEntryAt(int index) override;
  void ClearEntries() override;
  int EntryCount() const override;
  std::string EntryAt(int index) const override;
  void SetEntryText(int index, const std::string& text) override;
  std::optional<int> SelectedEntry() const override;
  void SelectEntry(int index) override;
  EntryId EntryIdAt(int index) const override;
  std::optional<int> IndexOfEntry(EntryId id) const override;

  // The column set-up of the load step: a header, then the width of column 1.
  void AddColumnHeader(const std::string& text);
  void SetColumnWidthTwips(int column, int twips);

  // The entry at a point of the viewport, or none.
  std::optional<int> EntryAtPoint(QPoint position) const;
  // Scrolls so that entry `index` is shown.
  void EnsureEntryVisible(int index);

  // ReorderView.
  std::optional<int> HitTest(int x, int y) const override { return EntryAtPoint(QPoint(x, y)); }
  void EnsureVisible(int index) override { EnsureEntryVisible(index); }
  // The list's own pointer: 0 the default, 1 the arrow, 99 the drag icon (the
  // arrow when none was loaded).
  void SetListPointer(int shape) override;
  bool LoadDragIcon(const std::string& path) override;
  int CursorScreenY() const override;

  int ListPointer() const { return list_pointer_; }

  ListViewHandlers& handlers() { return handlers_; }

  // The local file paths a drag carries, in order; none for anything else.
  static std::vector<std::string> LocalPathsOf(const QMimeData* data);
  // Mouse buttons and modifier keys in the numbers the handlers use.
  static int ButtonsOf(Qt::MouseButtons buttons);
  static int ShiftOf(Qt::KeyboardModifiers modifiers);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CheckIndex(int index) const;

  EntryModel model_;
  ListViewHandlers handlers_;
  QCursor drag_pointer_;
  bool has_drag_pointer_ = false;
  int list_pointer_ = 0;
};

}  // namespace tailsweep
