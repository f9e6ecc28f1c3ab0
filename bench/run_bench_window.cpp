// Start Removing from the real window, shown (offscreen by default), against
// the same run through the core with a host that paints nothing, on a list of
// many small files in folder mode.
//
//   run_bench_window [files] [work-folder]   (defaults 20000, /tmp/tailsweep-run-bench)
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/headless_host.h"
#include "commands/file_list.h"
#include "commands/removal_run.h"
#include "engine/posix/posix_file_system.h"
#include "ui/list_view.h"
#include "ui/main_window.h"
#include "ui/main_window_output_target.h"
#include "ui/progress_bar.h"
#include "ui/qt_host.h"

using namespace tailsweep;
namespace fs = std::filesystem;

namespace {

// The window's host with the closing "Done." answered at once.
class QuietWindowHost : public QtHost {
 public:
  using QtHost::QtHost;
  // This answers the closing message at once so a timed run never waits for a click; everything
  // else behaves as in QtHost.
  int MessageBox(const std::string&, int, const std::string&) override { return msgbox::kOk; }
};

// Makes `count` files of 180 bytes, then a line, then trailing line breaks. Files already present
// from an earlier invocation are not rewritten. Every path is returned, new or kept.
std::vector<std::string> MakeFiles(const std::string& folder, int count) {
  fs::create_directories(folder);
  std::vector<std::string> paths;
  std::string text(180, 'x');
  text += "\r\nlast line\r\n\r\n\r\n";
  for (int i = 0; i < count; ++i) {
    std::string path = folder + "/file" + std::to_string(i) + ".txt";
    if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << text;
    paths.push_back(path);
  }
  return paths;
}

// Returns the lowest wall time of `runs` calls, in seconds. With zero runs the starting 1e9 is
// returned.
double BestSeconds(int runs, const std::function<void()>& body) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    body();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Counts paint events reaching the object it watches. It always returns false, so every event
// still reaches its target.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  PosixFileSystem disk;
  // The final 0 keeps any platform the caller has already set. This must happen before
  // QApplication is constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  std::string root = argc > 2 ? argv[2] : "/tmp/tailsweep-run-bench";
  std::vector<std::string> paths = MakeFiles(root + "/src", count);
  std::string out = root + "/out";
  fs::create_directories(out);

  HeadlessHost core_host;  // folder mode, no window, no messages
  HeadlessOutputTarget core_target;
  core_target.folder_text = out;
  const RunWindow core_window = RunWindowOf(core_host, core_target);
  BusyState busy;
  VectorFileList core_list(paths);
  // An untimed first run brings file metadata into the cache before the three timed runs, which
  // all use the same output folder.
  StartRemoving(core_window, busy, disk, core_list);  // warm the caches
  double core = BestSeconds(3, [&] { StartRemoving(core_window, busy, disk, core_list); });

  MainWindow form;
  QuietWindowHost host(form);
  MainWindowOutputTarget target(form);
  form.ListView1()->AddColumnHeader("File(s)");
  // This selects folder mode, the same mode the core target reports, since its overwrite stays
  // false and Option2Selected returns !overwrite.
  form.AssignOption(form.Option2(), true);
  form.Text3()->setText(QString::fromStdString(out));
  for (const auto& p : paths) form.ListView1()->AppendEntry(p);
  form.show();
  // The window is shown and painted before the filter is installed, so its first paint is not
  // counted against any run.
  QApplication::processEvents();
  PaintCounter bar_paints;
  form.ProgressBar1()->installEventFilter(&bar_paints);
  double window = BestSeconds(3, [&] {
    // This uses the same busy state and disk as the core run, with the window's own list control
    // holding the same paths.
    StartRemoving(RunWindow{host, host, host, host, target}, busy, disk, *form.ListView1());
    // Paints queued during the run are drained inside the timed span.
    QApplication::processEvents();
  });

  std::printf(
      "| files | core run (no window) | from the window | window / core | bar paints per run |\n");
  std::printf("|---|---|---|---|---|\n");
  // Paints are totalled over the three timed runs and divided by 3 with integer division, for
  // example 7 paints gives 2 per run.
  std::printf("| %d | %.0f ms (%.1f us/file) | %.0f ms (%.1f us/file) | %.2f | %d |\n", count,
              core * 1e3, core * 1e6 / count, window * 1e3, window * 1e6 / count, window / core,
              bar_paints.paints / 3);
  return 0;
}
