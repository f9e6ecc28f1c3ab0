// The window's overwrite run keeps the journal the command line keeps, and
// its runs are undone by the same code as tailsweep-cli --undo.
#include <gtest/gtest.h>

#include <cstdlib>

#include "journal/journal_files.h"
#include "journal/journal_reader.h"
#include "journal/undo.h"
#include "testsupport/removal_run_fixture.h"

namespace tailsweep {
namespace {

// The variable that names where the journal goes.
#ifdef _WIN32
constexpr char kStateVariable[] = "LOCALAPPDATA";
void SetVariable(const std::string& value) { _putenv_s(kStateVariable, value.c_str()); }
#else
constexpr char kStateVariable[] = "XDG_STATE_HOME";
void SetVariable(const std::string& value) { setenv(kStateVariable, value.c_str(), 1); }
#endif

TEST_F(RemovalRun, AnOverwriteRunIsUndoneAsACommandLineRunIs) {
  std::string crlf = dir_.WriteFile("a.txt", "a\r\n\r\n");
  std::string lf = dir_.WriteFile("b.txt", "b" + std::string(100000, '\n'));
  std::string none = dir_.WriteFile("c.txt", "c");
  for (const auto& path : {crlf, lf, none}) list_.AppendEntry(path);
  OverwriteMode();
  Run();
  ASSERT_EQ(ReadWholeFile(crlf), "a");

  std::string run;
  journal::JournalContents contents = journal::ReadRun(journal::JournalFolderPath(), "", &run);
  EXPECT_EQ(contents.header.command, "window");
  EXPECT_TRUE(contents.end);
  int restored = 0;
  journal::UndoRun(disk_, contents, false, [&](const journal::UndoOutcome& outcome) {
    EXPECT_EQ(outcome.kind, journal::UndoOutcome::Kind::kRestored) << outcome.path;
    ++restored;
  });
  EXPECT_EQ(restored, 2);  // c.txt lost nothing, so the journal does not name it
  EXPECT_EQ(ReadWholeFile(crlf), "a\r\n\r\n");
  EXPECT_EQ(ReadWholeFile(lf), "b" + std::string(100000, '\n'));
  EXPECT_EQ(ReadWholeFile(none), "c");
}

TEST_F(RemovalRun, AnOverwriteRunThatCannotKeepItsJournalCutsNothing) {
  std::string file = dir_.WriteFile("a.txt", "a\n");
  list_.AppendEntry(file);
  const std::string state = std::getenv(kStateVariable);
  SetVariable(dir_.WriteFile("not-a-folder", ""));
  OverwriteMode();
  Run();
  SetVariable(state);
  EXPECT_EQ(ReadWholeFile(file), "a\n");
  EXPECT_EQ(ReportSteps(), std::vector<int>{128});
  EXPECT_EQ(host_.PlainMessages(), std::vector<std::string>{kDoneMessage});
}

}  // namespace
}  // namespace tailsweep
