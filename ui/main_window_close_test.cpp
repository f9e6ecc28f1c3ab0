// Closing the window ends the process at once, also in the middle of a run
// that is processing events. Runs the real window in a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>

#include "commands/removal_run.h"
#include "engine/posix/posix_file_system.h"
#include "testsupport/ui/wired_form.h"
#include "ui/list_view.h"
#include "ui/main_window_output_target.h"

namespace tailsweep {
namespace {

// Closes the window at the run's third pass of pending events.
class ClosingHost : public ScriptedDialogsHost {
 public:
  using ScriptedDialogsHost::ScriptedDialogsHost;
  void DoEvents() override {
    if (++passes_ == 3) window_->close();
    ScriptedDialogsHost::DoEvents();
  }
  QWidget* window_ = nullptr;

 private:
  int passes_ = 0;
};

TEST(MainWindowClose, ClosingDuringARunEndsTheProcessAtOnce) {
  PosixFileSystem disk;
  TempDir files;
  std::vector<std::string> paths;
  for (int i = 1; i <= 5; ++i)
    paths.push_back(files.WriteFile("f" + std::to_string(i) + ".txt", "x\r\n"));
  std::string ini = files / "config/Tailsweep.ini";

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QtSettingsStore settings(QString::fromStdString(ini));
    settings.SaveSetting("Option1", "True");
    MainWindow form;  // the default close action: end the process
    ClosingHost host(form);
    host.window_ = &form;
    form.AssignOption(form.Option1(), true);
    for (const auto& p : paths) form.ListView1()->AppendEntry(p);
    form.show();
    MainWindowOutputTarget target(form);
    BusyState busy;
    StartRemoving(RunWindow{host, host, host, host, target}, busy, disk, *form.ListView1());
    _exit(3);  // the run went on after the close
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(paths[0]), "x");
  EXPECT_EQ(ReadWholeFile(paths[1]), "x");
  for (int i = 2; i < 5; ++i) EXPECT_EQ(ReadWholeFile(paths[i]), "x\r\n") << "file " << i + 1;
  EXPECT_EQ(QtSettingsStore(QString::fromStdString(ini)).GetSetting("Option1", ""), "True")
      << "values stored before stay";
}

}  // namespace
}  // namespace tailsweep
