// The folder-tree walk into the window's real list control, shown (offscreen by
// default), against the same walk into a plain vector and against `find`.
//
//   walk_bench_window [tree-folder]   (default /tmp/tailsweep-walk-bench, kept for reuse)
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/walk_tree.h"
#include "commands/file_list.h"
#include "commands/window_walk.h"
#include "engine/posix/posix_file_system.h"
#include "ui/list_view.h"

using namespace tailsweep;

int main(int argc, char** argv) {
  PosixFileSystem disk;
  // Offscreen unless already set; this must come before QApplication exists.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::string root = argc > 1 ? argv[1] : "/tmp/tailsweep-walk-bench";
  bench::EnsureTree(root);
  bench::QuietHost host;

  // Untimed walks, one with find and one into a vector, cache the tree's metadata before any
  // timing.
  bench::CountFind(root, "");
  {
    VectorFileList warm;
    AddFilesInFolderTree(host, host, disk, warm, root, "*.*");
  }

  std::printf(
      "| pattern | into list control (+ first paint) | into VectorFileList | find | "
      "control / find | same, cpu: control / vector / find |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const auto& [pattern, find_name] :
       std::vector<std::pair<std::string, std::string>>{{"*.txt", "*.txt"}, {"*.*", ""}}) {
    int entries = 0;
    // Each turn builds, sizes and shows a new control and lets it paint before walking. The timing
    // therefore covers creating the control, the walk into a visible control, and the paint
    // afterwards.
    bench::Timing control = bench::BestOf(5, [&] {
      ListView view;
      view.resize(520, 170);
      view.show();
      QApplication::processEvents();
      AddFilesInFolderTree(host, host, disk, view, root, pattern);
      QApplication::processEvents();  // the paint that shows the new entries
      // The count is read after the paint; the last turn's value is the one printed.
      entries = view.EntryCount();
    });
    // The vector and find each get 10 runs against the control's 5; every figure is the best of
    // its own runs.
    bench::Timing vector = bench::BestOf(10, [&] {
      VectorFileList list;
      AddFilesInFolderTree(host, host, disk, list, root, pattern);
    });
    bench::Timing find = bench::BestOf(10, [&] { bench::CountFind(root, find_name); });
    std::printf(
        "| %s | %.1f ms (%d entries) | %.1f ms | %.1f ms | %.2f | %.0f / %.0f / %.0f ms |\n",
        pattern.c_str(), control.wall * 1e3, entries, vector.wall * 1e3, find.wall * 1e3,
        control.wall / find.wall, control.processor * 1e3, vector.processor * 1e3,
        find.processor * 1e3);
  }
  return 0;
}
