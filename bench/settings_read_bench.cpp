// Reading one setting so that every read goes to the file (a change made by
// hand counts at once), two ways: one QSettings synced before each read, or a
// fresh QSettings for each read; then the window's whole GetSetting (synced,
// with its text conversions), and, for scale, a read from the copy in memory
// without going to the file.
//
//   settings_read_bench [reads] [work-folder]   (defaults 20000, /tmp/tailsweep-settings-bench)
#include <QCoreApplication>
#include <QSettings>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ui/qt_settings_store.h"

using namespace tailsweep;

namespace {

double MicrosecondsPerRead(int reads, const std::function<void()>& read) {
  double best = 1e18;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i) read();
    best = std::min(
        best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                  .count());
  }
  return best / reads;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int reads = argc > 1 ? std::atoi(argv[1]) : 20000;
  std::string root = argc > 2 ? argv[2] : "/tmp/tailsweep-settings-bench";
  std::filesystem::create_directories(root);
  const QString ini = QString::fromStdString(root + "/Tailsweep.ini");
  {
    // A file as the window leaves it: every key, a sample record of 10 files.
    QtSettingsStore store(ini);
    store.SaveSetting("Option1", "False");
    store.SaveSetting("Option2", "True");
    store.SaveSetting("Text3", "/home/someone/Desktop/");
    store.SaveSetting("LastFolder", "/home/someone/projects/");
    store.SaveSetting("LastFolderDot", "/home/someone/out/");
    store.SaveSetting("Extension", "txt");
    store.SaveSetting("Snapshot", std::string(900, '\x93'));
  }

  QSettings kept(ini, QSettings::IniFormat);
  double synced = MicrosecondsPerRead(reads, [&] {
    kept.sync();
    kept.value("Tailsweep/Extension");
  });

  double fresh = MicrosecondsPerRead(reads, [&] {
    QSettings settings(ini, QSettings::IniFormat);
    settings.value("Tailsweep/Extension");
  });

  QtSettingsStore store(ini);
  double window = MicrosecondsPerRead(reads, [&] { store.GetSetting("Extension", "*"); });

  QSettings cached(ini, QSettings::IniFormat);
  double memory = MicrosecondsPerRead(reads, [&] { cached.value("Tailsweep/Extension"); });

  std::printf(
      "| reads | synced before each read | fresh QSettings each read | the window's GetSetting | "
      "memory copy |\n");
  std::printf("|---|---|---|---|---|\n");
  std::printf("| %d | %.1f us | %.1f us | %.1f us | %.2f us |\n", reads, synced, fresh, window,
              memory);
  return 0;
}
