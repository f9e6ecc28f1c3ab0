// The fixture of the run's tests on a real disk: a scripted window, the
// output target it shows, the busy state, a temporary folder with "out".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands/error_report.h"
#include "commands/removal_run.h"
#include "engine/native_file_system.h"
#include "testsupport/scripted_host.h"
#include "testsupport/scripted_output_target.h"
#include "testsupport/temp_dir.h"

namespace tailsweep {

class RemovalRun : public ::testing::Test {
 protected:
  RemovalRun() { out_ = dir_.MakeFolder("out"); }

  void FolderMode(const std::string& folder) {
    target_.overwrite = false;
    target_.folder_text = folder;
  }
  void OverwriteMode() { target_.overwrite = true; }

  RunSummary Run() { return StartRemoving(Window(), busy_, disk_, list_); }

  // The step numbers of the error reports, in order; every report is the
  // run's, and shows its record's text.
  std::vector<int> ReportSteps() const {
    std::vector<int> steps;
    std::vector<std::string> texts;
    for (const FailureRecord& failure : host_.failures) {
      EXPECT_EQ(failure.command, Command::kStartRemoving);
      steps.push_back(failure.step);
      texts.push_back(ReportTextOf(failure));
    }
    EXPECT_EQ(host_.Reports(), texts);
    return steps;
  }

  // The kinds of the reported failures, in order.
  std::vector<std::optional<ErrorKind>> ReportKinds() const {
    std::vector<std::optional<ErrorKind>> kinds;
    for (const FailureRecord& failure : host_.failures) kinds.push_back(failure.kind);
    return kinds;
  }

  // What the user saw, one line per event (reports show as "report").
  std::vector<std::string> Seen() const {
    std::vector<std::string> seen;
    for (const auto& e : host_.events) {
      char number[32];
      std::snprintf(number, sizeof number, "%.4f", e.value);
      switch (e.kind) {
        case HostEvent::kMessage:
          seen.push_back(e.title == kErrorReportTitle ? "report" : "message " + e.text);
          break;
        case HostEvent::kProgress:
          seen.push_back(std::string("progress ") + number);
          break;
        case HostEvent::kCaption:
          seen.push_back("caption " + e.text);
          break;
        case HostEvent::kPointer:
          seen.push_back("pointer " + e.text);
          break;
        case HostEvent::kDoEvents:
          seen.push_back("events");
          break;
        default:
          seen.push_back("other " + e.text);
      }
    }
    return seen;
  }

  RunWindow Window() { return {host_, host_, host_, host_, target_}; }

  TempDir dir_;
  std::string out_;
  ScriptedHost host_;
  ScriptedOutputTarget target_;
  BusyState busy_;
  NativeFileSystem disk_;
  VectorFileList list_;
};

}  // namespace tailsweep
