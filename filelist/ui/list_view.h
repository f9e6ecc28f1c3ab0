// ListView1: the file list control. A one-column report list over EntryModel,
// and the window's implementation of FileList (the control is the only store).
#pragma once

#include <QCursor>
#include <QPoint>
#include <QTreeView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filelist/file_list.h"
#include "filelist/ui/entry_model.h"

namespace tailsweep {

inline constexpr char kListToolTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.";

// What the list's user events call. Indexes are 1-based; positions are in the
// list's viewport (x, y) and on the screen (global). Unset handlers do nothing.
// The handlers run inside Qt event handlers: they must not throw.
struct ListViewHandlers {
  std::function<void(const std::vector<std::string>& paths)> drop;
  std::function<void()> double_click;
  std::function<void()> delete_key;  // Delete with any modifiers
  std::function<void()> mouse_down;
  std::function<void(int index)> item_click;
  std::function<void(QPoint position, QPoint global_position)> mouse_move;
  std::function<void()> mouse_up;
};

class ListView : public QTreeView, public FileList {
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

  // The list's own pointer: 0 the default, 1 the arrow, 99 the custom picture
  // (the arrow when none was set).
  void SetListPointer(int shape);
  int ListPointer() const { return list_pointer_; }
  void SetCustomPointer(const QCursor& cursor) { custom_pointer_ = cursor; has_custom_ = true; }

  ListViewHandlers& handlers() { return handlers_; }
  EntryModel& model_of_entries() { return model_; }

  // The local file paths a drag carries, in order; none for anything else.
  static std::vector<std::string> LocalPathsOf(const QMimeData* data);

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
  QCursor custom_pointer_;
  bool has_custom_ = false;
  int list_pointer_ = 0;
};

}  // namespace tailsweep
