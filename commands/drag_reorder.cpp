/*
 * Tracks a drag by an entry id rather than an index, so the dragged text is followed when entries
 * are removed. Each move with the button down over a different text swaps the two texts, moves the
 * selection and the id to the hovered entry, and scrolls when the pointer is outside a fixed
 * screen band.
 */
#include "commands/drag_reorder.h"

#include <utility>

#include "commands/pointer_rules.h"
#include "engine/port/path_rules.h"

namespace tailsweep {

DragReorder::DragReorder(WindowPointer& pointer, const BusyState& busy, FileList& list,
                         ReorderView& view, std::string program_folder)
    : pointer_(pointer),
      busy_(busy),
      list_(list),
      view_(view),
      drag_icon_path_(JoinPath(program_folder, kDragIconFileName)) {}

void DragReorder::PressOnList(int, int, int, int) { button_is_down_ = true; }

void DragReorder::ClickEntry(int index) {
  // A missing or broken icon leaves the arrow; the reordering works the same.
  view_.LoadDragIcon(drag_icon_path_);
  view_.SetListPointer(pointer::kCustom);
  // An index outside 1..count clears the dragged entry, so later moves exchange nothing.
  bool listed = index >= 1 && index <= list_.EntryCount();
  drag_item_ = listed ? std::optional<EntryId>(list_.EntryIdAt(index)) : std::nullopt;
}

void DragReorder::MoveOverList(int, int, int x, int y) {
  // Runs on every move, dragging or not, before the button is tested.
  PointerOverPlainArea(pointer_, busy_);
  if (!button_is_down_) return;
  std::optional<int> hover = view_.HitTest(x, y);
  std::optional<int> drag = DragItem();
  if (!hover || !drag) return;
  // Equal texts are skipped: a swap would change nothing, and the dragged id stays where it was.
  if (list_.EntryAt(*hover) == list_.EntryAt(*drag)) return;
  Exchange(*drag, *hover);
}

void DragReorder::ReleaseOnList(int, int, int, int) {
  button_is_down_ = false;
  view_.SetListPointer(pointer::kArrow);
}

std::optional<int> DragReorder::DragItem() const {
  if (!drag_item_) return std::nullopt;
  return list_.IndexOfEntry(*drag_item_);
}

void DragReorder::Exchange(int drag_index, int hover_index) {
  std::string dragged = list_.EntryAt(drag_index);
  list_.SetEntryText(drag_index, list_.EntryAt(hover_index));
  list_.SetEntryText(hover_index, dragged);
  list_.SelectEntry(hover_index);
  // The id moves with the text, so the next step swaps from the new place: dragging 3 over 4, then
  // 5, gives 1, 2, 4, 5, 3.
  drag_item_ = list_.EntryIdAt(hover_index);

  int v = view_.CursorScreenY();
  // At screen y 304 over entry 2, entry 1 is made visible; over entry 1 there is no entry before,
  // so nothing scrolls.
  if (v < kScrollUpBelow && hover_index >= 2) {
    view_.EnsureVisible(hover_index - 1);
  } else if (v >= kScrollDownFrom && hover_index + 1 <= list_.EntryCount()) {
    view_.EnsureVisible(hover_index + 1);
  }
}

}  // namespace tailsweep
