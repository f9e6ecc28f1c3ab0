// MainWindow as the skin, the hand pointer and the output target see it.
#pragma once

#include <string>

#include "commands/cursor_file.h"
#include "commands/output_target.h"
#include "commands/window_skin.h"

namespace tailsweep {

class MainWindow;

// A colour in the platform's encoding (0x00BBGGRR, or a system colour index
// with the top bit set) as the colour it names now.
unsigned long ColorRefOf(Color color);

// The skin's colours go to the window and its controls. The skin file's
// sheet is kept by the engine but dresses nothing here: the platform's own
// controls keep their look, on the colours the skin gave them.
class WindowSkin : public SkinnableWindow {
 public:
  explicit WindowSkin(MainWindow& form) : form_(form) {}

  void SetBackColor(Color color) override;
  int ControlCount() const override;
  ControlKind ControlKindAt(int index) const override;
  void SetControlBackColor(int index, Color color) override;
  void ApplySkinSheet(const std::string& sheet, const SkinScope& scope) override;

 private:
  MainWindow& form_;
};

// HAND-M.CUR as the window's custom pointer, loaded as the system loads a
// cursor file (its own hotspot).
class WindowHandPointer : public CustomPointerHolder {
 public:
  explicit WindowHandPointer(MainWindow& form) : form_(form) {}
  void SetCustomPointerPicture(const std::string& path, CursorHotspot hotspot) override;

 private:
  MainWindow& form_;
};

// "Overwrite existing files when saving" (Option1), "Save results to this
// folder" (Option2) and the folder box (Text3).
class WindowOutputTarget : public OutputTargetView {
 public:
  explicit WindowOutputTarget(MainWindow& form) : form_(form) {}

  bool Option1Selected() const override;
  bool Option2Selected() const override;
  std::string FolderText() const override;
  void SetFolderText(const std::string& text) override;

 private:
  MainWindow& form_;
};

}  // namespace tailsweep
