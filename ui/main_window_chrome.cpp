/*
 * Carries the program's skin and hand-pointer requests over to MainWindow. Colours in the platform
 * encoding become Qt palette colours, and controls are addressed by their index in
 * MainWindow::Controls(). A skin sheet goes to the window, to its direct controls or to the host's
 * dialogs, as the SkinScope says. A custom pointer picture is read from a file and handed to the
 * window, which shows it only while its pointer shape is the custom one.
 */
#include "ui/main_window_chrome.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <stdexcept>

#include "engine/port/platform_error.h"
#include "ui/list_view.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

namespace tailsweep {

QColor QtColorOf(Color color) {
  // With the flag set, only the low byte picks a colour: 15 gives the button face and any other
  // index the window colour.
  if (color & kSystemColorFlag) {
    QPalette system = QApplication::palette();
    return (color & 0xFF) == 15 ? system.color(QPalette::Button) : system.color(QPalette::Window);
  }
  // Red sits in the low byte, so 0x00336699 becomes red 0x99, green 0x66, blue 0x33.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

namespace {

void PaintBackground(QWidget* widget, Color color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, QtColorOf(color));
  widget->setPalette(palette);
  // Without auto-fill a child widget does not paint its palette's window colour, so the new colour
  // would not show.
  widget->setAutoFillBackground(true);
}

}  // namespace

void MainWindowSkin::SetBackColor(Color color) { PaintBackground(&form_, color); }

int MainWindowSkin::ControlCount() const { return static_cast<int>(form_.Controls().size()); }

// The first matching cast wins, so a class derived from more than one listed type is reported as
// the earlier kind; at() throws std::out_of_range for an index outside the list, a negative one
// included.
ControlKind MainWindowSkin::ControlKindAt(int index) const {
  QWidget* control = form_.Controls().at(static_cast<size_t>(index));
  if (qobject_cast<QRadioButton*>(control)) return ControlKind::kOptionButton;
  if (qobject_cast<QCheckBox*>(control)) return ControlKind::kCheckBox;
  if (qobject_cast<QGroupBox*>(control)) return ControlKind::kFrame;
  if (qobject_cast<QLabel*>(control)) return ControlKind::kLabel;
  if (qobject_cast<QLineEdit*>(control)) return ControlKind::kTextBox;
  if (qobject_cast<ListView*>(control)) return ControlKind::kListView;
  if (qobject_cast<QPushButton*>(control)) return ControlKind::kPushButton;
  if (qobject_cast<QProgressBar*>(control)) return ControlKind::kProgressBar;
  return ControlKind::kOther;
}

void MainWindowSkin::SetControlBackColor(int index, Color color) {
  PaintBackground(form_.Controls().at(static_cast<size_t>(index)), color);
}

void MainWindowSkin::ApplySkinSheet(const std::string& sheet, const SkinScope& scope) {
  QString text = QString::fromUtf8(sheet.data(), static_cast<qsizetype>(sheet.size()));
  // Switching to Fusion happens once; if the factory returns null, the current style stays.
  if (scope.portable_base_style &&
      QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
    if (QStyle* base = QStyleFactory::create(QStringLiteral("Fusion")))
      QApplication::setStyle(base);
  }
  // The program's fonts come first, so that the sheet keeps them unless it
  // names its own.
  text.prepend(QStringLiteral(
      "QWidget { font: bold 9pt \"Arial\"; } QPushButton { font: bold 11.25pt \"Arial\"; }\n"));
  // setStyleSheet replaces the window's sheet, including the frame rules set at construction. In
  // the other branch those rules stay, and a sheet on a direct child also reaches the controls
  // nested inside it.
  if (scope.window_surface) {
    form_.setStyleSheet(text);
  } else {
    // The controls only: the sheet goes to each control directly on the window.
    for (QWidget* control : form_.Controls())
      if (control->parentWidget() == &form_) control->setStyleSheet(text);
  }
  if (scope.dialogs) host_.SetDialogStyleSheet(text);
}

void MainWindowHandPointer::SetCustomPointerPicture(const std::string& path,
                                                    CursorHotspot hotspot) {
  QString file = QFile::decodeName(QByteArray::fromStdString(path));
  QImageReader reader(file);
  // When the reader cannot tell the format, it is told to read a cursor file; if that also fails,
  // the throw leaves the window's earlier custom pointer unchanged.
  if (reader.format().isEmpty()) reader.setFormat("cur");
  QImage picture = reader.read();
  if (picture.isNull())
    throw PlatformError(ErrorKind::kInvalidPicture,
                        "The cursor file \"" + path + "\" cannot be loaded as a picture.");
  form_.SetCustomPointer(QCursor(QPixmap::fromImage(picture), hotspot.x, hotspot.y));
}

}  // namespace tailsweep
