// The uniform error report of the trapped commands, and the trap that runs a
// command's numbered steps, reports a failed step and resumes with the next.
//
// This is the one edge where failures meet the classic encodings: the
// label of each command, the "at line N" step, the run's step for the side
// of a file that failed, and the error number of each kind of failure.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "commands/failure_record.h"
#include "commands/host.h"
#include "engine/port/file_system.h"

namespace tailsweep {

inline constexpr char kSupportAddress[] = "support@quillmark.example";
inline constexpr char kErrorReportTitle[] = "Application Error";

// Labels of the trapped commands, exactly as the report shows them.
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

const char* LabelOf(Command command);

// The classic error number for a kind of failure (53 file not found,
// 70 permission denied, 76 path not found ...).
int ClassicErrorNumber(ErrorKind kind);

// The run's step for a failure on one side of an entry's file: reading the
// source (116), or writing the result over it (128) or into the folder (134).
int RemovalStepOf(FileStage stage, bool overwrite);

// description CR LF label "at line " step CR CR "Please email screenshot ..." address.
std::string BuildErrorReport(const std::string& description, const std::string& label, int step);
std::string ReportTextOf(const FailureRecord& failure);

// The description of a caught exception: PlatformError's own, or what().
std::string DescribeException(const std::exception_ptr& failure);

// The record of `failure`, caught in `command` at `step`.
FailureRecord RecordOf(Command command, int step, const std::exception_ptr& failure);

// An armed error trap. Run each numbered step through Step(); a step that
// throws shows one report with its number and the command goes on.
//
//   Trap trap(dialogs, Command::kStartRemoving);
//   trap.Step(100, [&] { ... });
class Trap {
 public:
  Trap(Dialogs& dialogs, Command command) : dialogs_(dialogs), command_(command) {}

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
  void Report(const std::exception_ptr& failure) { ReportAt(last_step_, failure); }
  // Reports a failure at `step`, which becomes the last step reached.
  void ReportAt(int step, const std::exception_ptr& failure);

  int failures() const { return failures_; }

 private:
  Dialogs& dialogs_;
  Command command_;
  int last_step_ = 0;
  int failures_ = 0;
};

}  // namespace tailsweep
