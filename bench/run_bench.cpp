// Times the removal run without a window: one big file and many small files,
// shortened in place and written into a folder, next to `cp` of the same files
// and to the bare system calls that in-place trimming and new outputs cannot
// do without.
//
//   run_bench [work-folder] [big-file-MiB] [small-file-count]
//
// Defaults: a fresh folder under $TMPDIR (or /tmp), 1024 MiB, 20000 files of
// 4 KiB. Everything it creates is removed at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/headless_host.h"
#include "commands/file_list.h"
#include "commands/removal_run.h"
#include "engine/posix/posix_file_system.h"
#include "engine/run_ledger.h"

namespace {

using tailsweep::FileList;
using tailsweep::HeadlessHost;
using tailsweep::VectorFileList;
namespace fs = std::filesystem;

// A window that shows nothing; any message but "Done." is printed.
class QuietHost : public HeadlessHost {
 public:
  int MessageBox(const std::string& prompt, int, const std::string&) override {
    if (prompt != tailsweep::kDoneMessage) std::fprintf(stderr, "message: %s\n", prompt.c_str());
    return tailsweep::msgbox::kOk;
  }
};

struct Timing {
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds, of this process and of its children
};

double CpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    struct rusage usage;
    getrusage(who, &usage);
    total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

Timing Time(const std::function<void()>& work) {
  double cpu = CpuSeconds();
  auto start = std::chrono::steady_clock::now();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          CpuSeconds() - cpu};
}

struct Case {
  std::function<void()> setup;  // may be empty
  std::function<void()> work;
};

// The median timings of two cases, run in turns `repeats` times so that both
// meet the same conditions; each run starts after its setup and after the
// disk has caught up with every earlier write.
std::pair<Timing, Timing> MedianPair(int repeats, const Case& a, const Case& b) {
  std::vector<double> walls[2], cpus[2];
  for (int i = 0; i < repeats; ++i) {
    for (int k = 0; k < 2; ++k) {
      const Case& c = (i % 2 == 0) == (k == 0) ? a : b;  // alternate which goes first
      int slot = &c == &a ? 0 : 1;
      if (c.setup) c.setup();
      sync();
      Timing t = Time(c.work);
      walls[slot].push_back(t.wall);
      cpus[slot].push_back(t.cpu);
    }
  }
  Timing result[2];
  for (int slot = 0; slot < 2; ++slot) {
    std::sort(walls[slot].begin(), walls[slot].end());
    std::sort(cpus[slot].begin(), cpus[slot].end());
    result[slot] = {walls[slot][repeats / 2], cpus[slot][repeats / 2]};
  }
  return {result[0], result[1]};
}

long PeakKiB(int who) {
  struct rusage usage;
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what.c_str());
    std::exit(1);
  }
}

// Lines of text ending with a run of line breaks, `size` bytes in all.
void WriteTextFile(const std::string& path, std::uint64_t size) {
  static const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789.\r\n";
  const std::string tail = "\r\n\r\n\n";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0, "create " + path);
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += line;
  std::uint64_t body = size - tail.size();
  for (std::uint64_t done = 0; done < body;) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), body - done));
    Check(write(fd, chunk.data(), n) == static_cast<ssize_t>(n), "write " + path);
    done += n;
  }
  Check(write(fd, tail.data(), tail.size()) == static_cast<ssize_t>(tail.size()), "write");
  close(fd);
}

void Run(FileList& list, bool overwrite, const std::string& folder) {
  tailsweep::PosixFileSystem disk;
  QuietHost host;
  tailsweep::HeadlessOutputTarget target;
  target.overwrite = overwrite;
  target.folder_text = folder;
  tailsweep::BusyState busy;
  tailsweep::RunSummary summary =
      tailsweep::StartRemoving(tailsweep::RunWindowOf(host, target), busy, disk, list);
  Check(summary.reports == 0 && summary.entries_written == list.EntryCount(), "run");
}

void Shell(const std::string& command) { Check(std::system(command.c_str()) == 0, command); }

// What in-place trimming of one small file cannot do without.
void BareSyscalls(const std::vector<std::string>& paths) {
  char buffer[4096];
  for (const auto& path : paths) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    Check(fd >= 0, "open " + path);
    off_t size = lseek(fd, 0, SEEK_END);
    off_t start = size > 4096 ? size - 4096 : 0;
    ssize_t n = pread(fd, buffer, sizeof buffer, start);
    Check(n >= 0, "pread");
    Check(ftruncate(fd, size - 5) == 0, "ftruncate");
    close(fd);
  }
}

// What writing a new output of one small file into a folder cannot do
// without: open the source, create the output, copy in the kernel, close both.
void BareCopies(const std::vector<std::string>& paths, const std::string& folder) {
  for (const auto& path : paths) {
    int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string output = folder + path.substr(path.rfind('/'));
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    Check(in >= 0 && out >= 0, "open " + path);
    Check(copy_file_range(in, nullptr, out, nullptr, 4091, 0) == 4091, "copy_file_range");
    close(in);
    close(out);
  }
}

