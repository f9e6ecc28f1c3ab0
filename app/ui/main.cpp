// Starts the program: one window, Form1, loaded, centred and shown.
#include <QApplication>
#include <csignal>

#include "app/startup.h"
#include "app/ui/app_icon.h"
#include "app/ui/form1.h"
#include "app/ui/form1_wiring.h"
#include "app/ui/qt_host.h"
#include "app/ui/qt_settings_store.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // A file-size limit must fail the write (reported as "disk full"), not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication::setWindowIcon(tailsweep::ApplicationIcon());

  tailsweep::QtSettingsStore settings;
  tailsweep::Form1 form;
  tailsweep::QtHost host(form);
  tailsweep::WiringOptions options;
  options.program_folder = tailsweep::ProgramFolder();
  tailsweep::Form1Wiring wiring(form, host, settings, options);

  wiring.FormLoad();
  form.CenterOnScreen();
  form.show();
  return app.exec();
}
