// Follows the mouse over MainWindow to apply the pointer rules: the hand over the
// push buttons, the default pointer over the window background and the two
// frames. Moving over any other control (the folder box, the options, the
// progress bar) changes nothing. The list applies its own rule.
#pragma once

#include <QObject>

namespace tailsweep {

class BusyState;
class Dialogs;
class MainWindow;
class WindowPointer;

class PointerTracking : public QObject {
 public:
  PointerTracking(MainWindow& form, Dialogs& dialogs, WindowPointer& pointer,
                  const BusyState& busy);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainWindow& form_;
  Dialogs& dialogs_;
  WindowPointer& pointer_;
  const BusyState& busy_;
};

}  // namespace tailsweep
