// MainWindow as the skin and the hand pointer see it.
#pragma once

#include <QColor>
#include <string>

#include "commands/cursor_file.h"
#include "commands/window_skin.h"

namespace tailsweep {

class MainWindow;
class QtHost;

// A colour in the platform's encoding as a Qt colour: 0x00BBGGRR, or a system
// colour index with the top bit set (15, the face of buttons, and the rest
// as the window colour).
QColor QtColorOf(Color color);

class MainWindowSkin : public SkinnableWindow {
 public:
  MainWindowSkin(MainWindow& form, QtHost& host) : form_(form), host_(host) {}

  void SetBackColor(Color color) override;
  int ControlCount() const override;
  ControlKind ControlKindAt(int index) const override;
  void SetControlBackColor(int index, Color color) override;
  void ApplySkinSheet(const std::string& sheet, const SkinScope& scope) override;

 private:
  MainWindow& form_;
  QtHost& host_;
};

class MainWindowHandPointer : public CustomPointerHolder {
 public:
  explicit MainWindowHandPointer(MainWindow& form) : form_(form) {}
  void SetCustomPointerPicture(const std::string& path, CursorHotspot hotspot) override;

 private:
  MainWindow& form_;
};

}  // namespace tailsweep
