/*
 * Adapts MainWindow to the engine's skin, custom-pointer and output-target interfaces. Every
 * colour goes through ColorRefOf, which resolves a system colour index with GetSysColor at the
 * moment of the call. The skin's control indices are positions in kControls, so the skin counts
 * controls in tab order. The output target reads and writes the two option buttons and the folder
 * box by their control_id.
 */
#include "win32/window_chrome.h"

#include "engine/port/platform_error.h"
#include "win32/main_window.h"
#include "win32/wide.h"

namespace tailsweep {

unsigned long ColorRefOf(Color color) {
  // With the flag set, only the low byte is used, as a GetSysColor index; for example the flag
  // combined with 5 gives whatever colour index 5 has now.
  if (color & kSystemColorFlag) return GetSysColor(static_cast<int>(color & 0xFF));
  // Otherwise the top byte is dropped, leaving the 0x00BBGGRR value the window calls take.
  return color & 0x00FFFFFF;
}

void WindowSkin::SetBackColor(Color color) { form_.SetBackColor(ColorRefOf(color)); }

int WindowSkin::ControlCount() const { return static_cast<int>(kControls.size()); }

ControlKind WindowSkin::ControlKindAt(int index) const {
  // at() throws std::out_of_range for an index outside 0..12, rather than reading past the table.
  switch (kControls.at(static_cast<size_t>(index)).type) {
    case ControlType::kList:
      return ControlKind::kListView;
    case ControlType::kPushButton:
      return ControlKind::kPushButton;
    case ControlType::kFrame:
      return ControlKind::kFrame;
    case ControlType::kOption:
      return ControlKind::kOptionButton;
    case ControlType::kTextBox:
      return ControlKind::kTextBox;
    case ControlType::kProgressBar:
      return ControlKind::kProgressBar;
  }
  // Reached only for a ControlType value that none of the enum's cases match.
  return ControlKind::kOther;
}

void WindowSkin::SetControlBackColor(int index, Color color) {
  form_.SetControlBackColor(kControls.at(static_cast<size_t>(index)).id, ColorRefOf(color));
}

void WindowSkin::ApplySkinSheet(const std::string&, const SkinScope&) {}

void WindowHandPointer::SetCustomPointerPicture(const std::string& path, CursorHotspot) {
  HCURSOR cursor = LoadCursorFromFileW(Wide(path).c_str());
  // A null cursor becomes a kInvalidPicture error, and SetCustomPointer is not called, so the
  // window keeps its current pointer.
  if (!cursor)
    throw PlatformError(ErrorKind::kInvalidPicture,
                        "The cursor file \"" + path + "\" cannot be loaded as a picture.");
  form_.SetCustomPointer(cursor);
}

bool WindowOutputTarget::Option1Selected() const {
  return form_.OptionSelected(control_id::kOption1);
}

bool WindowOutputTarget::Option2Selected() const {
  return form_.OptionSelected(control_id::kOption2);
}

std::string WindowOutputTarget::FolderText() const {
  // The box holds UTF-16 text; the engine gets it back as UTF-8.
  return Utf8(form_.ControlText(control_id::kText3));
}

void WindowOutputTarget::SetFolderText(const std::string& text) {
  std::wstring wide = Wide(text);
  // A different text raises the box's change (StoreFolderText); the same, nothing.
  if (wide != form_.ControlText(control_id::kText3)) form_.SetControlText(control_id::kText3, wide);
}

}  // namespace tailsweep
