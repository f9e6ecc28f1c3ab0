#include "ui/main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <cstdlib>

#include "commands/host.h"
#include "ui/list_view.h"
#include "ui/progress_bar.h"

namespace tailsweep {

namespace {

QFont ArialBold(double points) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

// Places `widget` at a position given in twips relative to its container.
template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
  return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top,
                    int width, int height) {
  auto* button =
      Place(new QPushButton(QString::fromLatin1(caption), parent), name, left, top, width, height);
  button->setFont(ArialBold(11.25));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Form1"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Px(8040), Px(6840));
  setFont(ArialBold(9));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  close_action_ = [] { std::_Exit(0); };
  BuildControls();
  SetTabOrder();
  // Frames: a thin rectangle with the caption on its top edge. A skin replaces
  // this sheet. Set after the controls exist: a control created under a style
  // sheet does not inherit the window's font.
  setStyleSheet(
      QStringLiteral("QGroupBox { border: 1px solid #b4b4b4; border-radius: 0px; margin-top: 6px; }"
                     "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                     " left: 6px; padding: 0px 2px; }"));
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
  list_ = Place(new ListView(this), "ListView1", 120, 120, 7800, 2535);
  add_files_ = Button(this, "PushButton1", "Add Files", 120, 2745, 3840, 405);
  add_all_ = Button(this, "PushButton5", "Add All Files In Folder", 4080, 2745, 3840, 405);
  clear_list_ = Button(this, "PushButton7", "Clear List", 120, 3255, 3840, 405);
  start_removing_ = Button(this, "PushButton8", "Start Removing", 120, 5790, 7800, 405);
  load_samples_ = Button(this, "PushButton3", "Load Sample/Example Files", 4080, 3255, 3840, 405);

  where_to_save_ = Place(new QGroupBox(QStringLiteral("Where To Save Results"), this), "Frame1",
                         120, 3720, 7800, 1950);
  overwrite_ = Place(
      new QRadioButton(QStringLiteral("Overwrite existing files when saving"), where_to_save_),
      "Option1", 240, 1530, 5295, 255);
  save_to_folder_ =
      Place(new QRadioButton(QStringLiteral("Save results to this folder"), where_to_save_),
            "Option2", 240, 300, 5295, 255);
  folder_frame_ =
      Place(new QGroupBox(QStringLiteral("Folder"), where_to_save_), "Frame4", 480, 600, 6840, 810);
  folder_box_ = Place(new QLineEdit(folder_frame_), "Text3", 240, 300, 5670, 345);
  folder_box_->setAccessibleName(QStringLiteral("Folder"));
  choose_folder_ = Button(folder_frame_, "PushButton4", "...", 6000, 300, 600, 345);
  // Names for assistive tools: a group box otherwise borrows its parent's title.
  where_to_save_->setAccessibleName(where_to_save_->title());
  folder_frame_->setAccessibleName(folder_frame_->title());
  choose_folder_->setAccessibleDescription(QStringLiteral("Choose the output folder"));

  progress_ = Place(new CaptionedProgressBar(this), "ProgressBar1", 120, 6315, 7800, 405);
  progress_->setAccessibleName(QStringLiteral("Progress"));

  controls_ = {list_,         add_files_,     add_all_,   clear_list_,     start_removing_,
               load_samples_, where_to_save_, overwrite_, save_to_folder_, folder_frame_,
               folder_box_,   choose_folder_, progress_};

  options_ = new QButtonGroup(this);
  options_->addButton(overwrite_);
  options_->addButton(save_to_folder_);
  overwrite_->setChecked(true);  // the design-time choice; the load step restores the stored one
  // An option that becomes selected, by a click, the keyboard, an assistive
  // tool or the load step, runs its click handling; one that is cleared does not.
  connect(overwrite_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit option1Clicked();
  });
  connect(save_to_folder_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) emit option2Clicked();
  });
}

void MainWindow::SetTabOrder() {
  QWidget* order[] = {list_,         add_files_, add_all_,        clear_list_, start_removing_,
                      load_samples_, overwrite_, save_to_folder_, folder_box_, choose_folder_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void MainWindow::AssignOption(QRadioButton* option, bool selected) {
  if (selected) {
    option->setChecked(true);  // fires the click handling when it changes
    return;
  }
  // An exclusive group never lets its checked button go; let go of it briefly.
  options_->setExclusive(false);
  option->setChecked(false);
  options_->setExclusive(true);
}

void MainWindow::SetMousePointer(int shape) {
  pointer_shape_ = shape;
  switch (shape) {
    case pointer::kDefault:
      unsetCursor();
      break;
    case pointer::kHourglass:
      setCursor(Qt::WaitCursor);
      break;
    case pointer::kCustom:
      setCursor(has_custom_pointer_ ? custom_pointer_ : QCursor(Qt::ArrowCursor));
      break;
    default:
      setCursor(Qt::ArrowCursor);
      break;
  }
}

void MainWindow::SetCustomPointer(const QCursor& cursor) {
  custom_pointer_ = cursor;
  has_custom_pointer_ = true;
  if (pointer_shape_ == pointer::kCustom) SetMousePointer(pointer::kCustom);
}

void MainWindow::CenterOnScreen() {
  QScreen* where = screen();
  if (!where) return;
  QRect free_area = where->availableGeometry();
  QRect frame = frameGeometry();
  move(free_area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (close_action_) close_action_();
}

}  // namespace tailsweep
