// Shared by the walk benchmarks: the generated tree, a host that does nothing,
// timing, and `find` as the yardstick.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/headless_host.h"

namespace tailsweep::bench {

inline constexpr int kFolders = 2000;
inline constexpr int kFilesPerFolder = 50;

// Creates the tree once: folder i (1..1999) sits below folder (i - 1) / 4, so
// the depth reaches 6; each folder holds 50 empty files, every other one *.txt.
inline void EnsureTree(const std::string& root) {
  namespace fs = std::filesystem;
  std::string marker = root + "/.complete";
  if (fs::exists(marker)) return;
  fs::remove_all(root);
  std::vector<std::string> folders = {root};
  for (int i = 1; i < kFolders; ++i)
    folders.push_back(folders[(i - 1) / 4] + "/d" + std::to_string(i));
  for (const std::string& folder : folders) {
    fs::create_directories(folder);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      std::string name = folder + "/f" + std::to_string(f) + (f % 2 ? ".dat" : ".txt");
      std::ofstream(name).put('x');
    }
  }
  // A writable dot-file (attribute word 34): the walk leaves it out, and so does
  // CountFind.
  std::ofstream(marker).put('x');
}

// A host whose every answer is "cancel" and whose yields do nothing.
using QuietHost = HeadlessHost;

// Processor time (user + system) of this process and of its waited-for children.
inline double ProcessorSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    for (const timeval& t : {usage.ru_utime, usage.ru_stime}) total += t.tv_sec + t.tv_usec / 1e6;
  }
  return total;
}

// The best of `runs` runs, in seconds: wall time and processor time (the
// latter is less disturbed by other work on a busy machine).
struct Timing {
  double wall = 1e9;
  double processor = 1e9;
};
inline Timing BestOf(int runs, const std::function<void()>& body) {
  Timing best;
  for (int i = 0; i < runs; ++i) {
    double processor = ProcessorSeconds();
    auto start = std::chrono::steady_clock::now();
    body();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best.wall = std::min(best.wall, took.count());
    best.processor = std::min(best.processor, ProcessorSeconds() - processor);
  }
  return best;
}

// Runs `find root -type f [-name pattern]` and counts the lines it prints
// (the marker file is left out, as the walk leaves it out).
inline size_t CountFind(const std::string& root, const std::string& name_pattern) {
  std::string command = "find '" + root + "' -type f";
  if (!name_pattern.empty()) command += " -name '" + name_pattern + "'";
  command += " ! -name .complete";
  FILE* out = popen(command.c_str(), "r");
  if (!out) throw std::runtime_error("cannot run find");
  size_t lines = 0;
  char buffer[65536];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;)
    lines += static_cast<size_t>(std::count(buffer, buffer + got, '\n'));
  pclose(out);
  return lines;
}

}  // namespace tailsweep::bench
