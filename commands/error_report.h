// The uniform error report of the trapped procedures, and the trap that runs a
// procedure's numbered steps, reports a failed step and resumes with the next.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "commands/host.h"

namespace tailsweep {

inline constexpr char kSupportAddress[] = "support@quillmark.example";
inline constexpr char kErrorReportTitle[] = "Application Error";

// Labels of the trapped procedures, exactly as the report shows them.
namespace label {
inline constexpr char kFormLoad[] = "in Tailsweep2021/08/31.Form1.Form_Load ";
inline constexpr char kAddFiles[] = "in Tailsweep2021/08/31.Form1.PushButton1_Click ";
inline constexpr char kLoadSamples[] = "in Tailsweep2021/08/31.Form1.PushButton3_Click ";
inline constexpr char kChooseOutputFolder[] = "in Tailsweep2021/08/31.Form1.PushButton4_Click ";
inline constexpr char kAddAllFiles[] = "in Tailsweep2021/08/31.Form1.PushButton5_Click ";
inline constexpr char kClearList[] = "in Tailsweep2021/08/31.Form1.PushButton7_Click ";
inline constexpr char kStartRemoving[] = "in Tailsweep2021/08/31.Form1.PushButton8_Click ";
inline constexpr char kSubDirectories[] =
    "in VennocTitle2021/08/31.AddFolder.GetSubDirectories2016 ";
}  // namespace label

// description CR LF label "at line " step CR CR "Please email screenshot ..." address.
std::string BuildErrorReport(const std::string& description, const std::string& label, int step);

// The description of a caught exception: PlatformError's own, or what().
std::string DescribeException(const std::exception_ptr& failure);

// Shows the report as a modal box: exclamation icon, OK, "Application Error".
void ReportError(Dialogs& host, const std::string& label, const std::string& description, int step);

// An armed error trap. Run each numbered step through Step(); a step that
// throws shows one report with its number and the procedure goes on.
//
//   Trap trap(host, label::kStartRemoving);
//   trap.Step(100, [&] { ... });
class Trap {
 public:
  Trap(Dialogs& host, std::string label) : host_(host), label_(std::move(label)) {}

  // Runs `step` as step `number`. Returns false when it failed (and was reported).
  template <typename F>
  bool Step(int number, F&& step) {
    last_step_ = number;
    try {
      std::forward<F>(step)();
      return true;
    } catch (...) {
      Report(std::current_exception());
      return false;
    }
  }

  // Reports a failure at the last step reached (0 when none was).
  void Report(const std::exception_ptr& failure);

  int failures() const { return failures_; }

 private:
  Dialogs& host_;
  std::string label_;
  int last_step_ = 0;
  int failures_ = 0;
};

}  // namespace tailsweep
