// The window on Windows against tailsweep-cli.exe, both beside this program,
// driven from outside as the journeys drive it (e2e/windows/remote_window):
//   start to first paint   tailsweep.exe started until its window is shown and
//                          painted, against tailsweep-cli.exe --version;
//   adding a folder tree   5,000 files in 50 folders given on the command line,
//                          until the list holds them all (start to first paint
//                          taken off), against tailsweep-cli.exe --dry-run;
//   the run                20,000 small files in the list, from the click on
//                          "Start Removing" to "Done.", into a new folder,
//                          against tailsweep-cli.exe --to a new folder on the
//                          same files (its whole process: start, walk, run).
// Medians of a few turns; the figures go into bench/RESULTS-windows.md.
// Usage (under wine, with a display):
//   win32_bench.exe [turns [small-file-count [tree-folder-count]]]   (3, 20000, 50)
// The tree's folders hold 100 files each.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "remote_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using journeys::RemoteProgram;

// Files per tree folder. The expected list count is folders times this, so the default 50 folders
// gives 5,000.
constexpr int kTreeFilesPerFolder = 100;

// The folder of this executable, where both tailsweep.exe and tailsweep-cli.exe are looked for.
fs::path ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Returns the middle value after sorting; with an even count this is the upper of the two middles,
// so {1,4,2,3} gives 3. `values` must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each file gets two text lines followed by two empty ones, written in binary so the CRLFs stay as
// written.
void MakeFiles(const fs::path& folder, int count) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i)
    std::ofstream(folder / ("file" + std::to_string(i) + ".txt"), std::ios::binary)
        << "A short line of text.\r\nAnother one.\r\n\r\n\r\n";
}

// Runs tailsweep-cli.exe with `arguments`, its output thrown away; its wall time.
double TimeCommandLine(const std::wstring& arguments) {
  std::wstring command_line =
      L"\"" + (ProgramFolder() / L"tailsweep-cli.exe").wstring() + L"\" " + arguments;
  // The NUL handle is made inheritable and CreateProcessW passes TRUE for inheritance, so the
  // child's output and errors go to NUL instead of this console.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = null;
  PROCESS_INFORMATION process{};
  // The clock starts before CreateProcessW, so the figure includes process start-up as well as the
  // work. A start that fails returns -1.
  auto start = Clock::now();
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    CloseHandle(null);
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  double elapsed = MillisecondsSince(start);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(null);
  return elapsed;
}

// Whether the window and its list have nothing left to paint.
bool Painted(HWND window, HWND list) {
  // With FALSE, GetUpdateRect only asks whether an area is waiting to be painted. The result is
  // true when the window is visible and neither it nor the list has such an area.
  RECT pending;
  return IsWindowVisible(window) && !GetUpdateRect(window, &pending, FALSE) &&
         !GetUpdateRect(list, &pending, FALSE);
}

struct Started {
  HWND window = nullptr;
  HWND list = nullptr;
  double paint_ms = -1;
};

// Starts the window with `arguments`; the time until it is first painted.
Started StartWindow(RemoteProgram& program, const std::vector<std::wstring>& arguments) {
  // If any step fails, the fields keep their defaults; paint_ms of -1 tells callers the window
  // never painted.
  Started started;
  auto start = Clock::now();
  if (!program.Start((ProgramFolder() / L"tailsweep.exe").wstring(), arguments)) return started;
  started.window = program.WaitForMainWindow(L"Tailsweep");
  if (!started.window) return started;
  started.list = journeys::FindControl(started.window, L"SysListView32");
  if (!started.list) return started;
  journeys::WaitUntil([&] { return Painted(started.window, started.list); });
  started.paint_ms = MillisecondsSince(start);
  return started;
}

size_t ListCount(HWND list) {
  DWORD_PTR count = 0;
  // The 10 s limit, together with aborting at once when the list's thread is hung, keeps a stuck
  // window from stalling the benchmark indefinitely.
  SendMessageTimeoutW(list, 0x1004 /* LVM_GETITEMCOUNT */, 0, 0, SMTO_ABORTIFHUNG, 10000, &count);
  return count;
}

// Asks the window to close as a user would, then waits for its process to end so the next step
// runs without it.
void Close(RemoteProgram& program, HWND window) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  program.WaitForExit();
}

// The ratio is window time over reference time, for example 300 ms against 150 ms prints 2.00x.
void PrintRow(const char* what, double window_ms, const char* reference, double reference_ms) {
  std::printf("| %-38s | %10.1f ms | %-34s | %10.1f ms | %5.2fx |\n", what, window_ms, reference,
              reference_ms, window_ms / reference_ms);
}

}  // namespace

