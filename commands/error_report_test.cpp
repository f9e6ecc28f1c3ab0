/*
 * Pins the report text, the classic error numbers, the removal steps and the labels to fixed
 * values. It also checks that a Trap reports each failed step and carries on. ScriptedHost serves
 * as the Dialogs, keeping the reports, the FailureRecords and the message-box events that the
 * assertions read.
 */
#include "commands/error_report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/port/platform_error.h"
#include "testsupport/scripted_host.h"

namespace tailsweep {
namespace {

TEST(BuildErrorReport, JoinsTheFixedParts) {
  struct Case {
    std::string description;
    int step;
    std::string expected;
  };
  const std::string tail =
      "\r\rPlease email screenshot of this message to support@quillmark.example";
  // An empty description still leaves the CR LF before the label, so the text then starts with
  // that line break.
  const Case cases[] = {
      {"File not found: /x/a.txt.", 0,
       "File not found: /x/a.txt.\r\nin Tailsweep2021/08/31.Form1.PushButton8_Click at line 0" +
           tail},
      {"Oops.", 100, "Oops.\r\nin Tailsweep2021/08/31.Form1.PushButton8_Click at line 100" + tail},
      {"", 116, "\r\nin Tailsweep2021/08/31.Form1.PushButton8_Click at line 116" + tail},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildErrorReport(c.description, label::kStartRemoving, c.step), c.expected);
}

// The one place where failures meet the classic numbers, steps and
// labels: every kind, every side of the run's file, every command.
TEST(FailureReport, GivesTheOldNumbersStepsAndLabels) {
  // Every kind the switch names appears once here, and the two that fall through to 75 are listed
  // separately.
  const std::pair<ErrorKind, int> numbers[] = {
      {ErrorKind::kInvalidArgument, 5},
      {ErrorKind::kOverflow, 6},
      {ErrorKind::kNotANumber, 13},
      {ErrorKind::kNotFound, 53},
      {ErrorKind::kAlreadyExists, 58},
      {ErrorKind::kDiskFull, 61},
      {ErrorKind::kPermissionDenied, 70},
      {ErrorKind::kNotRegularFile, 75},
      {ErrorKind::kOther, 75},
      {ErrorKind::kPathNotFound, 76},
      {ErrorKind::kInvalidPicture, 481},
      {ErrorKind::kSelectionTooLarge, 20476},
  };
  for (const auto& [kind, number] : numbers)
    EXPECT_EQ(ClassicErrorNumber(kind), number) << ErrorKindName(kind);

  struct Side {
    FileStage stage;
    bool overwrite;
    int step;
  };
  // The overwrite flag matters only on the write side: a read failure is step 116 either way.
  const Side sides[] = {{FileStage::kRead, true, 116},
                        {FileStage::kRead, false, 116},
                        {FileStage::kWrite, true, 128},
                        {FileStage::kWrite, false, 134}};
  for (const Side& side : sides)
    EXPECT_EQ(RemovalStepOf(side.stage, side.overwrite), side.step)
        << (side.stage == FileStage::kRead ? "read" : "write") << " " << side.overwrite;

  const std::pair<Command, std::string> labels[] = {
      {Command::kFormLoad, "in Tailsweep2021/08/31.Form1.Form_Load "},
      {Command::kAddFiles, "in Tailsweep2021/08/31.Form1.PushButton1_Click "},
      {Command::kLoadSamples, "in Tailsweep2021/08/31.Form1.PushButton3_Click "},
      {Command::kChooseOutputFolder, "in Tailsweep2021/08/31.Form1.PushButton4_Click "},
      {Command::kAddAllFiles, "in Tailsweep2021/08/31.Form1.PushButton5_Click "},
      {Command::kClearList, "in Tailsweep2021/08/31.Form1.PushButton7_Click "},
      {Command::kStartRemoving, "in Tailsweep2021/08/31.Form1.PushButton8_Click "},
      {Command::kSubFolders, "in VennocTitle2021/08/31.AddFolder.GetSubDirectories2016 "},
  };
  for (const auto& [command, label] : labels) EXPECT_EQ(LabelOf(command), label);
}

TEST(FailureReport, RecordsWhatWasCaught) {
  FailureRecord denied =
      RecordOf(Command::kStartRemoving, 128,
               std::make_exception_ptr(FileError(ErrorKind::kPermissionDenied,
                                                 "Cannot write \"/a\".", FileStage::kWrite)));
  // The FileError's kind and its number 70 land in the record, and the description passes through
  // unchanged.
  EXPECT_EQ(denied, (FailureRecord{Command::kStartRemoving, 128, ErrorKind::kPermissionDenied, 70,
                                   "Cannot write \"/a\"."}));
  EXPECT_EQ(ReportTextOf(denied),
            BuildErrorReport("Cannot write \"/a\".", label::kStartRemoving, 128));

  FailureRecord other = RecordOf(Command::kClearList, 100,
                                 std::make_exception_ptr(std::runtime_error("The list refused.")));
  // A std::runtime_error has no kind, so the record keeps std::nullopt and number 0, and its
  // what() becomes the description.
  EXPECT_EQ(other, (FailureRecord{Command::kClearList, 100, std::nullopt, 0, "The list refused."}));
}

TEST(Trap, ReportsEachFailedStepAndGoesOn) {
  ScriptedHost host;
  Trap trap(host, Command::kAddAllFiles);
  bool last_step_ran = false;
  // Steps 100 and 104 throw, yet 102 and 106 still run, so the trap counts two failures and shows
  // two reports.
  trap.Step(100, [] { throw PlatformError(ErrorKind::kNotFound, "File not found: /a."); });
  trap.Step(102, [] {});
  trap.Step(104, [] { throw std::runtime_error("Second failure."); });
  trap.Step(106, [&] { last_step_ran = true; });

  EXPECT_TRUE(last_step_ran);
  EXPECT_EQ(trap.failures(), 2);
  ASSERT_EQ(host.Reports().size(), 2u);
  ASSERT_EQ(host.failures.size(), 2u);
  EXPECT_EQ(host.failures[0].kind, ErrorKind::kNotFound);
  EXPECT_EQ(host.failures[1].step, 104);
  EXPECT_EQ(host.Reports()[0], BuildErrorReport("File not found: /a.", label::kAddAllFiles, 100));
  EXPECT_EQ(host.Reports()[1], BuildErrorReport("Second failure.", label::kAddAllFiles, 104));
  const auto& box = host.events.front();
  // 48 is msgbox::kExclamation, the style that ShowErrorReport passes.
  EXPECT_EQ(box.style, 48);
  EXPECT_EQ(box.title, "Application Error");
}

TEST(Trap, FailureBeforeAnyStepReportsZero) {
  ScriptedHost host;
  Trap trap(host, Command::kFormLoad);
  trap.Report(std::make_exception_ptr(
      PlatformError(ErrorKind::kInvalidArgument, "Invalid procedure call.")));
  ASSERT_EQ(host.Reports().size(), 1u);
  EXPECT_NE(host.Reports()[0].find("Form_Load at line 0\r\r"), std::string::npos);
}

}  // namespace
}  // namespace tailsweep