void Row(const char* what, Timing t, Timing reference = {}, const char* reference_name = "") {
  std::printf("| %-46s | %10.3f ms | %10.3f ms |", what, t.wall * 1e3, t.cpu * 1e3);
  if (reference.wall > 0)
    std::printf(" %.2fx / %.2fx %s |\n", t.wall / reference.wall,
                reference.cpu > 0 ? t.cpu / reference.cpu : 0.0, reference_name);
  else
    std::printf(" |\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = argc > 1 ? argv[1] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::uint64_t big_mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  int small_count = argc > 3 ? std::atoi(argv[3]) : 20000;
  const int big_repeats = 5;
  const int small_repeats = 5;
  std::string work = base + "/tailsweep-bench-XXXXXX";
  Check(mkdtemp(work.data()) != nullptr, "mkdtemp");
  std::printf("work folder %s, big file %llu MiB, %d small files of 4 KiB\n\n", work.c_str(),
              static_cast<unsigned long long>(big_mib), small_count);
  std::printf("| case | wall time | CPU time | compared (wall / CPU) |\n|---|---:|---:|---|\n");

  // One big file.
  std::string big = work + "/big/big.txt";
  fs::create_directories(work + "/big");
  fs::create_directories(work + "/out-run");
  fs::create_directories(work + "/out-cp");
  WriteTextFile(big, (big_mib << 20) - 5);
  {
    VectorFileList list({big});
    auto add_breaks = [&] {
      int fd = open(big.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      Check(fd >= 0 && write(fd, "\r\n\r\n\n", 5) == 5, "append breaks");
      close(fd);
    };
    Timing in_place =
        MedianPair(big_repeats, {add_breaks, [&] { Run(list, true, ""); }}, {nullptr, [] {}}).first;
    Check(fs::file_size(big) == (big_mib << 20) - 10, "big file trimmed");
    Case run{nullptr, [&] { Run(list, false, work + "/out-run"); }};
    Case cp{nullptr, [&] { Shell("cp " + big + " " + work + "/out-cp/"); }};
    auto [run_over, cp_over] = MedianPair(big_repeats, run, cp);
    run.setup = [&] { fs::remove(work + "/out-run/big.txt"); };
    cp.setup = [&] { fs::remove(work + "/out-cp/big.txt"); };
    auto [run_new, cp_new] = MedianPair(big_repeats, run, cp);
    Row("big file, in place", in_place);
    Row("big file, into a folder (new output)", run_new, cp_new, "cp");
    Row("big file, into a folder (replacing output)", run_over, cp_over, "cp");
    Row("  cp, new output", cp_new);
    Row("  cp, over existing output", cp_over);
  }
  fs::remove_all(work + "/big");
  fs::remove_all(work + "/out-run");
  fs::remove_all(work + "/out-cp");

  // Many small files.
  if (small_count <= 0) {
    fs::remove_all(work);
    return 0;
  }
  std::vector<std::string> paths;
  fs::create_directories(work + "/small");
  for (int i = 0; i < small_count; ++i)
    paths.push_back(work + "/small/file" + std::to_string(i) + ".txt");
  auto refill = [&] {
    for (const auto& path : paths) WriteTextFile(path, 4096);
  };
  VectorFileList list(paths);
  auto [in_place, bare] = MedianPair(small_repeats, {refill, [&] { Run(list, true, ""); }},
                                     {refill, [&] { BareSyscalls(paths); }});
  Check(fs::file_size(paths[0]) == 4091, "small file trimmed");
  Row("small files, in place", in_place, bare, "bare syscalls");
  Row("  bare syscalls (open, pread, ftruncate, close)", bare);

  auto fresh_folder = [&](const std::string& name) {
    return [&work, name] {
      fs::remove_all(work + "/" + name);
      fs::create_directories(work + "/" + name);
    };
  };
  std::string cp_command = "cp -r " + work + "/small/. " + work + "/out-cp/";
  Case run{fresh_folder("out-run"), [&] { Run(list, false, work + "/out-run"); }};
  Case cp{fresh_folder("out-cp"), [&] { Shell(cp_command); }};
  auto [run_new, cp_new] = MedianPair(small_repeats, run, cp);
  Case bare_copies{fresh_folder("out-bare"), [&] { BareCopies(paths, work + "/out-bare"); }};
  auto [run_beside_bare, bare_new] = MedianPair(small_repeats, run, bare_copies);
  run.setup = nullptr;
  cp.setup = nullptr;
  auto [run_over, cp_over] = MedianPair(small_repeats, run, cp);
  Row("small files, into a folder (new outputs)", run_new, cp_new, "cp");
  Row("  the same, beside the bare copies", run_beside_bare, bare_new, "bare syscalls");
  Row("  bare syscalls (open, open, copy_file_range, close, close)", bare_new);
  Row("small files, into a folder (replacing outputs)", run_over, cp_over, "cp");
  Row("  cp -r, new outputs", cp_new);
  Row("  cp -r, over existing outputs", cp_over);

  // What a run into a folder spends first on learning every entry's identity,
  // so that no result replaces a file of the run.
  Timing identities = MedianPair(small_repeats,
                                 {nullptr,
                                  [&] {
                                    tailsweep::PosixFileSystem disk;
                                    tailsweep::RunLedger ledger;
                                    ledger.AddSources(disk, paths);
                                  }},
                                 {nullptr, [] {}})
                          .first;
  Row("  identity check of every entry", identities, run_new, "of the run");

  std::printf("\npeak memory of the run (maxrss): %.1f MiB; of cp: %.1f MiB\n",
              PeakKiB(RUSAGE_SELF) / 1024.0, PeakKiB(RUSAGE_CHILDREN) / 1024.0);
  fs::remove_all(work);
  return 0;
}
