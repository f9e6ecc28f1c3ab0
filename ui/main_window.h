// MainWindow: the program's one window, its controls and their fixed layout.
// What the controls do is wired in MainWindowWiring; this class only builds the
// window and offers the few window-wide operations (pointer, options, close).
#pragma once

#include <QCursor>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/classic_twips.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tailsweep {

class CaptionedProgressBar;
class ListView;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  ListView* ListView1() const { return list_; }
  QPushButton* PushButton1() const { return add_files_; }
  QPushButton* PushButton3() const { return load_samples_; }
  QPushButton* PushButton4() const { return choose_folder_; }
  QPushButton* PushButton5() const { return add_all_; }
  QPushButton* PushButton7() const { return clear_list_; }
  QPushButton* PushButton8() const { return start_removing_; }
  QGroupBox* Frame1() const { return where_to_save_; }
  QGroupBox* Frame4() const { return folder_frame_; }
  QRadioButton* Option1() const { return overwrite_; }
  QRadioButton* Option2() const { return save_to_folder_; }
  QLineEdit* Text3() const { return folder_box_; }
  CaptionedProgressBar* ProgressBar1() const { return progress_; }

  // Every control, at every depth, in the order they were created.
  const std::vector<QWidget*>& Controls() const { return controls_; }

  // Assigns an option's selected state as the program does: an option that
  // becomes selected clears the other and emits its click (as a user's click
  // would); clearing one leaves the other as it is and emits nothing, so
  // neither may be selected.
  void AssignOption(QRadioButton* option, bool selected);

  // The window's pointer: 0 default, 1 arrow, 11 hourglass, 99 the custom
  // pointer (the arrow until one is set).
  int MousePointer() const { return pointer_shape_; }
  void SetMousePointer(int shape);
  void SetCustomPointer(const QCursor& cursor);

  // Places the window in the middle of its screen's free area.
  void CenterOnScreen();

  // What closing the window does: by default the process ends at once, also
  // in the middle of a command that is processing events.
  void SetCloseAction(std::function<void()> action) { close_action_ = std::move(action); }

 signals:
  // A user's click or a programmatic selection (AssignOption).
  void option1Clicked();
  void option2Clicked();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void SetTabOrder();

  ListView* list_ = nullptr;
  QPushButton* add_files_ = nullptr;
  QPushButton* add_all_ = nullptr;
  QPushButton* clear_list_ = nullptr;
  QPushButton* start_removing_ = nullptr;
  QPushButton* load_samples_ = nullptr;
  QGroupBox* where_to_save_ = nullptr;
  QRadioButton* overwrite_ = nullptr;
  QRadioButton* save_to_folder_ = nullptr;
  QGroupBox* folder_frame_ = nullptr;
  QLineEdit* folder_box_ = nullptr;
  QPushButton* choose_folder_ = nullptr;
  CaptionedProgressBar* progress_ = nullptr;
  QButtonGroup* options_ = nullptr;
  std::vector<QWidget*> controls_;

  int pointer_shape_ = 0;
  QCursor custom_pointer_;
  bool has_custom_pointer_ = false;
  std::function<void()> close_action_;
};

}  // namespace tailsweep
