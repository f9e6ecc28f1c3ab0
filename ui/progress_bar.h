// ProgressBar1: a position on the scale 0 to 100 and a caption text drawn on
// the bar. The run sets both for every entry; painting that often would cost
// more than the work, so the bar shows new values at most every
// kRepaintIntervalMs milliseconds, and always shows the last values set.
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QString>
#include <QTimer>

namespace tailsweep {

class CaptionedProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  static constexpr int kRepaintIntervalMs = 40;
  static constexpr char kIdleCaption[] = "Progress Bar";

  explicit CaptionedProgressBar(QWidget* parent = nullptr);

  // The values as last set (what the bar shows after the next refresh).
  void SetPosition(double position);
  void SetCaption(const QString& caption);
  double Position() const { return position_; }
  QString Caption() const { return caption_; }

  // The text drawn on the bar: the caption, taken literally.
  QString text() const override { return shown_caption_; }

  // Shows the pending values at once.
  void Refresh();

 private:
  void Schedule();

  double position_ = 0;
  QString caption_;
  QString shown_caption_;
  QElapsedTimer since_refresh_;
  QTimer refresh_timer_;
};

}  // namespace tailsweep
