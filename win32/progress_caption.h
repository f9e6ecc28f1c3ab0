// ProgressBar1: a progress bar control with its caption drawn over it. The
// run sets position and caption for every entry; painting that often would
// cost more than the work, so the bar shows new values at most every
// kRepaintIntervalMs milliseconds (ten times a second, as the command line's
// progress line), and always shows the last values set.
#pragma once

#include <string>

#include "win32/windows_api.h"

namespace tailsweep {

class ProgressCaption {
 public:
  static constexpr UINT kRepaintIntervalMs = 100;
  static constexpr wchar_t kIdleCaption[] = L"Progress Bar";

  explicit ProgressCaption(HWND bar);
  ~ProgressCaption();
  ProgressCaption(const ProgressCaption&) = delete;
  ProgressCaption& operator=(const ProgressCaption&) = delete;

  // Position on the scale 0 to 100, and the caption, as last set.
  void SetPosition(double position);
  void SetCaption(const std::wstring& caption);
  double Position() const { return position_; }
  const std::wstring& Caption() const { return caption_; }

  // What the bar shows now.
  int ShownValue() const;
  const std::wstring& ShownCaption() const { return shown_caption_; }

  // Shows the pending values at once.
  void Refresh();
  void SetFont(HFONT font) { font_ = font; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                    DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void Schedule();
  void Paint();

  HWND bar_;
  HFONT font_ = nullptr;
  double position_ = 0;
  std::wstring caption_ = kIdleCaption;
  std::wstring shown_caption_;
  ULONGLONG last_refresh_ = 0;
  bool timer_pending_ = false;
};

}  // namespace tailsweep