int main(int argc, char** argv) {
  // Each count is clamped to at least 1, so 0 or text that does not parse as a number still gives
  // one turn, one file or one folder.
  const int turns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int run_files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
  const int tree_folders = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const fs::path data = fs::path(temp) / L"tailsweep-bench";
  std::error_code ignored;
  // Clears data from an earlier invocation; the error code keeps a missing folder from throwing.
  fs::remove_all(data, ignored);
  // Ten folders share each part folder, so folder 23 lands in tree/part2/folder23 and 50 folders
  // make part0 to part4.
  for (int folder = 0; folder < tree_folders; ++folder)
    MakeFiles(data / L"tree" / ("part" + std::to_string(folder / 10)) /
                  ("folder" + std::to_string(folder)),
              kTreeFilesPerFolder);
  MakeFiles(data / L"small", run_files);
  const std::wstring tree = (data / L"tree").wstring();
  const std::wstring small = (data / L"small").wstring();

  std::vector<double> paint, cli_start, add, cli_walk, fill, run, cli_run;
  for (int turn = 0; turn < turns; ++turn) {
    {
      RemoteProgram program;
      Started started = StartWindow(program, {});
      // The comma expression prints the message and then returns 1 from main.
      if (started.paint_ms < 0) return std::fprintf(stderr, "the window did not start\n"), 1;
      paint.push_back(started.paint_ms);
      Close(program, started.window);
      // The command-line start is timed only after the window has closed, so the two never
      // overlap.
      cli_start.push_back(TimeCommandLine(L"--version"));
    }
    {
      RemoteProgram program;
      auto start = Clock::now();
      Started started = StartWindow(program, {tree});
      const size_t expected = static_cast<size_t>(tree_folders) * kTreeFilesPerFolder;
      journeys::WaitUntil([&] { return ListCount(started.list) == expected; },
                          std::chrono::minutes(20));
      double total = MillisecondsSince(start);
      if (ListCount(started.list) != expected)
        return std::fprintf(stderr, "the tree was not added\n"), 1;
      // Start-up is taken off as the median of the paint times so far, which includes this turn's,
      // not this turn's own start-up.
      add.push_back(total - Median(paint));
      std::fprintf(stderr, "adding the tree: %.0f ms\n", add.back());
      Close(program, started.window);
      cli_walk.push_back(TimeCommandLine(L"--dry-run --binary --quiet \"" + tree + L"\""));
    }
    {
      // Each turn gets new, separate output folders for the window and the command line, so no
      // turn writes into an earlier turn's outputs.
      const std::wstring out = (data / ("out-window-" + std::to_string(turn))).wstring();
      const std::wstring cli_out = (data / ("out-cli-" + std::to_string(turn))).wstring();
      fs::create_directories(out);
      fs::create_directories(cli_out);
      RemoteProgram program;
      auto filling = Clock::now();
      Started started = StartWindow(program, {small});
      journeys::WaitUntil([&] { return ListCount(started.list) == static_cast<size_t>(run_files); },
                          std::chrono::minutes(20));
      // Like the tree figure, the fill time has the median start-to-paint time subtracted.
      fill.push_back(MillisecondsSince(filling) - Median(paint));
      std::fprintf(stderr, "adding the small files: %.0f ms\n", fill.back());
      journeys::Click(
          journeys::FindControl(started.window, L"Button", L"Save results to this folder"));
      // The folder is entered with a trailing backslash, after the folder-mode option has been
      // clicked.
      journeys::SetText(journeys::FindControl(started.window, L"Edit"), out + L"\\");
      // The pause comes before the clock starts, so it stays out of the run's figure.
      Sleep(500);
      auto start = Clock::now();
      journeys::Click(journeys::FindControl(started.window, L"Button", L"Start Removing"));
      HWND done = nullptr;
      // `done` is assigned inside the condition, so after the wait it holds the message box or, if
      // ten minutes pass, nullptr.
      journeys::WaitUntil(
          [&] { return (done = program.WaitForMessageBox(L"Tailsweep")) != nullptr; },
          std::chrono::minutes(10));
      run.push_back(MillisecondsSince(start));
      std::fprintf(stderr, "the run: %.0f ms\n", run.back());
      if (!done || journeys::MessageOf(done) != L"Done.")
        return std::fprintf(stderr, "the run did not end with Done.\n"), 1;
      // Answering OK closes the "Done." box, so the window can be closed afterwards.
      journeys::Answer(done, IDOK);
      Close(program, started.window);
      // This is the same folder of small files run by the command line with -j 1 into its own new
      // folder. Its time covers the whole process: start, walk and run.
      cli_run.push_back(
          TimeCommandLine(L"--binary --quiet -j 1 --to \"" + cli_out + L"\" \"" + small + L"\""));
    }
    std::fprintf(stderr, "turn %d of %d done\n", turn + 1, turns);
  }

  std::printf("| measure | window | reference | reference | ratio |\n|---|---:|---|---:|---:|\n");
  PrintRow("start to first paint", Median(paint), "tailsweep-cli.exe --version", Median(cli_start));
  const std::string tree_row =
      "adding a tree of " + std::to_string(tree_folders * kTreeFilesPerFolder) + " files";
  const std::string fill_row = "adding a folder of " + std::to_string(run_files) + " files";
  const std::string run_row = "run over " + std::to_string(run_files) + " small files";
  PrintRow(tree_row.c_str(), Median(add), "tailsweep-cli.exe --dry-run (tree)", Median(cli_walk));
  // The fill row's reference is the same whole command-line run used for the run row, as its label
  // says.
  PrintRow(fill_row.c_str(), Median(fill), "tailsweep-cli.exe -j 1 --to (same)", Median(cli_run));
  PrintRow(run_row.c_str(), Median(run), "tailsweep-cli.exe -j 1 --to", Median(cli_run));
  // Removes all generated files and outputs, and ignores any error in doing so.
  fs::remove_all(data, ignored);
  return 0;
}
