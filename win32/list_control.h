// ListView1: the file list control, a one-column report-view ListView, and
// the window's implementation of FileList (the control is the only store:
// each item keeps its text and, as its parameter, its entry id).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/drag_reorder.h"
#include "commands/file_list.h"
#include "win32/windows_api.h"

namespace tailsweep {

inline constexpr char kListToolTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.";

// A mouse event as the list's handlers see it: the buttons (1 left, 2 right,
// 4 middle), the modifier keys (1 Shift, 2 Ctrl, 4 Alt) and the position in
// the list's client area.
struct ListMouse {
  int button = 0;
  int shift = 0;
  int x = 0;
  int y = 0;
};

// What the list's user events call. Indexes are 1-based. Unset handlers do
// nothing. They run inside window procedures: they must not throw.
struct ListHandlers {
  std::function<void(const std::vector<std::string>& paths)> drop;
  std::function<void()> double_click;
  std::function<void(int shift)> delete_key;  // Delete, with the modifier keys
  std::function<void(const ListMouse&)> mouse_down;
  std::function<void(int index)> item_click;  // after mouse_down, when it hit an entry
  std::function<void(const ListMouse&)> mouse_move;
  std::function<void(const ListMouse&)> mouse_up;
};

class ListControl : public FileList, public ReorderView {
 public:
  explicit ListControl(HWND list);
  ~ListControl() override;
  ListControl(const ListControl&) = delete;
  ListControl& operator=(const ListControl&) = delete;

  HWND Handle() const { return list_; }
  ListHandlers& Handlers() { return handlers_; }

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
  // Scales the column for the window's DPI.
  void SetDpi(int dpi);

  // ReorderView.
  std::optional<int> HitTest(int x, int y) const override;
  void EnsureVisible(int index) override;
  void SetListPointer(int shape) override;
  bool LoadDragIcon(const std::string& path) override;
  int CursorScreenY() const override;

  int ListPointer() const { return list_pointer_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                    DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void CheckIndex(int index) const;
  void HoldRedrawUntilEventsRun();
  void ResumeRedraw() const;
  void AddToolTip();
  HCURSOR ListCursor() const;

  HWND list_;
  HWND tool_tip_ = nullptr;
  ListHandlers handlers_;
  EntryId next_id_ = 1;
  int dpi_ = 96;
  int column_twips_ = 0;
  int list_pointer_ = 0;
  HCURSOR drag_pointer_ = nullptr;
  // Drawing is held off while entries are added (the items are all there).
  mutable bool redraw_held_ = false;
};

}  // namespace tailsweep
