/*
 * Turns mouse moves into pointer-rule calls for nine widgets: the main window, its two frames and
 * six push buttons. The constructor turns on mouse tracking for each widget and installs this one
 * object as its event filter. The filter then passes each move over one of them through Guarded.
 * Moves over a push button go to the push-button rule, and moves over any of the other three go to
 * the plain-area rule.
 */
#include "ui/pointer_tracking.h"

#include <QEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

#include "commands/guarded.h"
#include "commands/pointer_rules.h"
#include "ui/main_window.h"

namespace tailsweep {

PointerTracking::PointerTracking(MainWindow& form, Dialogs& dialogs, WindowPointer& pointer,
                                 const BusyState& busy)
    : QObject(&form), form_(form), dialogs_(dialogs), pointer_(pointer), busy_(busy) {
  for (QWidget* w :
       {static_cast<QWidget*>(&form_), static_cast<QWidget*>(form_.Frame1()),
        static_cast<QWidget*>(form_.Frame4()), static_cast<QWidget*>(form_.PushButton1()),
        static_cast<QWidget*>(form_.PushButton3()), static_cast<QWidget*>(form_.PushButton4()),
        static_cast<QWidget*>(form_.PushButton5()), static_cast<QWidget*>(form_.PushButton7()),
        static_cast<QWidget*>(form_.PushButton8())}) {
    // Without mouse tracking a widget gets MouseMove events only while a mouse button is held.
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

bool PointerTracking::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseMove) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // A move over a child control reaches its container too; only the control
  // directly under the pointer counts.
  if (widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) return false;
  Guarded(dialogs_, [&] {
    if (qobject_cast<QPushButton*>(widget))
      PointerOverPushButton(pointer_, busy_);
    else
      PointerOverPlainArea(pointer_, busy_);
  });
  // Every path returns false, so the widget still handles the move itself and the filter only
  // watches.
  return false;
}

}  // namespace tailsweep
