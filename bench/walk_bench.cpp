// The folder-tree walk against `find` on a generated tree of 100,000 files in
// 2,000 folders (depth up to 6, half of the files *.txt).
//
//   walk_bench [tree-folder]     (default /tmp/tailsweep-walk-bench, kept for reuse)
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/walk_tree.h"
#include "commands/file_list.h"
#include "commands/window_walk.h"
#include "engine/posix/posix_file_system.h"

using namespace tailsweep;

int main(int argc, char** argv) {
  PosixFileSystem disk;
  std::string root = argc > 1 ? argv[1] : "/tmp/tailsweep-walk-bench";
  bench::EnsureTree(root);
  bench::QuietHost host;

  // Warm the cache with both kinds of walk.
  bench::CountFind(root, "");
  {
    VectorFileList list;
    AddFilesInFolderTree(host, host, disk, list, root, "*.*");
  }

  std::printf(
      "| pattern | walk, wall | find, wall | ratio | walk, cpu | find, cpu | ratio | "
      "entries |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const auto& [pattern, find_name] :
       std::vector<std::pair<std::string, std::string>>{{"*.txt", "*.txt"}, {"*.*", ""}}) {
    size_t entries = 0;
    bench::Timing walk = bench::BestOf(10, [&] {
      VectorFileList list;
      AddFilesInFolderTree(host, host, disk, list, root, pattern);
      entries = static_cast<size_t>(list.EntryCount());
    });
    size_t found = 0;
    bench::Timing find = bench::BestOf(10, [&] { found = bench::CountFind(root, find_name); });
    std::printf("| %s | %.1f ms | %.1f ms | %.2f | %.1f ms | %.1f ms | %.2f | %zu (find: %zu) |\n",
                pattern.c_str(), walk.wall * 1e3, find.wall * 1e3, walk.wall / find.wall,
                walk.processor * 1e3, find.processor * 1e3, walk.processor / find.processor,
                entries, found);
  }
  return 0;
}
