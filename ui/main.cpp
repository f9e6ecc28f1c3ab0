// Starts the program: one window, MainWindow, loaded, centred and shown; then the
// paths given on the command line are added to its list.
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/program_arguments.h"
#include "commands/program_files.h"
#include "commands/startup.h"
#include "engine/native_file_system.h"
#include "engine/port/program_folder.h"
#include "ui/app_icon.h"
#include "ui/main_window.h"
#include "ui/main_window_wiring.h"
#include "ui/qt_host.h"
#include "ui/qt_settings_store.h"

namespace {

std::string WorkingFolder() {
  char buffer[PATH_MAX + 1];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Prints the help or the version and answers true when one was asked for.
bool PrintedHelpOrVersion(const tailsweep::ProgramArguments& arguments) {
  if (arguments.help) {
    std::fputs(tailsweep::kProgramUsage, stdout);
    return true;
  }
  if (arguments.version) {
    std::puts("tailsweep " TAILSWEEP_VERSION);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string error;
  // --help and --version need no display. Qt's own options (-platform ...) make
  // this first reading fail; they are judged once Qt has taken its options.
  auto early = tailsweep::ParseProgramArguments({argv + 1, argv + argc}, WorkingFolder(), error);
  if (early && PrintedHelpOrVersion(*early)) return 0;

  QApplication app(argc, argv);  // removes the options Qt knows from argv
  auto arguments =
      tailsweep::ParseProgramArguments({argv + 1, argv + argc}, WorkingFolder(), error);
  if (!arguments) {
    std::fprintf(stderr, "tailsweep: %s\n\n%s", error.c_str(), tailsweep::kProgramUsage);
    return 2;
  }
  if (PrintedHelpOrVersion(*arguments)) return 0;

  // A file-size limit must fail the write (reported as "disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication::setWindowIcon(tailsweep::ApplicationIcon());
  // Ties the window to its menu entry (the desktop file's name, without ".desktop").
  QGuiApplication::setDesktopFileName("org.example.quillmark.Tailsweep");

  tailsweep::NativeFileSystem disk;
  tailsweep::QtSettingsStore settings;
  tailsweep::MainWindow form;
  tailsweep::QtHost host(form);
  tailsweep::WiringOptions options;
  options.program_folder = tailsweep::ProgramFilesFolder(disk, tailsweep::ProgramFolder());
  tailsweep::MainWindowWiring wiring(form, host, disk, settings, options);

  wiring.SetUpAtStart();
  form.CenterOnScreen();
  form.show();
  if (!arguments->paths.empty())
    QTimer::singleShot(0, &form, [&] { wiring.AddCommandLinePaths(arguments->paths); });
  return app.exec();
}
