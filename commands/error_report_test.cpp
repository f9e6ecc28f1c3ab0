#include "commands/error_report.h"

#include <gtest/gtest.h>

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

TEST(Trap, ReportsEachFailedStepAndGoesOn) {
  ScriptedHost host;
  Trap trap(host, label::kAddAllFiles);
  bool last_step_ran = false;
  trap.Step(100, [] { throw PlatformError(error_number::kFileNotFound, "File not found: /a."); });
  trap.Step(102, [] {});
  trap.Step(104, [] { throw std::runtime_error("Second failure."); });
  trap.Step(106, [&] { last_step_ran = true; });

  EXPECT_TRUE(last_step_ran);
  EXPECT_EQ(trap.failures(), 2);
  ASSERT_EQ(host.Reports().size(), 2u);
  EXPECT_EQ(host.Reports()[0], BuildErrorReport("File not found: /a.", label::kAddAllFiles, 100));
  EXPECT_EQ(host.Reports()[1], BuildErrorReport("Second failure.", label::kAddAllFiles, 104));
  const auto& box = host.events.front();
  EXPECT_EQ(box.style, 48);
  EXPECT_EQ(box.title, "Application Error");
}

TEST(Trap, FailureBeforeAnyStepReportsZero) {
  ScriptedHost host;
  Trap trap(host, label::kFormLoad);
  trap.Report(std::make_exception_ptr(
      PlatformError(error_number::kInvalidProcedureCall, "Invalid procedure call.")));
  ASSERT_EQ(host.Reports().size(), 1u);
  EXPECT_NE(host.Reports()[0].find("Form_Load at line 0\r\r"), std::string::npos);
}

}  // namespace
}  // namespace tailsweep
