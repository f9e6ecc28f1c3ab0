// Test help for real dialogs: runs an action on the next modal widget that
// opens, and closes any dialog still open after a time limit, so a test can
// fail but never hang.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tailsweep {

class ModalDriver {
 public:
  // `act` runs once on the first modal widget that shows up.
  explicit ModalDriver(std::function<void(QWidget*)> act, int limit_ms = 10000)
      : act_(std::move(act)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || acted_) return;
      acted_ = true;
      seen_ = modal;
      act_(modal);
    });
    poll_.start();
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      timed_out_ = true;
      while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->reject();
        else
          modal->close();
        QApplication::processEvents();
      }
    });
    watchdog_.start(limit_ms);
  }

  bool acted() const { return acted_; }
  bool timed_out() const { return timed_out_; }

 private:
  std::function<void(QWidget*)> act_;
  QTimer poll_;
  QTimer watchdog_;
  bool acted_ = false;
  bool timed_out_ = false;
  QPointer<QWidget> seen_;
};

}  // namespace tailsweep
