// Reordering the list by dragging: press on an entry, move over the others.
// Every time the pointer comes over an entry with a different text, the two
// entries trade texts and the dragged text is selected at its new place, so a
// slow drag moves it one place per step. Entries themselves never move.
#pragma once

#include <optional>
#include <string>

#include "commands/busy_state.h"
#include "commands/classic_drag_scroll.h"
#include "commands/file_list.h"
#include "commands/host.h"

namespace tailsweep {

inline constexpr char kDragIconFileName[] = "drag.ico";

// The list control's view side, as the reordering needs it.
class ReorderView {
 public:
  virtual ~ReorderView() = default;
  // The 1-based index of the entry at (x, y) in the mouse events' coordinates,
  // or none.
  virtual std::optional<int> HitTest(int x, int y) const = 0;
  // Scrolls the list so that entry `index` shows.
  virtual void EnsureVisible(int index) = 0;
  // The list's own pointer: pointer::kCustom shows the drag icon (the arrow
  // when none is loaded), pointer::kArrow the arrow.
  virtual void SetListPointer(int shape) = 0;
  // Loads the picture at `path` as the list's drag icon. False when it is
  // missing or no picture: the list keeps the arrow for its custom shape.
  virtual bool LoadDragIcon(const std::string& path) = 0;
  // The pointer's vertical position in pixels from the top of its screen.
  virtual int CursorScreenY() const = 0;
};

class DragReorder {
 public:
  // The drag icon is program_folder + "/drag.ico".
  DragReorder(WindowPointer& pointer, const BusyState& busy, FileList& list, ReorderView& view,
              std::string program_folder);

  // Any button, any modifier keys.
  void PressOnList(int button, int shift, int x, int y);
  // The press landed on entry `index` (1-based), which is now the current
  // one: the list shows the drag pointer and that entry holds the dragged text.
  void ClickEntry(int index);
  // The window's pointer goes back to the default unless busy; with the
  // button down, the exchange step. The button itself is not examined.
  void MoveOverList(int button, int shift, int x, int y);
  // Ends the drag; the list's pointer becomes the arrow. The dragged entry
  // stays: a later press that hits no entry carries on with it.
  void ReleaseOnList(int button, int shift, int x, int y);

  // The index of the entry holding the dragged text; none once it is removed.
  std::optional<int> DragItem() const;

 private:
  void Exchange(int drag_index, int hover_index);

  WindowPointer& pointer_;
  const BusyState& busy_;
  FileList& list_;
  ReorderView& view_;
  std::string drag_icon_path_;
  bool button_is_down_ = false;
  std::optional<EntryId> drag_item_;
};

}  // namespace tailsweep
