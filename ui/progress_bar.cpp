/*
 * Limits how often the bar repaints. SetPosition and SetCaption only store the new value and call
 * Schedule. If kRepaintIntervalMs have passed since the last Refresh, Schedule refreshes at once;
 * otherwise it starts the single-shot timer for the time left. That way the last values set are
 * always shown.
 */
#include "ui/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace tailsweep {

CaptionedProgressBar::CaptionedProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  setFocusPolicy(Qt::NoFocus);
  refresh_timer_.setSingleShot(true);
  connect(&refresh_timer_, &QTimer::timeout, this, &CaptionedProgressBar::Refresh);
  caption_ = QString::fromLatin1(kIdleCaption);
  setAccessibleDescription(caption_);
  Refresh();
}

void CaptionedProgressBar::SetPosition(double position) {
  position_ = position;
  Schedule();
}

void CaptionedProgressBar::SetCaption(const QString& caption) {
  caption_ = caption;
  Schedule();
}

void CaptionedProgressBar::Schedule() {
  if (refresh_timer_.isActive()) return;
  // Before the first Refresh the clock is invalid, so the elapsed time counts as a full interval.
  // Example: a Refresh 15 ms ago starts a 25 ms timer.
  qint64 elapsed = since_refresh_.isValid() ? since_refresh_.elapsed() : kRepaintIntervalMs;
  if (elapsed >= kRepaintIntervalMs)
    Refresh();
  else
    refresh_timer_.start(static_cast<int>(kRepaintIntervalMs - elapsed));
}

void CaptionedProgressBar::Refresh() {
  refresh_timer_.stop();
  since_refresh_.start();
  // NaN and infinities show as 0. After clamping, 33.3 rounds to 33 and 99.6 to 100.
  double clamped = std::isfinite(position_) ? std::clamp(position_, 0.0, 100.0) : 0.0;
  int value = static_cast<int>(std::lround(clamped));
  bool caption_changed = shown_caption_ != caption_;
  shown_caption_ = caption_;
  if (caption_changed) setAccessibleDescription(shown_caption_);
  if (value != this->value())
    setValue(value);  // repaints
  else if (caption_changed)
    update();
}

}  // namespace tailsweep
