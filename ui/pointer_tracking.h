// Follows the mouse over Form1 to apply the pointer rules: the hand over the
// push buttons, the default pointer over the window background and the two
// frames. Moving over any other control (the folder box, the options, the
// progress bar) changes nothing. The list applies its own rule.
#pragma once

#include <QObject>

namespace tailsweep {

class Form1;
class Host;

class PointerTracking : public QObject {
 public:
  PointerTracking(Form1& form, Host& host);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Form1& form_;
  Host& host_;
};

}  // namespace tailsweep
